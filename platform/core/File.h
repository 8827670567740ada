#pragma once
// CFile, CMemFile and CStdioFile over Linux files. Paths are code page 932 texts converted to
// UTF-8 at the system call.
//
// Writing a file with modeCreate (and without modeNoTruncate) never destroys the previous
// version before the new one is complete: the bytes go to a temporary file in the same folder,
// and Close() checks, syncs and renames it into place, then syncs the folder. Abort(), or
// destroying the object without Close(), throws the temporary file away and leaves the old file
// as it was.
//
// A file opened for reading is opened by CReadOpen: another user's link at the name is refused
// unless modeOthersLink takes it, and GetReadName() tells what the name held.
//
// The name is looked up once, at the open, by the walk of CNameWalk, and never again: what the
// open found there decides. A path whose folders go through another user's link is not written
// (the open fails with ELOOP and says whose link it is). A regular file (or nothing) is replaced by the rename,
// whatever stands at the name by then. A link is followed only where the caller saw it and
// agreed to it (SetSeenAtName, or the user's choice in a dialog: CNamedTargets), it still leads
// to the file seen and it is the user's own (or the system's), as is every link after it; a pipe is written in place only
// where the caller saw that pipe, and a device always, each only when it is the user's own or
// the system's. Anything else at the name (another user's pipe too) is replaced as a file would
// be. With modeNoFollow the name is the program's own (a side file): nothing is ever written in
// place there. A pipe is written without holding the window: while it is full the windows are
// served, and a progress display offers to cancel the write.
//
// This is the one save routine of the program. The new file keeps the old one's permissions and
// access list, and its owner and group where the process may give them; a file where none was
// gets what a plain create with mode 0666 gives in its folder (by the folder's default access
// list, where it has one, else by the umask). Where the caller saw a file at the name
// (SetSeenAtName) and the open finds something else there, the new file takes the mode and group
// of the file seen. A file that cannot keep its group gets another, whose members get at most
// what others had (ModeForChangedGroup). A backup path, when set, receives the old file (the one
// the open found) once the new one is safely written. The temporary files are named
// ".quelt-save-<the target's name hash>-<writer's pid>-XXXXXX"; a save removes the ones of its
// own target that a save killed midway left behind: those whose writer is no longer running and
// that have not changed for a minute, and any that have not changed for a day (a save that runs
// is never that quiet).
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "Exceptions.h"
#include "FileStamp.h"
#include "NameStamp.h"
#include "WinTypes.h"

class CExchangeWindow;

struct CFileStatus {
    std::time_t m_ctime = 0;
    std::time_t m_mtime = 0;
    std::time_t m_atime = 0;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;  // FILE_ATTRIBUTE_READONLY, _DIRECTORY, ...
    CString m_szFullName;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // Our own: write in place, without the temporary file (for appending and logs).
        modeInPlace = 0x10000,
        // Our own: the name is the program's own (a side file): whatever is at it that is not a
        // regular file is replaced by the new file, never written in place; a link only is
        // followed where SetSeenAtName allows it.
        modeNoFollow = 0x20000,
        // Our own, reading: another user's link at the name is gone through (the card file's own
        // open, which then stays read-only). Without it such a link is refused (CReadOpen).
        modeOthersLink = 0x40000,
        // Our own, writing: the file holds none of the values a write is asked about (a picture,
        // a label sheet, a copy of a file, the browser's preview): written without the leave
        // COutputLeave asks for. Every other file written asks for it before it is made.
        modeNoLeave = 0x80000,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
    static constexpr int hFileNull = -1;

    CFile();
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);  // throws CFileException
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    virtual void Abort();
    BOOL IsOpen() const { return m_hFile != hFileNull; }
    // For a file written through a temporary: Close() makes the old file (when there is one)
    // the backup of this path once the new file is complete, replacing an older backup.
    void SetBackupPath(const CString& path) { m_backupPath = path; }
    // The last Close() saved the file but could not make its backup.
    BOOL BackupFailed() const { return m_backupFailed; }
    // Set before Open: what the caller saw at the name (when it read the file, or when the user
    // chose it), which the write may go through: that link while it leads to the file seen, that
    // pipe or device. A file seen (at the name or through the link) gives the new file its mode
    // and group unless the open finds that very file there. Without it the user's choice in a
    // dialog counts (CNamedTargets).
    void SetSeenAtName(const CNameStamp& seen) { m_seen = seen; }
    // Set before Open: a new file (where no regular file is at the name) takes this mode (less
    // the execute and set-id bits) and group instead of the usual ones: a side file takes its
    // card file's.
    void SetNewFileLike(unsigned mode, unsigned gid) {
        m_likeSet = true;
        m_likeMode = mode;
        m_likeGid = gid;
    }
    // After an open for reading: what the name held (CReadOpen's verdict), also after an open
    // refused for another user's link; and, after reading, whether the name still holds the
    // file read.
    const CNameStamp& GetReadName() const { return m_readName; }
    BOOL ConfirmRead() const;
    // Whether a read that meets the end of the file confirms the name (throwing a CFileException
    // when the name holds another file by then); on at first. A reader that confirms by itself
    // at a point of its own turns it off.
    void SetConfirmAtEnd(bool confirm) { m_confirmAtEnd = confirm; }
    // After Open: whether the file is written in place (a pipe or device), not replaced.
    BOOL WritesInPlace() const { return m_hFile != hFileNull && m_tempName.empty(); }

    // What the last Close() of a write wrote, from the file itself (not from its name).
    struct Saved {
        bool known = false;
        CNameStamp name;      // what the name holds as the save left it
        CFileStamp content;   // the new file's stamp (unknown in place)
        unsigned mode = 0;    // the new file's mode, owner and group
        unsigned uid = 0;
        unsigned gid = 0;
        // The file could not keep its group (the user is not in it): it has another, whose
        // permissions were narrowed to what others had.
        bool groupLost = false;
        unsigned groupWanted = 0;
        // Written in place (a pipe or device): no file holds what was written.
        bool inPlace = false;
    };
    const Saved& GetSaved() const { return m_saved; }

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    CString GetFileTitle() const;
    BOOL GetStatus(CFileStatus& rStatus) const;

    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    static void Remove(LPCTSTR lpszFileName);                       // throws CFileException

    int m_hFile;

