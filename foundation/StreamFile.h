#pragma once
// CStreamFile: a file opened with a C mode string ("rb", "wb", "wt", ...) that reports every
// failed open, close, read, write and seek by throwing CHaskoFileException, whose one text is a
// Japanese message, ":" and the path, with the system's reason on a line of its own.
//
// Writes are buffered and go through the platform's save routine: a file opened for writing is
// written to a temporary file beside it and replaces the old file only when Close() succeeds,
// so a failed export never leaves a half-written file in place of the old one. Destroying an
// open stream while an exception unwinds, or after a failure was thrown, throws the new file
// away; otherwise the destructor closes it and ignores errors. Text mode ("t", or no "b")
// writes LF as CR LF and reads CR LF as LF, as on Windows.
#include <cstddef>
#include <memory>

#include "CString.h"
#include "File.h"
#include "NameStamp.h"
#include "WinTypes.h"

// The message, an ASCII ":" and the path; then, when the system gave one, a line with the
// reason as the file error words it ("ディスクがいっぱいです。" for a full disk or quota).
CString MakeFileErrorMessage(const CString& message, const CString& path,
                             const CString& reason = CString());

class CHaskoFileException {
public:
    CHaskoFileException(const CString& message, const CString& path,
                        const CString& reason = CString())
        : m_text(MakeFileErrorMessage(message, path, reason)), m_reason(reason) {}
    // The complete text, as callers show it in a message box.
    const CString& GetText() const { return m_text; }
    // The system's reason; empty when the failure was the stream's own.
    const CString& GetReason() const { return m_reason; }

private:
    CString m_text;
    CString m_reason;
};

class CStreamFile {
public:
    CStreamFile();
    ~CStreamFile();
    CStreamFile(const CStreamFile&) = delete;
    CStreamFile& operator=(const CStreamFile&) = delete;

    // Modes: "r", "w" or "a", then any of "b" (binary), "t" (text, the default) and "+".
    // Returns 1; a failure throws with the path given.
    // extraFlags: file-class open flags added to those of the mode (CFile::modeNoFollow); seen:
    // what the caller saw at the name and may write through (CFile::SetSeenAtName).
    BOOL Open(LPCTSTR path, LPCTSTR mode, UINT extraFlags = 0, const CNameStamp& seen = CNameStamp());
    // Returns 1 at once when nothing is open. After a failure that was already thrown, the new
    // file is thrown away quietly.
    BOOL Close();
    BOOL IsOpen() const { return m_file != nullptr; }
    // For a file opened for writing: Close() makes the old file the backup of this path once the
    // new one is in place.
    void SetBackupPath(const CString& path);
    // The last Close() wrote the file but could not make its backup.
    bool BackupFailed() const { return m_backupFailed; }
    // What the last Close() wrote (CFile::GetSaved).
    const CFile::Saved& GetSaved() const { return m_saved; }

    // The next line whole, with its line end; 0 at the end of the file.
    BOOL ReadLine(CString& line);
    // Writes a zero-terminated text; returns 1.
    BOOL WriteString(LPCTSTR text);
    CStreamFile& operator<<(LPCTSTR text) {
        WriteString(text);
        return *this;
    }
    CStreamFile& WriteInt(int value);
    // Writes the bytes; returns the count written.
    std::size_t Write(const void* buffer, std::size_t count);
    // Reads up to count bytes; fewer at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // origin 0 start, 1 current, 2 end; returns 1.
    BOOL Seek(LONGLONG offset, int origin);
    // The current position, -1 when it cannot be learned.
    LONGLONG Tell() const;
    // The length in bytes; the position is kept.
    LONGLONG GetLength();
    // Every byte from the current position to the end, zero bytes included.
    CString ReadAll();

private:
    [[noreturn]] void Fail(const CString& message, const CString& reason = CString());
    void CheckUsable(const CString& message);

    std::unique_ptr<CStdioFile> m_file;
    CString m_path;
    bool m_readable = false;
    bool m_failed = false;  // a failure was thrown; later reads and writes fail too
    bool m_backupFailed = false;
    CFile::Saved m_saved;
    int m_uncaught = 0;     // exceptions in flight when the file was opened
};

namespace foundation_testing {
// Makes ReadAll fail as if its buffer could not be allocated.
void FailReadAllBuffer(bool fail);
}  // namespace foundation_testing
