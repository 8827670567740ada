/*
 * Implements files over POSIX descriptors (CFile), over a byte vector (CMemFile), and buffered
 * files with text mode (CStdioFile), together with CFileException's causes and messages.
 * CFile::Open takes one of three paths: replacing through a temporary file via OpenToReplace,
 * reading a regular file through CReadOpen, or opening the path directly. Every write goes through
 * file_io::SysWrite, which a test hook can make fail after a given number of bytes. CStdioFile
 * keeps a 64 KiB read buffer and a write buffer. In text mode it reads CR LF as LF and stops at
 * 0x1A, and it writes LF as CR LF.
 */
#include "File.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Codec932.h"
#include "ExchangeWindow.h"
#include "FileSystem.h"
#include "FileWriteHook.h"
#include "HostServices.h"
#include "OutputLeave.h"
#include "Paths.h"
#include "ReadOpen.h"
#include "RoutineOpen.h"
#include "SystemCalls.h"

namespace {

// Bytes still allowed before writes fail, and -1 turns the failure off. g_failErrno is the errno
// the failing write reports.
long long g_failAfter = -1;
int g_failErrno = 0;

}  // namespace

namespace file_io {

// write(2) through the failing device, with the test hook that simulates a full disk.
ssize_t SysWrite(int fd, const void* p, std::size_t n) {
    if (g_failAfter >= 0) {
        // A write larger than the remaining budget writes only the budget. With 10 bytes left, a
        // 25-byte write writes 10 and leaves 0, and the next write then fails with g_failErrno. A
        // write that fits is passed through in full and deducts its size.
        if (static_cast<long long>(n) > g_failAfter) {
            const std::size_t part = static_cast<std::size_t>(g_failAfter);
            if (part > 0) {
                const ssize_t w = sys_io::Write(fd, p, part);
                if (w > 0) g_failAfter -= w;
                return w;
            }
            errno = g_failErrno;
            return -1;
        }
        g_failAfter -= static_cast<long long>(n);
    }
    return sys_io::Write(fd, p, n);
}

}  // namespace file_io

namespace {

using file_io::SysWrite;
using sys_io::DirOf;

BYTE AttributesOf(const struct stat& st) {
    return static_cast<BYTE>(AttributesFromMode(st.st_mode, st.st_uid, st.st_gid) & 0x7F);
}

}  // namespace

namespace platform_testing {
// A negative count switches the failure off, and zero makes the very next write fail.
void FailWritesAfter(long long bytes, int err) {
    g_failAfter = bytes;
    g_failErrno = err;
}
}  // namespace platform_testing

// ---- CFileException ------------------------------------------------------------------------

int CFileException::CauseFromErrno(int err) {
    // Several errno values share a cause. EDQUOT and EFBIG count as a full disk, EEXIST and EISDIR
    // as access denied, and anything unlisted as generic.
    switch (err) {
        case 0: return none;
        case ENOENT: return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL: return badPath;
        case EMFILE:
        case ENFILE: return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST: return accessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return diskFull;
        case ENXIO: return invalidFile;
        case ESPIPE: return badSeek;
        case EIO: return hardIO;
        case EBUSY:
        case ETXTBSY: return sharingViolation;
        default: return generic;
    }
}

CString CFileException::GetReason() const {
    // A reason set by the open comes first. EPIPE and ECANCELED are checked by errno before the
    // cause, since they map to generic.
    if (!m_strReason.IsEmpty()) return m_strReason;
    const char* what = nullptr;
    // A pipe's reader that went away, and a write the user stopped, are told as such.
    if (m_lOsError == EPIPE) return SJ("読み手がパイプを閉じたため、書き込めませんでした。");
    if (m_lOsError == ECANCELED) return SJ("書き込みを中止しました。");
    switch (m_cause) {
        case fileNotFound: what = "ファイルが見つかりません。"; break;
        case badPath: what = "パス名が正しくありません。"; break;
        case tooManyOpenFiles: what = "開いているファイルが多すぎます。"; break;
        case accessDenied: what = "ファイルへのアクセスが拒否されました。"; break;
        case diskFull: what = "ディスクがいっぱいです。"; break;
        case badSeek: what = "ファイルのシークに失敗しました。"; break;
        case hardIO: what = "ファイルの入出力でハードウェアエラーが発生しました。"; break;
        case sharingViolation: what = "ファイルは使用中です。"; break;
        case endOfFile: what = "ファイルの終わりを越えて読もうとしました。"; break;
        case invalidFile: what = "通常のファイルではありません。"; break;
        default: what = "ファイルの処理中にエラーが発生しました。"; break;
    }
    // These texts are converted on every call, unlike the SJ texts, which are converted once.
    return CStringFromUtf8(what);
}

