/*
 * Gathers card-file text and hands it to the stream file in blocks. Finish writes the rest, closes
 * the file and then records whether keeping the backup failed.
 */
#include "CardFileWriter.h"

CCardFileWriter::CCardFileWriter(const CString& path, const CString& backupPath,
                                 const CNameStamp& seen, bool lfLineEnds) {
    m_file.Open(path, lfLineEnds ? "wb" : "wt", 0, seen);
    m_file.SetBackupPath(backupPath);
    m_buffer.reserve(kBlock + (kBlock >> 2));
}

void CCardFileWriter::WriteBuffer() {
    if (m_buffer.empty()) return;
    m_file.Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void CCardFileWriter::Finish() {
    WriteBuffer();
    m_file.Close();
    m_backupFailed = m_file.BackupFailed();
}
