// The save routine of CFile: the temporary file, the backup, the owner, mode and group, the
// choice between replacing, following a link and writing in place, and the closing rename.
#include "File.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "AccessList.h"
#include "Codec932.h"
#include "FileSystem.h"
#include "ExchangeWindow.h"
#include "FileWriteHook.h"
#include "NameWalk.h"
#include "NamedTargets.h"
#include "ReadOpen.h"
#include "RoutineOpen.h"
#include "Paths.h"
#include "SystemCalls.h"

namespace {

using file_io::SysWrite;
using sys_io::DirOf;

// The last part of a path (after its last '/').
std::string BaseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Closes a descriptor when it is one, and forgets it.
void CloseFd(int& fd) {
    if (fd >= 0) sys_io::Close(fd);
    fd = -1;
}

// ---- The save routine's temporary files -------------------------------------------------------

// A temporary left by a save whose writer is no longer running is removed once it has not
// changed for this long (a writer on another machine sharing the folder is never that quiet
// while it writes); any temporary is removed once it has not changed for a day. "Changed"
// counts the inode's change time, which a new link to the old file renews too.
std::time_t g_staleWithoutWriter = 60;
std::time_t g_staleAlways = 24 * 60 * 60;

// The names of a target's temporaries begin with this: the save prefix and a hash of the
// target's file name, so that each save knows its own file's temporaries.
std::string TempPrefix(const std::string& target) {
    const std::string name = BaseOf(target);
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(".quelt-save-") + hex + "-";
}

// Removes the temporaries of the named file, in the folder of the descriptor, that no save is
// writing any more (see above). Only regular files of this user are looked at.
void RemoveStaleTemporaries(int folder, const std::string& name) {
    const std::string prefix = TempPrefix(name);
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* d = ::fdopendir(listed);
    if (!d) {
        ::close(listed);
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const char* entry = e->d_name;
        if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) continue;
        const char* digits = entry + prefix.size();
        char* end = nullptr;
        const long pid = std::strtol(digits, &end, 10);
        if (end == digits || *end != '-' || pid <= 0 || pid > INT_MAX) continue;
        struct stat st {};
        if (::fstatat(folder, entry, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const std::time_t quiet = now - std::max(st.st_mtime, st.st_ctime);
        const bool writerGone = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        if (quiet >= g_staleAlways || (writerGone && quiet >= g_staleWithoutWriter))
            stale.push_back(entry);
    }
    ::closedir(d);
    for (const std::string& entry : stale) ::unlinkat(folder, entry.c_str(), 0);
}

// Creates a new temporary of the named file in the folder of the descriptor; -1 with errno on
// failure.
int MakeTemporary(int folder, const std::string& target, std::string& name) {
    return sys_io::CreateTemporaryAt(folder, TempPrefix(target) + std::to_string(::getpid()) + "-",
                                     0, name);
}

// The mode, owner, group and access list a new file takes: the old file's where there was one
// (where the process may give them; the old file open on oldFd), else the mode and group of the
// file it is made like, else what a plain create with mode 0666 gives in the folder: its default
// access list decides the mode where it has one, the umask where not. The mode is set after the
// owner (a change of owner clears the set-id bits) and the access list. A file that cannot have
// the group it should gets another group, whose members get at most what others had
// (ModeForChangedGroup; with an access list, its entry for the owning group is cut so, and the
// mask and the named users and groups stay). 0, or the error number where the old file's access
// list could not be read or given to the new file.
int TakeOwnerAndMode(int fd, int folder, const struct stat* old, int oldFd, bool like,
                     unsigned likeMode, unsigned likeGid, CFile::Saved& got) {
    mode_t mode;
    bool wantGroup = true;
    gid_t group = 0;
    CAccessList access;
    if (old) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
        mode = old->st_mode & 07777;
        group = old->st_gid;
        access = CAccessList::Read(oldFd);
        if (access.GetState() == CAccessList::kUnreadable) return EIO;
    } else if (like) {
        (void)::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(likeGid));
        mode = static_cast<mode_t>(likeMode) & 0666;
        group = static_cast<gid_t>(likeGid);
    } else {
        // The temporary file was made for its owner alone, which the folder's default list took
        // for its mask as well; the mode gives back what a create with 0666 would have.
        const CAccessList inherited = CAccessList::ReadDefault(folder);
        if (inherited.GetState() == CAccessList::kRead) {
            mode = static_cast<mode_t>(inherited.ModeOfNewFile(0666));
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        wantGroup = false;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    got.groupLost = wantGroup && known && st.st_gid != group;
    got.groupWanted = group;
    if (access.GetState() == CAccessList::kRead) {
        // The mode's group bits are the list's mask, which bounds the named entries too.
        if (got.groupLost) {
            access.LimitOwningGroupToOthers();
            mode &= ~static_cast<mode_t>(S_ISGID);
        }
        if (const int err = access.WriteTo(fd)) return err;
    } else if (got.groupLost) {
        mode = static_cast<mode_t>(ModeForChangedGroup(mode));
    }
    ::fchmod(fd, mode);
    got.mode = mode;
    got.uid = known ? st.st_uid : ::geteuid();
    got.gid = known ? st.st_gid : ::getegid();
    return 0;
}

// Copies the bytes of one descriptor into the other and syncs it.
bool CopyInto(int in, int to) {
    std::vector<char> buf(1 << 16);
    bool ok = true;
    for (off_t at = 0;;) {
        const ssize_t n = sys_io::Pread(in, buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        at += n;
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = SysWrite(to, buf.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += w;
        }
        if (!ok) break;
    }
    return ok && sys_io::Fsync(to) == 0;
}

// The path of an open descriptor, as the system knows it ("/proc/self/fd/N").
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Puts the old file (open on the descriptor, which may be an O_PATH one) under a temporary name
// in the folder of the backup: a second link to it, or a copy where no link can be made. The
// folder (opened) and the name, or -1 when neither could be made.
int PlaceBesideBackup(int oldFd, const std::string& backup, std::string& name) {
    struct stat st {};
    if (::fstat(oldFd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    int folder = sys_io::OpenFolder(DirOf(backup).c_str());
    if (folder < 0) return -1;
    RemoveStaleTemporaries(folder, backup);
    const std::string self = DescriptorPath(oldFd);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = MakeTemporary(folder, backup, name);
        if (fd < 0) break;
        // The link takes the name that the temporary file held a moment ago.
        sys_io::Close(fd);
        sys_io::UnlinkAt(folder, name.c_str());
        if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno != EEXIST &&
             ::linkat(oldFd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0))
            return folder;
        if (errno == EEXIST) continue;
        int copy = MakeTemporary(folder, backup, name);
        if (copy < 0) break;
        // The copy keeps what it can of the old file's permissions (another file system may
        // keep no access list).
        CFile::Saved ignored;
        (void)TakeOwnerAndMode(copy, folder, &st, oldFd, false, 0, 0, ignored);
        // The old file is read again through its descriptor, never through its name.
        int in = sys_io::Open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat again {};
        const bool same = in >= 0 && ::fstat(in, &again) == 0 && SameInode(st, again);
        const bool copied = same && CopyInto(in, copy);
        CloseFd(in);
        if (sys_io::Close(copy) != 0 || !copied) {
            sys_io::UnlinkAt(folder, name.c_str());
            break;
        }
        return folder;
    }
    CloseFd(folder);
    return -1;
}

}  // namespace

namespace platform_testing {
void SetStaleTemporaryAges(long withoutWriter, long always) {
    g_staleWithoutWriter = withoutWriter;
    g_staleAlways = always;
}
}  // namespace platform_testing

void CFile::ResetState() {
    m_hFile = hFileNull;
    CloseFd(m_dirFd);
    CloseFd(m_oldFd);
    m_tempName.clear();
    m_targetName.clear();
    m_folderName.Empty();
    m_followed = false;
    m_backupPath.Empty();
    m_waiting.reset();
}

namespace {

// Whether a failure to make or rename a file in a folder is the folder's: the user may not
// write there.
bool FolderRefuses(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// The folder part of a path, as the user would name it.
CString FolderOf(const CString& path) {
    const int slash = path.ReverseFind('/');
    if (slash > 0) return path.Left(slash);
    if (slash == 0) return CString("/");
    char here[PATH_MAX];
    CString folder;
    if (::getcwd(here, sizeof here) && FromFsPath(here, folder)) return folder;
    return CString(".");
}

// Opens for writing, in place, the pipe or device that the descriptor (an O_PATH one) holds,
// or where the system has no /proc, the one at the name in the folder, when it is that one. The
// open does not wait for a pipe's reader (without one it fails at once). -1 with errno.
int ReopenToWrite(int pathFd, const struct stat& want, int folder, const std::string& name,
                  bool follow) {
    int fd = sys_io::Open(DescriptorPath(pathFd).c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT)
        fd = sys_io::OpenAt(folder, name.c_str(),
                            O_WRONLY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !SameInode(st, want)) {
        sys_io::Close(fd);
        errno = EAGAIN;
        return -1;
    }
    // A pipe stays without waiting: a full one is waited for with the window served (see
    // WaitForReader), never in the write.
    if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

BOOL CFile::OpenToReplace(const std::string& fs, bool noFollow, CFileException* pError) {
    int dirFd = -1, at = -1, oldFd = -1, targetDir = -1, inPlace = -1;
    auto fail = [&](int err, const CString& name) {
        CloseFd(at);
        CloseFd(oldFd);
        if (targetDir != dirFd) CloseFd(targetDir);
        CloseFd(dirFd);
        CloseFd(inPlace);
        if (pError) *pError = CFileException(CFileException::CauseFromErrno(err), err, name);
        return FALSE;
    };
    const std::string base = BaseOf(fs);
    if (base.empty() || base == "." || base == "..") return fail(EISDIR, m_strFileName);
    CString folderName = FolderOf(m_strFileName);
    // The way to the name is walked once, each folder and link held (CNameWalk); the name is
    // looked at in the folder reached, without following a link. Another user's link among the
    // folders may lead anywhere (to a folder of the user's private files): nothing is written
    // there.
    CNameWalk walk;
    if (const int err = walk.Walk(fs)) return fail(err, m_strFileName);
    if (walk.OthersInFolders()) {
        fail(CReadOpen::kOthersLinkError, m_strFileName);
        if (pError) {
            CString leadsTo = OpenedFilePath(walk.Folder()), name;
            if (!leadsTo.IsEmpty() && FromFsPath(walk.Name(), name)) leadsTo += "/" + name;
            pError->m_strReason = CReadOpen::OthersLinkWords(walk.Stamp(), leadsTo) +
                                  SJ("リンク先に書き出さないよう、書き込みません。");
        }
        return FALSE;
    }
    dirFd = sys_io::OpenFolderAt(walk.Folder(), ".");
    if (dirFd < 0) return fail(errno, m_strFileName);
    const CNameStamp seen = m_seen.IsKnown() ? m_seen
                            : noFollow       ? CNameStamp()
                                             : CNamedTargets::Find(m_strFileName);
    const struct stat st = walk.HeldStat();
    if (walk.Holds()) {
        at = ::fcntl(walk.Held(), F_DUPFD_CLOEXEC, 0);
        if (at < 0) return fail(errno, m_strFileName);
    }
    targetDir = dirFd;
    std::string targetName = base;
    struct stat inPlaceSt {};
    if (at >= 0) {
        if (S_ISDIR(st.st_mode)) return fail(EISDIR, m_strFileName);
        if (S_ISREG(st.st_mode)) {
            oldFd = at;
            at = -1;
        } else if (S_ISLNK(st.st_mode)) {
            // A link is followed only where the caller saw this link leading to this file, and
            // only a link the user may go through (their own or the system's), as is every link
            // after it on the way: another user's link may have been there when the file was
            // read, and is replaced all the same, as is the user's link whose way goes through
            // another user's.
            if (seen.IsLink() && seen.Is(st) &&
                CNameStamp::FromStat(st, nullptr, -1).IsPassableLink() && walk.Follow() == 0 &&
                !walk.MetOthersLink() && seen.LeadsTo(walk.EndStat())) {
                const struct stat& file = walk.EndStat();
                if (S_ISREG(file.st_mode)) {
                    const int folder = sys_io::OpenFolderAt(walk.EndFolder(), ".");
                    const int fileFd = ::fcntl(walk.End(), F_DUPFD_CLOEXEC, 0);
                    if (folder >= 0 && fileFd >= 0) {
                        targetDir = folder;
                        targetName = walk.EndName();
                        oldFd = fileFd;
                        const CString shown = OpenedFilePath(walk.EndFolder());
                        if (!shown.IsEmpty()) folderName = shown;
                        m_followed = true;
                        m_linkStat = st;
                    } else {
                        const int err = errno;
                        if (folder >= 0) sys_io::Close(folder);
                        if (fileFd >= 0) ::close(fileFd);
                        return fail(err, m_strFileName);
                    }
                } else if (S_ISDIR(file.st_mode)) {
                    return fail(EISDIR, m_strFileName);
                } else if (!noFollow && CNameStamp::IsUsersOrSystems(file.st_uid)) {
                    // A pipe or device is written in place only when it is the user's own or the
                    // system's: another user's pipe in a shared folder would take the whole file,
                    // so it is replaced by a file, as another user's link is.
                    inPlace = ReopenToWrite(walk.End(), file, dirFd, base, true);
                    if (inPlace < 0) return fail(errno, m_strFileName);
                    inPlaceSt = file;
                    m_pending.name = CNameStamp::FromStat(st, &file, -1);
                }
            }
        } else if (!noFollow && CNameStamp::IsUsersOrSystems(st.st_uid) &&
                   (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
                    (seen.GetKind() == CNameStamp::Other && seen.Is(st)))) {
            // A device, or the pipe the caller saw, of the user's own or the system's: written
            // in place.
            inPlace = ReopenToWrite(at, st, dirFd, base, false);
            if (inPlace < 0) return fail(errno, m_strFileName);
            inPlaceSt = st;
            m_pending.name = CNameStamp::FromStat(st, nullptr, -1);
        }
        CloseFd(at);
    }
    if (inPlace >= 0) {
        CloseFd(dirFd);
        m_hFile = inPlace;
        m_pending.known = true;
        m_pending.inPlace = true;
        m_pending.mode = inPlaceSt.st_mode & 07777;
        m_pending.uid = inPlaceSt.st_uid;
        m_pending.gid = inPlaceSt.st_gid;
        return TRUE;
    }
    m_folderName = folderName;
    RemoveStaleTemporaries(targetDir, targetName);
    std::string temp;
    const int fd = MakeTemporary(targetDir, targetName, temp);
    if (fd < 0) {
        const int err = errno;
        return fail(err, FolderRefuses(err) ? folderName : m_strFileName);
    }
    struct stat old {};
    const bool hadOld = oldFd >= 0 && ::fstat(oldFd, &old) == 0;
    int err = 0;
    if (seen.KnowsFile() && !(hadOld && seen.IsTheFile(old))) {
        // The caller read (or last wrote) another file at this name than the one found now, or
        // found a link or pipe now: the new file is made like the file the caller had, not like
        // whatever has been put at the name since.
        err = TakeOwnerAndMode(fd, targetDir, nullptr, -1, true, seen.FileMode(), seen.FileGroup(),
                               m_pending);
    } else {
        err = TakeOwnerAndMode(fd, targetDir, hadOld ? &old : nullptr, oldFd, m_likeSet, m_likeMode,
                               m_likeGid, m_pending);
    }
    if (err) {
        sys_io::Close(fd);
        sys_io::UnlinkAt(targetDir, temp.c_str());
        return fail(err, m_strFileName);
    }
    if (targetDir != dirFd) CloseFd(dirFd);
    m_dirFd = targetDir;
    m_oldFd = oldFd;
    m_tempName = temp;
    m_targetName = targetName;
    m_hFile = fd;
    return TRUE;
}

void CFile::Close() {
    if (m_hFile == hFileNull) return;
    const CRoutineOpen routine;
    const int fd = m_hFile;
    if (m_tempName.empty()) {
        // Written in place (or only read): nothing to replace.
        Saved saved = m_pending;
        ResetState();
        const int closed = sys_io::Close(fd);
        const int err = errno;
        m_saved = saved;
        m_seen = CNameStamp();
        m_likeSet = false;
        if (closed != 0 && err != EINTR) ThrowErrno(err);
        return;
    }
    // Replace the old file only once the new one is complete and on the disk.
    const std::string temp = m_tempName, target = m_targetName;
    int err = 0;
    struct stat written {};
    CFileStamp content;
    if (sys_io::Fsync(fd) != 0) err = errno;
    if (!err && ::fstat(fd, &written) != 0) err = errno;
    if (!err) content = CFileStamp::OfDescriptor(fd);
    // What the name will hold, the new file's access list read while it is open (a folder's
    // default list gives it one).
    const CNameStamp name = err          ? CNameStamp()
                            : m_followed ? CNameStamp::FromStat(m_linkStat, &written, fd)
                                         : CNameStamp::FromStat(written, nullptr, fd);
    if (sys_io::Close(fd) != 0 && !err && errno != EINTR) err = errno;
    // The old file the open found goes beside its backup now, and becomes the backup once the
    // new one is in its place.
    std::string backup, beside;
    int backupDir = -1;
    if (!err && !m_backupPath.IsEmpty() && m_oldFd >= 0) {
        if (ToFsPath(m_backupPath, backup)) backupDir = PlaceBesideBackup(m_oldFd, backup, beside);
        if (backupDir < 0) m_backupFailed = TRUE;
    }
    bool folderErr = false;
    if (!err && sys_io::RenameAt(m_dirFd, temp.c_str(), m_dirFd, target.c_str()) != 0) {
        err = errno;
        folderErr = FolderRefuses(err);
    }
    // The folder stays open past the reset, for the syncs.
    int dirFd = m_dirFd;
    m_dirFd = -1;
    const CString folderName = m_folderName;
    Saved saved = m_pending;
    ResetState();
    m_seen = CNameStamp();
    m_likeSet = false;
    if (err) {
        sys_io::UnlinkAt(dirFd, temp.c_str());
        if (backupDir >= 0) sys_io::UnlinkAt(backupDir, beside.c_str());
        CloseFd(backupDir);
        CloseFd(dirFd);
        if (folderErr) throw CFileException(CFileException::CauseFromErrno(err), err, folderName);
        ThrowErrno(err);
    }
    saved.known = true;
    saved.content = content;
    saved.name = name;
    m_saved = saved;
    // The new file is in place; a folder that cannot be synced leaves it there, but the save
    // is not known to be durable, and the caller is told. (A folder the user may not read is
    // held by its names alone and cannot be synced.)
    int syncErr = sys_io::FsyncFolderAt(dirFd) == 0 ? 0 : errno;
    if (syncErr == EBADF) syncErr = EACCES;
    if (backupDir >= 0) {
        // The temporary name goes only when it could not be renamed: after a rename it may
        // already name another file.
        struct stat a {}, b {};
        const bool sameFolder = ::fstat(dirFd, &a) == 0 && ::fstat(backupDir, &b) == 0 && SameInode(a, b);
        if (sys_io::RenameAt(backupDir, beside.c_str(), backupDir, BaseOf(backup).c_str()) != 0) {
            sys_io::UnlinkAt(backupDir, beside.c_str());
            m_backupFailed = TRUE;
        } else if (!sameFolder && sys_io::FsyncFolderAt(backupDir) != 0) {
            m_backupFailed = TRUE;
        }
    }
    CloseFd(backupDir);
    CloseFd(dirFd);
    if (syncErr) ThrowErrno(syncErr);
}

void CFile::Abort() {
    if (m_hFile == hFileNull) return;
    sys_io::Close(m_hFile);
    if (!m_tempName.empty()) sys_io::UnlinkAt(m_dirFd, m_tempName.c_str());
    ResetState();
    m_seen = CNameStamp();
    m_likeSet = false;
}