protected:
    [[noreturn]] void ThrowErrno(int err) const;
    // At the end of a file opened for reading: throws when the name no longer holds it.
    void ConfirmAtEnd();
    void WriteRaw(const void* p, std::size_t n);
    // Waits until a pipe written in place takes more bytes; on the windows' thread the windows
    // are served meanwhile, and after a moment a progress display offers to cancel the write.
    void WaitForReader();
    void ResetState();
    // Opens for writing through a temporary, or in place where the rules above say so.
    BOOL OpenToReplace(const std::string& fs, bool noFollow, CFileException* pError);

    CString m_strFileName;
    // While writing through a temporary: the folder it is in (a descriptor), its name there and
    // the name it replaces; the old file the open found, for the backup; the folder's path.
    int m_dirFd = -1;
    std::string m_tempName;
    std::string m_targetName;
    int m_oldFd = -1;
    CString m_folderName;
    struct stat m_linkStat {};  // the link followed to the target, when one was
    bool m_followed = false;
    CString m_backupPath;
    BOOL m_backupFailed = FALSE;
    bool m_throwOnError = true;
    CNameStamp m_seen;
    CNameStamp m_readName;
    bool m_confirmAtEnd = true;
    bool m_likeSet = false;
    unsigned m_likeMode = 0;
    unsigned m_likeGid = 0;
    Saved m_saved;
    Saved m_pending;  // the mode and group set at the open, until Close() confirms them
    std::unique_ptr<CExchangeWindow> m_waiting;  // while a write waits for a pipe's reader
};

// A file held in memory, for archives of clipboard data and for tests.
class CMemFile : public CFile {
public:
    CMemFile();
    explicit CMemFile(std::vector<unsigned char> bytes);
    ~CMemFile() override;

    BOOL Open(LPCTSTR, UINT, CFileException* = nullptr) override { return FALSE; }
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override { return m_pos; }
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

    const std::vector<unsigned char>& Bytes() const { return m_data; }
    std::vector<unsigned char> Detach();

private:
    std::vector<unsigned char> m_data;
    std::size_t m_pos = 0;
};

// A buffered file. In text mode (the default, unless typeBinary is given) CR LF on disk is LF in
// memory and back, and the byte 0x1A ends reading, as on Windows.
class CStdioFile : public CFile {
public:
    CStdioFile();
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);  // throws CFileException
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    // Reads the next line without its line end; FALSE at the end of the file.
    BOOL ReadString(CString& rString);
    // Reads the next line with its LF (when it has one); FALSE at the end of the file.
    BOOL ReadLine(CString& rString);
    // Reads at most nMax - 1 bytes of the next line, keeping its LF; null at the end of the file.
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    void WriteString(LPCTSTR lpsz);
    void WriteString(const CString& s) { WriteText(s.GetString(), s.GetLength()); }
    void WriteText(const char* p, std::size_t n);

    BOOL IsTextMode() const { return m_text; }

private:
    bool ReadLineInto(std::string& line, bool keepEnd);
    int GetByte();   // next byte after text conversion, or -1 at the end
    int PeekRaw();   // next raw byte without consuming it, or -1
    bool FillRead();
    void FlushWrite();

    bool m_text = true;
    bool m_eof = false;  // text mode met 0x1A
    std::vector<char> m_rbuf;
    std::size_t m_rpos = 0;
    std::size_t m_rend = 0;
    std::string m_wbuf;
};

namespace platform_testing {
// Makes every file write fail with the given errno once this many more bytes have been written
// (a full disk part-way through a save); a negative count turns the failure off.
void FailWritesAfter(long long bytes, int err);
// The quiet times (seconds) after which a save takes a temporary of its file for one left
// behind: when its writer is gone, and in any case. The defaults are 60 and one day.
void SetStaleTemporaryAges(long withoutWriter, long always);
}  // namespace platform_testing
