#include "LockFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "FileSystem.h"
#include "Paths.h"
#include "SystemCalls.h"
#include "SystemInfo.h"
#include "Time.h"

CString GetLockFileName(const CString& path) { return path + ".lock"; }

void CLockFile::SetPath(const CString& path) {
    if (path == m_path) return;
    m_path = path;
    m_owned = FALSE;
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

BOOL CLockFile::Lock() {
    if (IsLockedByOther()) return FALSE;
    if (m_path.IsEmpty()) return TRUE;
    std::string fs;
    if (!ToFsPath(GetLockFileName(m_path), fs)) return FALSE;
    // Someone else's lock may appear between the test above and here: only O_EXCL decides.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (m_owned ? O_TRUNC : O_EXCL);
    const int fd = sys_io::Open(fs.c_str(), flags, 0666);
    if (fd < 0) return FALSE;
    const CString text = BuildText();
    bool ok = sys_io::WriteAll(fd, text.GetString(), static_cast<std::size_t>(text.GetLength()));
    if (sys_io::Close(fd) != 0 && errno != EINTR) ok = false;
    if (!ok) {
        if (!m_owned) sys_io::Unlink(fs.c_str());
        return FALSE;
    }
    m_owned = TRUE;
    return TRUE;
}

BOOL CLockFile::Unlock() {
    if (!m_owned) return FALSE;
    if (m_path.IsEmpty()) return TRUE;
    std::string fs;
    if (!ToFsPath(GetLockFileName(m_path), fs) || sys_io::Unlink(fs.c_str()) != 0) return FALSE;
    m_owned = FALSE;
    return TRUE;
}

BOOL CLockFile::CanWrite(const CString& path) const {
    if (path == m_path && m_owned) return TRUE;
    return !PathFileExists(GetLockFileName(path));
}