CString CFileException::GetErrorMessage() const {
    CString text = GetReason();
    // With a name, the message is the name, " - " and the reason. Without one, it is the reason
    // alone.
    if (!m_strFileName.IsEmpty()) text = m_strFileName + " - " + text;
    return text;
}

// ---- CFile -----------------------------------------------------------------------------------

CFile::CFile() : m_hFile(hFileNull) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull) {
    CFileException e;
    // The constructor turns a failed open into a thrown exception carrying the cause, errno and
    // name.
    if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

CFile::~CFile() {
    if (m_hFile != hFileNull) {
        // Errors are not thrown from here, since an exception must not leave a destructor.
        m_throwOnError = false;
        CFile::Abort();
    }
}

void CFile::ThrowErrno(int err) const {
    throw CFileException(CFileException::CauseFromErrno(err), err, m_strFileName);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    const CRoutineOpen routine;
    if (m_hFile != hFileNull) {
        // What was set for this open survives the end of the last one.
        const CNameStamp seen = m_seen;
        const bool likeSet = m_likeSet;
        Abort();
        m_seen = seen;
        m_likeSet = likeSet;
    }
    m_strFileName = lpszFileName;
    // The read name, pending save and link flag belong to one open, so each open starts them
    // afresh.
    m_readName = CNameStamp();
    m_pending = Saved();
    m_followed = false;
    std::string fs;
    // A name that does not convert to a file-system path, or converts to an empty one, fails as
    // badPath with EINVAL.
    if (!ToFsPath(m_strFileName, fs) || fs.empty()) {
        if (pError) *pError = CFileException(CFileException::badPath, EINVAL, m_strFileName);
        return FALSE;
    }
    int access = O_RDONLY;
    // The low two flag bits choose the access. modeWrite gives O_WRONLY, modeReadWrite gives
    // O_RDWR, and any other value reads.
    switch (nOpenFlags & 3) {
        case modeWrite: access = O_WRONLY; break;
        case modeReadWrite: access = O_RDWR; break;
        default: break;
    }
    const bool create = (nOpenFlags & modeCreate) != 0;
    const bool truncate = create && !(nOpenFlags & modeNoTruncate);
    // A truncating open for writing replaces the file through a temporary unless modeInPlace is
    // given. modeCreate | modeWrite goes via the temporary, while adding modeInPlace truncates the
    // file itself.
    const bool viaTemp = truncate && access != O_RDONLY && !(nOpenFlags & modeInPlace);
    const bool noFollow = (nOpenFlags & modeNoFollow) != 0;
    m_saved = Saved();
    // Values that cannot be written as they are go out only with the user's leave, asked here,
    // before anything is made, whichever writer writes them (a refusal throws).
    if (access != O_RDONLY && !(nOpenFlags & modeNoLeave)) COutputLeave::Ask(m_strFileName);
    int fd;
    if (viaTemp) {
        // This path returns without setting m_hFile here.
        if (!OpenToReplace(fs, noFollow, pError)) return FALSE;
        m_backupFailed = FALSE;
        return TRUE;
    } else if (access == O_RDONLY && !create) {
        // Only a regular file is read: a pipe, a device or a folder would block or never end.
        fd = CReadOpen::OpenFs(fs, m_readName,
                               (nOpenFlags & modeOthersLink) ? CReadOpen::kThroughOthersLink
                                                             : CReadOpen::kRefuseOthersLink);
        if (fd < 0) {
            const int err = errno;
            if (pError) {
                *pError = CFileException(CFileException::CauseFromErrno(err), err, m_strFileName);
                // CReadOpen gives the reason text for err and the name as it was seen.
                pError->m_strReason = CReadOpen::ReasonFor(err, m_readName);
            }
            return FALSE;
        }
    } else {
        // The open does not wait for a pipe's reader: without one it fails at once.
        int flags = access | O_CLOEXEC | O_NONBLOCK;
        if (noFollow) flags |= O_NOFOLLOW;
        if (create) flags |= O_CREAT;
        if (truncate) flags |= O_TRUNC;
        fd = sys_io::Open(fs.c_str(), flags, 0666);
        if (fd < 0) {
            const int err = errno;
            if (pError) *pError = CFileException(CFileException::CauseFromErrno(err), err, m_strFileName);
            return FALSE;
        }
        struct stat st {};
        // A read-only open with modeCreate can open a folder. It is closed again and reported as
        // accessDenied with EISDIR.
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            sys_io::Close(fd);
            if (pError) *pError = CFileException(CFileException::accessDenied, EISDIR, m_strFileName);
            return FALSE;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    m_hFile = fd;
    m_backupFailed = FALSE;
    return TRUE;
}

BOOL CFile::ConfirmRead() const {
    return m_hFile != hFileNull && CReadOpen::StillHolds(m_strFileName, m_readName, m_hFile);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_hFile == hFileNull) ThrowErrno(EBADF);
    std::size_t done = 0;
    while (done < nCount) {
        const ssize_t n = sys_io::Read(m_hFile, static_cast<char*>(lpBuf) + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A short count happens only at end of file. There the file's name is checked to still lead to
    // the file that was read.
    if (done < nCount) ConfirmAtEnd();
    return static_cast<UINT>(done);
}

void CFile::ConfirmAtEnd() {
    // The check runs only when m_confirmAtEnd is set and the name was recorded at open. A failure
    // throws with CReadOpen's "changed while read" text.
    if (!m_confirmAtEnd || !m_readName.IsKnown() || ConfirmRead()) return;
    CFileException e(CFileException::generic, CReadOpen::kNameMovedError, m_strFileName);
    e.m_strReason = CReadOpen::ChangedWhileReadText();
    throw e;
}

// Loops over partial writes until all n bytes are out. EINTR is retried, EAGAIN waits for the
// pipe's reader, and a write of zero bytes counts as a full disk.
void CFile::WriteRaw(const void* p, std::size_t n) {
    if (m_hFile == hFileNull) ThrowErrno(EBADF);
    const char* c = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t w = SysWrite(m_hFile, c, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            // A pipe written in place is not held: it is full until its reader reads.
            if (errno == EAGAIN) {
                WaitForReader();
                continue;
            }
            ThrowErrno(errno);
        }
        if (w == 0) ThrowErrno(ENOSPC);
        c += w;
        n -= static_cast<std::size_t>(w);
    }
}

void CFile::WaitForReader() {
    // On the host thread, one exchange window is made on the first wait and kept in m_waiting
    // across later waits. Other threads poll without one.
    if (!m_waiting && IsHostThread())
        m_waiting = std::make_unique<CExchangeWindow>(
            SJ("書き込み中"), GetFileName() + SJ(" の読み手を待っています..."));
    for (;;) {
        pollfd p{m_hFile, POLLOUT, 0};
        // Each poll waits at most kServeEvery (25 ms), and the window is served between polls so
        // it keeps painting.
        const int ready = ::poll(&p, 1, static_cast<int>(CExchangeWindow::kServeEvery.count()));
        // A closed reader shows as POLLERR, which the next write reports.
        if (ready > 0) return;
        if (ready < 0 && errno != EINTR) ThrowErrno(errno);
        if (m_waiting && m_waiting->Serve()) {
            m_waiting.reset();
            // A cancel drops the window and throws ECANCELED, which GetReason tells as a stopped
            // write.
            ThrowErrno(ECANCELED);
        }
    }
}

void CFile::Write(const void* lpBuf, UINT nCount) { WriteRaw(lpBuf, nCount); }

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (m_hFile == hFileNull) ThrowErrno(EBADF);
    // Any nFrom other than current or end seeks from the start.
    const int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(m_hFile, lOff, whence);
    if (r < 0) throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
    struct stat st {};
    // EBADF is reported when errno holds zero, as for a null handle.
    if (m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0) ThrowErrno(errno ? errno : EBADF);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    if (m_hFile == hFileNull || ::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0)
        ThrowErrno(errno ? errno : EBADF);
}

ULONGLONG CFile::GetPosition() const {
    if (m_hFile == hFileNull) ThrowErrno(EBADF);
    const off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0) ThrowErrno(errno);
    return static_cast<ULONGLONG>(r);
}

