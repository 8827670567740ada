#pragma once
// CCardFileWriter: writes the text of an XML or JSON card file through the stream file in text
// mode (each LF reaches the disk as CR LF), or with each LF left a LF for a file read so. The text is gathered in one buffer and written in
// large blocks; the new file replaces the old one only when Finish() succeeds, and a backup
// path, when given, then receives the old file (the platform's save routine does both). Every
// failure throws CHaskoFileException and leaves the old file as it was.
#include <string>

#include "CString.h"
#include "StreamFile.h"

class CCardFileWriter {
public:
    // seen: what the caller saw at the name and may write through (CFile::SetSeenAtName).
    CCardFileWriter(const CString& path, const CString& backupPath,
                    const CNameStamp& seen = CNameStamp(), bool lfLineEnds = false);
    CCardFileWriter(const CCardFileWriter&) = delete;
    CCardFileWriter& operator=(const CCardFileWriter&) = delete;

    // Append the text here, and call Flush from time to time.
    std::string& Buffer() { return m_buffer; }
    // Writes the buffer once it holds a large block.
    void Flush() {
        if (m_buffer.size() >= kBlock) WriteBuffer();
    }
    // Writes the rest and puts the new file in place.
    void Finish();
    // The file was written but the old one could not be kept as the backup.
    bool BackupFailed() const { return m_backupFailed; }
    // What Finish() wrote (CFile::GetSaved).
    const CFile::Saved& GetSaved() const { return m_file.GetSaved(); }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    void WriteBuffer();

    CStreamFile m_file;
    std::string m_buffer;
    bool m_backupFailed = false;
};
