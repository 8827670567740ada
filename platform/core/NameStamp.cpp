#include "NameStamp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "FileSystem.h"
#include "Paths.h"

CNameStamp CNameStamp::FromStat(const struct stat& name, const struct stat* leadsTo) {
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
    const struct stat* file = stamp.m_kind == File ? &name : stamp.m_kind == Link ? leadsTo : nullptr;
    if (file && S_ISREG(file->st_mode)) {
        stamp.m_fileKnown = true;
        stamp.m_fileMode = file->st_mode & 07777;
        stamp.m_fileGid = file->st_gid;
        stamp.m_fileUid = file->st_uid;
    }
    return stamp;
}

bool CNameStamp::IsUsersOrSystems(uid_t uid) { return uid == ::geteuid() || uid == 0; }

CNameStamp CNameStamp::Of(const CString& path) {
    CNameStamp stamp;
    std::string fs;
    if (!ToFsPath(path, fs)) return stamp;
    struct stat st {};
    if (::lstat(fs.c_str(), &st) != 0) {
        if (errno == ENOENT) stamp.m_kind = Nothing;
        return stamp;
    }
    struct stat to {};
    const bool leads = S_ISLNK(st.st_mode) && ::stat(fs.c_str(), &to) == 0;
    return FromStat(st, leads ? &to : nullptr);
}

CNameStamp CNameStamp::OfOpened(const CString& path, int fd) {
    struct stat open {};
    if (fd < 0 || ::fstat(fd, &open) != 0) return CNameStamp();
    std::string fs;
    struct stat name {}, to {};
    if (ToFsPath(path, fs) && ::lstat(fs.c_str(), &name) == 0) {
        if (S_ISLNK(name.st_mode) && ::stat(fs.c_str(), &to) == 0 && to.st_dev == open.st_dev &&
            to.st_ino == open.st_ino) {
            CNameStamp stamp = FromStat(name, &open);
            // What the link led to as it was read: the open file's own path.
            stamp.m_toPath = OpenedFilePath(fd);
            return stamp;
        }
    }
    return FromStat(open, nullptr);
}