void CFile::Flush() {
    // Syncs only a file written through a temporary. Otherwise it does nothing.
    if (m_hFile != hFileNull && !m_tempName.empty() && sys_io::Fsync(m_hFile) != 0) ThrowErrno(errno);
}

CString CFile::GetFileName() const {
    // The name after the last '/', so "dir/a.txt" gives "a.txt" and a name without '/' is returned
    // whole.
    const int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    // Only the last extension is cut: "a.tar.gz" gives "a.tar", and a name without a dot is
    // returned whole.
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    struct stat st {};
    // Reads the open descriptor, and m_szFullName is the name as it was opened.
    if (m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0) return FALSE;
    rStatus.m_ctime = st.st_ctime;
    rStatus.m_mtime = st.st_mtime;
    rStatus.m_atime = st.st_atime;
    rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
    rStatus.m_attribute = AttributesOf(st);
    rStatus.m_szFullName = m_strFileName;
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    std::string fs;
    struct stat st {};
    // This form stats the path itself, so a symbolic link is followed.
    if (!ToFsPath(CString(lpszFileName), fs) || ::stat(fs.c_str(), &st) != 0) return FALSE;
    rStatus.m_ctime = st.st_ctime;
    rStatus.m_mtime = st.st_mtime;
    rStatus.m_atime = st.st_atime;
    rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
    rStatus.m_attribute = AttributesOf(st);
    rStatus.m_szFullName = lpszFileName;
    return TRUE;
}

