/*
 * Wraps a CStdioFile in a stream that throws CHaskoFileException, carrying a message, the path and
 * the system's reason, whenever opening, reading, writing, seeking or closing fails. Fail sets
 * m_failed, after which reads and writes throw at once, and Close or the destructor abandons the
 * file with Abort instead of closing it. ReadAll builds on GetLength, Tell, Seek and Read.
 */
#include "StreamFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "Codec932.h"
#include "Exceptions.h"
#include "File.h"

namespace {

const CString& MsgOpen() { return SJ("ファイルのオープンに失敗しました"); }
const CString& MsgClose() { return SJ("ファイルのクローズに失敗しました"); }
const CString& MsgWriteString() { return SJ("ファイルの書込に失敗しました"); }
const CString& MsgWrite() { return SJ("ファイルの書き込みに失敗しました"); }
const CString& MsgRead() { return SJ("ファイルの読込に失敗しました"); }
const CString& MsgSeek() { return SJ("ファイルのシークに失敗しました"); }
const CString& MsgBuffer() { return SJ("ファイル読み込みバッファ確保エラー："); }

// The open flags for a C mode string; false for a mode the C runtime would refuse.
bool FlagsForMode(const char* mode, UINT& flags, bool& append, bool& readable) {
    // Example: "rb+" gives modeReadWrite with typeBinary and is readable; "a" gives modeWrite,
    // modeCreate, modeNoTruncate and modeInPlace with typeText and sets append; "wx" and "rbt" are
    // refused.
    if (!mode || !*mode) return false;
    bool plus = false, binary = false, text = false;
    for (const char* p = mode + 1; *p; ++p) {
        switch (*p) {
            case '+':
                plus = true;
                break;
            case 'b':
                binary = true;
                break;
            case 't':
                text = true;
                break;
            default:
                return false;
        }
    }
    if (binary && text) return false;
    append = false;
    readable = mode[0] == 'r' || plus;
    switch (mode[0]) {
        case 'r':
            flags = plus ? CFile::modeReadWrite : CFile::modeRead;
            break;
        case 'w':
            flags = (plus ? CFile::modeReadWrite : CFile::modeWrite) | CFile::modeCreate;
            break;
        case 'a':
            flags = (plus ? CFile::modeReadWrite : CFile::modeWrite) | CFile::modeCreate |
                    CFile::modeNoTruncate | CFile::modeInPlace;
            append = true;
            break;
        default:
            return false;
    }
    flags |= binary ? CFile::typeBinary : CFile::typeText;
    return true;
}

// Set only through FailReadAllBuffer; it makes ReadAll behave as if reserving its buffer ran out
// of memory.
bool g_failReadAllBuffer = false;

// The system's reason for a failure, said to be the folder's when the folder refused it (the
// file's name, which holds the folder's, is in the message already).
CString ReasonOf(const CFileException& e, const CString& given) {
    return !e.m_strFileName.IsEmpty() && e.m_strFileName != given
               ? SJ("フォルダに書き込めません。") + e.GetReason()
               : e.GetReason();
}

}  // namespace

namespace foundation_testing {
void FailReadAllBuffer(bool fail) { g_failReadAllBuffer = fail; }
}  // namespace foundation_testing

CString MakeFileErrorMessage(const CString& message, const CString& path, const CString& reason) {
    // Gives "message:path", with the reason on a line of its own when there is one.
    CString text = message + ":" + path;
    if (!reason.IsEmpty()) text += "\n" + reason;
    return text;
}

CStreamFile::CStreamFile() = default;

CStreamFile::~CStreamFile() {
    if (!m_file) return;
    // Aborts instead of closing when a call failed or when an exception raised after Open is
    // unwinding the stack; Close errors are swallowed because a destructor must not throw.
    if (m_failed || std::uncaught_exceptions() > m_uncaught) {
        m_file->Abort();
        return;
    }
    try {
        m_file->Close();
    } catch (...) {
        m_file->Abort();
    }
}

void CStreamFile::Fail(const CString& message, const CString& reason) {
    m_failed = true;
    // Marking the stream failed before throwing makes later calls throw and makes Close abort.
    throw CHaskoFileException(message, m_path, reason);
}

void CStreamFile::CheckUsable(const CString& message) {
    if (!m_file || m_failed) Fail(message);
}

BOOL CStreamFile::Open(LPCTSTR path, LPCTSTR mode, UINT extraFlags, const CNameStamp& seen) {
    if (m_file) Close();
    const CString given(path ? path : "");
    UINT flags = 0;
    bool append = false, readable = false;
    if (!FlagsForMode(mode, flags, append, readable)) throw CHaskoFileException(MsgOpen(), given);
    auto file = std::make_unique<CStdioFile>();
    file->SetSeenAtName(seen);
    // Reset before opening, so a failed open leaves no stamp from an earlier file.
    m_saved = CFile::Saved();
    CFileException error;
    if (!file->Open(given, flags | extraFlags, &error))
        throw CHaskoFileException(MsgOpen(), given, ReasonOf(error, given));
    if (append) {
        try {
            file->SeekToEnd();
        } catch (const CFileException& e) {
            file->Abort();
            throw CHaskoFileException(MsgOpen(), given, e.GetReason());
        }
    }
    // The stream takes the file only after every step has succeeded; the exception count recorded
    // below lets the destructor see unwinding that began later.
    m_file = std::move(file);
    m_path = given;
    m_readable = readable;
    m_failed = false;
    m_uncaught = std::uncaught_exceptions();
    return TRUE;
}

