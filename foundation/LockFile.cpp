#include "LockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "FileSystem.h"
#include "Paths.h"
#include "SystemCalls.h"
#include "SystemInfo.h"
#include "Time.h"

CString GetLockFileName(const CString& path) { return path + ".lock"; }

// The descriptor of a lock file this program made, and the file it leads to.
struct CLockFile::Held {
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    ~Held() {
        if (fd >= 0) sys_io::Close(fd);
    }
    // Whether the name still leads to this file itself (not to a link, not to another file).
    bool IsAt(const std::string& name) const {
        struct stat st {};
        return fd >= 0 && ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               st.st_dev == dev && st.st_ino == ino;
    }
};

void CLockFile::SetPath(const CString& path) {
    if (path == m_path) return;
    m_path = path;
    m_owned = FALSE;
    m_held.reset();
}

BOOL CLockFile::IsLockedByOther() const {
    if (m_path.IsEmpty()) return FALSE;
    return PathFileExists(GetLockFileName(m_path)) && !m_owned;
}

CString CLockFile::BuildText() const {
    CString computer;
    if (!GetComputerName(computer)) computer.Empty();
    return CTime::GetCurrentTime().Format("%Y/%m/%d %H:%M") + "\r\n" + computer + "\r\n" +
           m_userText + "\r\n";
}

void CLockFile::Release() {
    if (m_held && m_held->fd >= 0) {
        sys_io::Close(m_held->fd);
        m_held->fd = -1;
    }
    m_held.reset();
    m_owned = FALSE;
}

BOOL CLockFile::Create() {
    std::string fs;
    if (!ToFsPath(GetLockFileName(m_path), fs)) return FALSE;
    // Someone else's lock may appear between the test for it and here: only O_EXCL decides. A
    // name that holds anything, a link included, is never opened.
    const int fd =
        sys_io::Open(fs.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return FALSE;
    // The lock is read by the same people as the card file: it takes the card file's mode and
    // group (those the card data holds, else the file's at the name now), where it has them.
    unsigned mode = m_likeMode, group = m_likeGid;
    bool like = m_likeSet;
    struct stat card {};
    std::string cardFs;
    if (!like && ToFsPath(m_path, cardFs) && ::stat(cardFs.c_str(), &card) == 0 &&
        S_ISREG(card.st_mode)) {
        like = true;
        mode = card.st_mode;
        group = card.st_gid;
    }
    if (like) {
        struct stat made {};
        (void)::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group));
        if (::fstat(fd, &made) == 0 && made.st_gid != group) mode = ModeForChangedGroup(mode);
        ::fchmod(fd, static_cast<mode_t>(mode & 0666));
    }
    const CString text = BuildText();
    struct stat st {};
    if (!sys_io::WriteAll(fd, text.GetString(), static_cast<std::size_t>(text.GetLength())) ||
        ::fstat(fd, &st) != 0) {
        sys_io::Close(fd);
        sys_io::Unlink(fs.c_str());
        return FALSE;
    }
    m_held = std::make_shared<Held>();
    m_held->fd = fd;
    m_held->dev = st.st_dev;
    m_held->ino = st.st_ino;
    m_owned = TRUE;
    return TRUE;
}

BOOL CLockFile::Lock() {
    if (IsLockedByOther()) return FALSE;
    if (m_path.IsEmpty()) return TRUE;
    if (!m_owned) return Create();
    std::string fs;
    if (!ToFsPath(GetLockFileName(m_path), fs)) return FALSE;
    if (m_held && m_held->IsAt(fs)) {
        // The own lock is rewritten through the descriptor it was made with.
        const CString text = BuildText();
        const int fd = m_held->fd;
        return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 &&
               sys_io::WriteAll(fd, text.GetString(), static_cast<std::size_t>(text.GetLength()));
    }
    // The lock file has gone: it is made anew. Anything else at its name is not ours.
    struct stat st {};
    const bool gone = ::lstat(fs.c_str(), &st) != 0 && errno == ENOENT;
    Release();
    return gone ? Create() : FALSE;
}

BOOL CLockFile::Unlock() {
    if (!m_owned) return FALSE;
    if (m_path.IsEmpty()) return TRUE;
    std::string fs;
    if (!ToFsPath(GetLockFileName(m_path), fs)) return FALSE;
    // Only the file this object made is deleted, never what has taken its name since.
    if (m_held && m_held->IsAt(fs) && sys_io::Unlink(fs.c_str()) != 0) return FALSE;
    Release();
    return TRUE;
}

BOOL CLockFile::CanWrite(const CString& path) const {
    if (path == m_path && m_owned) {
        // The own lock counts only while its name still leads to the file this object made:
        // another holder's lock (or a link) put in its place is another holder's.
        std::string fs;
        if (m_held && ToFsPath(GetLockFileName(m_path), fs) && m_held->IsAt(fs)) return TRUE;
    }
    return !PathFileExists(GetLockFileName(path));
}