void CFile::Remove(LPCTSTR lpszFileName) {
    std::string fs;
    if (!ToFsPath(CString(lpszFileName), fs))
        throw CFileException(CFileException::badPath, EINVAL, lpszFileName);
    if (sys_io::Unlink(fs.c_str()) != 0)
        throw CFileException(CFileException::CauseFromErrno(errno), errno, lpszFileName);
}

// ---- CMemFile --------------------------------------------------------------------------------

CMemFile::CMemFile() { m_hFile = 0; }

CMemFile::CMemFile(std::vector<unsigned char> bytes) : m_data(std::move(bytes)) { m_hFile = 0; }

// Setting the handle back to hFileNull keeps CFile's destructor from calling Abort for a memory
// file.
CMemFile::~CMemFile() { m_hFile = hFileNull; }

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    // After a Seek past the end nothing is left to read, and the count is 0.
    const std::size_t left = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
    const std::size_t n = nCount < left ? nCount : left;
    if (n) std::memcpy(lpBuf, m_data.data() + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    // Writing past the end grows the data and zero-fills the gap. With size 4 and position 10, a
    // 2-byte write gives size 12, with bytes 4 to 9 zero.
    if (m_pos + nCount > m_data.size()) m_data.resize(m_pos + nCount);
    if (nCount) std::memcpy(m_data.data() + m_pos, lpBuf, nCount);
    m_pos += nCount;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    long long base = nFrom == current ? static_cast<long long>(m_pos)
                     : nFrom == end   ? static_cast<long long>(m_data.size())
                                      : 0;
    const long long p = base + lOff;
    // A target before the start throws badSeek, while one past the end is allowed.
    if (p < 0) throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    m_pos = static_cast<std::size_t>(p);
    return m_pos;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    m_data.resize(static_cast<std::size_t>(dwNewLen));
    // Shrinking below the position pulls the position back to the new end.
    if (m_pos > m_data.size()) m_pos = m_data.size();
}

