/*
 * Builds name stamps. Of stamps a name as a fresh CNameWalk finds it, and OfOpened stamps the name
 * an open descriptor came from. FromStat turns lstat and stat results into the kind, the identity
 * and the link target, plus the mode, group, owner and access list of the regular file involved.
 */
#include "NameStamp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "FileSystem.h"
#include "NameWalk.h"
#include "Paths.h"

CNameStamp CNameStamp::FromStat(const struct stat& name, const struct stat* leadsTo, int fileHeld) {
    CNameStamp stamp;
    stamp.m_dev = name.st_dev;
    stamp.m_ino = name.st_ino;
    stamp.m_uid = name.st_uid;
    stamp.m_kind = S_ISREG(name.st_mode) ? File : S_ISLNK(name.st_mode) ? Link : Other;
    if (stamp.m_kind == Link && leadsTo) {
        stamp.m_leadsTo = true;
        stamp.m_toDev = leadsTo->st_dev;
        stamp.m_toIno = leadsTo->st_ino;
        stamp.m_toSpecial = !S_ISREG(leadsTo->st_mode) && !S_ISDIR(leadsTo->st_mode);
    }
    // The file described is the name's own for a regular file and the link's target for a link. A
    // link to a folder, to a device or to nothing leaves the file unknown.
    const struct stat* file = stamp.m_kind == File ? &name : stamp.m_kind == Link ? leadsTo : nullptr;
    if (file && S_ISREG(file->st_mode)) {
        stamp.m_fileKnown = true;
        stamp.m_fileMode = file->st_mode & 07777;
        stamp.m_fileGid = file->st_gid;
        stamp.m_fileUid = file->st_uid;
        if (fileHeld >= 0) stamp.m_fileAccess = CAccessList::ForWriting(fileHeld, file->st_mode);
    }
    return stamp;
}

bool CNameStamp::IsUsersOrSystems(uid_t uid) { return uid == ::geteuid() || uid == 0; }

CNameStamp CNameStamp::Of(const CString& path) {
    std::string fs;
    if (!ToFsPath(path, fs)) return CNameStamp();
    // The name as the one walk finds it: every link on the way looked at for its owner.
    CNameWalk walk;
    const int err = walk.Walk(fs);
    if (err) {
        CNameStamp stamp;
        // Only ENOENT gives Nothing; any other failure, like a failed path conversion, leaves the
        // stamp Unknown.
        if (err == ENOENT) stamp.m_kind = Nothing;
        return stamp;
    }
    // Its error is not checked. A failed chain leaves End at -1, so Stamp records a link that
    // leads to no file.
    walk.Follow();
    return walk.Stamp();
}

CNameStamp CNameStamp::OfOpened(const CString& path, int fd) {
    struct stat open {};
    if (fd < 0 || ::fstat(fd, &open) != 0) return CNameStamp();
    std::string fs;
    CNameWalk walk;
    if (ToFsPath(path, fs) && walk.Walk(fs) == 0 && walk.Follow() == 0 && walk.End() >= 0) {
        const struct stat& end = walk.EndStat();
        // What the link led to as it was read: the open file's own path.
        if (end.st_dev == open.st_dev && end.st_ino == open.st_ino) return walk.Stamp();
    }
    return FromStat(open, nullptr, fd);
}