BOOL CStreamFile::Close() {
    if (!m_file) return TRUE;
    // Moved out first, so the stream holds no file even when closing throws.
    std::unique_ptr<CStdioFile> file = std::move(m_file);
    if (m_failed) {
        file->Abort();
        return TRUE;
    }
    try {
        file->Close();
    } catch (const CFileException& e) {
        file->Abort();
        throw CHaskoFileException(MsgClose(), m_path, ReasonOf(e, m_path));
    }
    // The backup result and the saved stamp are taken only from a file that closed normally.
    m_backupFailed = file->BackupFailed() != FALSE;
    m_saved = file->GetSaved();
    return TRUE;
}

void CStreamFile::SetBackupPath(const CString& path) {
    if (m_file) m_file->SetBackupPath(path);
}

BOOL CStreamFile::ReadLine(CString& line) {
    CheckUsable(MsgRead());
    if (!m_readable) Fail(MsgRead());
    try {
        return m_file->ReadLine(line);
    } catch (const CFileException& e) {
        Fail(MsgRead(), e.GetReason());
    }
}

BOOL CStreamFile::WriteString(LPCTSTR text) {
    CheckUsable(MsgWriteString());
    // A null text writes nothing, but an unusable stream still throws first.
    if (!text) return TRUE;
    try {
        m_file->WriteText(text, std::strlen(text));
    } catch (const CFileException& e) {
        Fail(MsgWriteString(), e.GetReason());
    }
    return TRUE;
}

CStreamFile& CStreamFile::WriteInt(int value) {
    char digits[16];
    // Sixteen bytes hold the longest 32-bit value, "-2147483648", with its NUL.
    std::snprintf(digits, sizeof digits, "%d", value);
    WriteString(digits);
    return *this;
}

std::size_t CStreamFile::Write(const void* buffer, std::size_t count) {
    CheckUsable(MsgWrite());
    try {
        m_file->WriteText(static_cast<const char*>(buffer), count);
    } catch (const CFileException& e) {
        Fail(MsgWrite(), e.GetReason());
    }
    return count;
}

std::size_t CStreamFile::Read(void* buffer, std::size_t count) {
    CheckUsable(MsgRead());
    if (!m_readable) Fail(MsgRead());
    std::size_t done = 0;
    try {
        while (done < count) {
            // Chunks of at most 2^30 bytes keep each count within UINT; a short chunk means the
            // end was reached, so the loop stops.
            const std::size_t chunk = std::min<std::size_t>(count - done, 1u << 30);
            const UINT n =
                m_file->Read(static_cast<char*>(buffer) + done, static_cast<UINT>(chunk));
            done += n;
            if (n < chunk) break;
        }
    } catch (const CFileException& e) {
        Fail(MsgRead(), e.GetReason());
    }
    return done;
}

BOOL CStreamFile::Seek(LONGLONG offset, int origin) {
    // Origins 0, 1 and 2 mean begin, current and end; only the presence of a file is checked here.
    if (!m_file || origin < 0 || origin > 2) Fail(MsgSeek());
    const UINT from = origin == 0 ? CFile::begin : origin == 1 ? CFile::current : CFile::end;
    try {
        m_file->Seek(offset, from);
    } catch (const CFileException&) {
        Fail(MsgSeek());  // the reason would only repeat the message
    }
    return TRUE;
}

LONGLONG CStreamFile::Tell() const {
    // Never throws: -1 stands for no file or a position that cannot be read.
    if (!m_file) return -1;
    try {
        return static_cast<LONGLONG>(m_file->GetPosition());
    } catch (const CFileException&) {
        return -1;
    }
}

LONGLONG CStreamFile::GetLength() {
    const LONGLONG pos = Tell();
    if (pos < 0) Fail(MsgSeek());
    Seek(0, 2);
    const LONGLONG length = Tell();
    // The old position is restored before the length is checked, so a failed read of the end
    // position still leaves the stream where it was.
    Seek(pos, 0);
    if (length < 0) Fail(MsgSeek());
    return length;
}

CString CStreamFile::ReadAll() {
    const LONGLONG length = GetLength();
    const LONGLONG pos = Tell();
    std::string bytes;
    try {
        if (g_failReadAllBuffer) throw std::bad_alloc();
        // Reserves only the bytes from the current position to the end; a position at or past the
        // end reserves nothing.
        if (length > pos) bytes.reserve(static_cast<std::size_t>(length - pos));
    } catch (const std::exception&) {
        Fail(MsgBuffer());
    }
    // Read to the end whatever the length said, so a file that grew loses nothing.
    char chunk[65536];
    for (;;) {
        const std::size_t n = Read(chunk, sizeof chunk);
        try {
            bytes.append(chunk, n);
        } catch (const std::exception&) {
            Fail(MsgBuffer());
        }
        // A chunk shorter than 64 KiB means Read met the end.
        if (n < sizeof chunk) break;
    }
    // A text longer than INT32_MAX bytes fails with the buffer message.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) Fail(MsgBuffer());
    return CString(std::string_view(bytes));
}