std::vector<unsigned char> CMemFile::Detach() {
    m_pos = 0;
    // Hands the bytes over and leaves the file empty at position 0.
    return std::exchange(m_data, {});
}

// ---- CStdioFile ------------------------------------------------------------------------------

namespace {
constexpr std::size_t kReadBuf = 1 << 16;
constexpr std::size_t kWriteBuf = 1 << 16;
}  // namespace

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

CStdioFile::~CStdioFile() {
    if (m_hFile != hFileNull) CStdioFile::Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // Text mode unless typeBinary is given. The buffers and end flag are cleared so nothing from
    // an earlier file carries over.
    m_text = !(nOpenFlags & typeBinary);
    m_eof = false;
    m_rpos = m_rend = 0;
    m_wbuf.clear();
    return CFile::Open(lpszFileName, nOpenFlags, pError);
}

bool CStdioFile::FillRead() {
    // Refills only when every buffered byte has been taken. It returns false at end of file, after
    // ConfirmAtEnd has checked the name.
    if (m_rpos < m_rend) return true;
    if (m_rbuf.size() != kReadBuf) m_rbuf.resize(kReadBuf);
    m_rpos = 0;
    m_rend = 0;
    for (;;) {
        const ssize_t n = sys_io::Read(m_hFile, m_rbuf.data(), m_rbuf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        m_rend = static_cast<std::size_t>(n);
        if (n == 0) ConfirmAtEnd();
        return n > 0;
    }
}

int CStdioFile::PeekRaw() {
    if (!FillRead()) return -1;
    // Looks ahead without consuming, refilling if needed, so a CR at the buffer's end still pairs
    // with an LF at the start of the next read.
    return static_cast<unsigned char>(m_rbuf[m_rpos]);
}

int CStdioFile::GetByte() {
    if (m_eof) return -1;
    if (!FillRead()) return -1;
    const unsigned char c = static_cast<unsigned char>(m_rbuf[m_rpos++]);
    if (!m_text) return c;
    // In text mode 0x1A ends the file. m_eof then holds until the next Seek or Open.
    if (c == 0x1A) {
        m_eof = true;
        return -1;
    }
    // Only CR LF becomes LF, and a lone CR is returned as it is.
    if (c == '\r' && PeekRaw() == '\n') {
        ++m_rpos;
        return '\n';
    }
    return c;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    if (m_hFile == hFileNull) ThrowErrno(EBADF);
    // Buffered writes go out before reading, so the descriptor's position is right and the reader
    // sees them.
    FlushWrite();
    char* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    if (!m_text) {
        while (done < nCount && FillRead()) {
            std::size_t n = std::min<std::size_t>(nCount - done, m_rend - m_rpos);
            std::memcpy(out + done, m_rbuf.data() + m_rpos, n);
            m_rpos += n;
            done += static_cast<UINT>(n);
        }
        return done;
    }
    while (done < nCount) {
        const int c = GetByte();
        if (c < 0) break;
        out[done++] = static_cast<char>(c);
    }
    return done;
}

BOOL CStdioFile::ReadString(CString& rString) {
    std::string line;
    // ReadString drops the LF and ReadLine keeps it. Both return TRUE when any byte was read, so a
    // bare "\n" gives TRUE with an empty text, and end of file gives FALSE.
    const bool any = ReadLineInto(line, false);
    rString = CString(std::string_view(line));
    return any ? TRUE : FALSE;
}

BOOL CStdioFile::ReadLine(CString& rString) {
    std::string line;
    const bool any = ReadLineInto(line, true);
    rString = CString(std::string_view(line));
    return any ? TRUE : FALSE;
}

bool CStdioFile::ReadLineInto(std::string& line, bool keepEnd) {
    if (m_hFile == hFileNull) ThrowErrno(EBADF);
    FlushWrite();
    bool any = false;
    for (;;) {
        // Binary files, and text after 0x1A, go byte by byte through GetByte.
        if (!m_text || m_eof) {
            const int c = GetByte();
            if (c < 0) break;
            any = true;
            if (c == '\n') {
                if (keepEnd) line += '\n';
                break;
            }
            line += static_cast<char>(c);
            continue;
        }
        // Fast path in text mode: copy a run of ordinary bytes at once.
        if (!FillRead()) break;
        const char* start = m_rbuf.data() + m_rpos;
        const char* stop = m_rbuf.data() + m_rend;
        const char* p = start;
        while (p < stop && *p != '\n' && *p != '\r' && *p != 0x1A) ++p;
        if (p > start) {
            line.append(start, p);
            m_rpos += static_cast<std::size_t>(p - start);
            any = true;
            continue;
        }
        const int c = GetByte();
        if (c < 0) break;
        any = true;
        if (c == '\n') {
            if (keepEnd) line += '\n';
            break;
        }
        line += static_cast<char>(c);
    }
    return any;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    if (nMax == 0) return nullptr;
    UINT n = 0;
    // Keeps room for the terminating zero: at most nMax - 1 bytes, ending at and keeping an LF. It
    // returns null when nothing was read, as at end of file.
    while (n + 1 < nMax) {
        const int c = GetByte();
        if (c < 0) break;
        lpsz[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    lpsz[n] = 0;
    return n == 0 ? nullptr : lpsz;
}

void CStdioFile::WriteText(const char* p, std::size_t n) {
    if (m_hFile == hFileNull) ThrowErrno(EBADF);
    if (m_rpos < m_rend) {
        // Switching from reading to writing: put the file position where the reader stands.
        ::lseek(m_hFile, -static_cast<off_t>(m_rend - m_rpos), SEEK_CUR);
        m_rpos = m_rend = 0;
    }
    if (!m_text) {
        m_wbuf.append(p, n);
    } else {
        const char* end = p + n;
        while (p < end) {
            // Each LF is written as CR LF, so "a\nb" goes out as "a\r\nb".
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!lf) {
                m_wbuf.append(p, end);
                break;
            }
            m_wbuf.append(p, lf);
            m_wbuf += "\r\n";
            p = lf + 1;
        }
    }
    // Smaller writes wait in the buffer until it reaches 64 KiB, or until a read, seek, flush or
    // close.
    if (m_wbuf.size() >= kWriteBuf) FlushWrite();
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    WriteText(static_cast<const char*>(lpBuf), nCount);
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (lpsz) WriteText(lpsz, std::strlen(lpsz));
}

void CStdioFile::FlushWrite() {
    if (m_wbuf.empty()) return;
    std::string data;
    // The buffer is emptied before writing, so a throwing write leaves no data to be written
    // again.
    data.swap(m_wbuf);
    WriteRaw(data.data(), data.size());
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    FlushWrite();
    // The descriptor is ahead of the reader by the unread buffered bytes. With 65536 bytes read
    // and m_rpos at 100, Seek(0, current) sends -65436 and lands at 100.
    if (nFrom == current) lOff -= static_cast<LONGLONG>(m_rend - m_rpos);
    m_rpos = m_rend = 0;
    m_eof = false;
    return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetLength() const {
    // Pending writes count toward the length, so they are flushed first.
    const_cast<CStdioFile*>(this)->FlushWrite();
    return CFile::GetLength();
}

ULONGLONG CStdioFile::GetPosition() const {
    const ULONGLONG raw = CFile::GetPosition();
    // The logical position is the descriptor's position, plus bytes waiting to be written, minus
    // bytes read ahead but not yet taken.
    return raw + m_wbuf.size() - (m_rend - m_rpos);
}

void CStdioFile::Flush() {
    FlushWrite();
    CFile::Flush();
}

void CStdioFile::Close() {
    if (m_hFile == hFileNull) return;
    try {
        FlushWrite();
    } catch (...) {
        // If the final flush throws, the file is aborted before the exception goes on, so the
        // handle is not left open.
        CFile::Abort();
        throw;
    }
    CFile::Close();
}

void CStdioFile::Abort() {
    // Buffered writes are discarded, not written.
    m_wbuf.clear();
    m_rpos = m_rend = 0;
    CFile::Abort();
}
