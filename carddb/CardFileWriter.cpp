#include "CardFileWriter.h"

#include <unistd.h>

#include <cstdio>

#include "FileSystem.h"
#include "Paths.h"

CCardFileWriter::CCardFileWriter(const CString& path, const CString& backupPath)
    : m_path(path), m_backupPath(backupPath) {
    m_file.Open(path, "wt");
    m_buffer.reserve(kBlock + (kBlock >> 2));
}

CCardFileWriter::~CCardFileWriter() {
    if (!m_backupTemp.empty()) ::unlink(m_backupTemp.c_str());
}

void CCardFileWriter::WriteBuffer() {
    if (m_buffer.empty()) return;
    m_file.Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void CCardFileWriter::Finish() {
    WriteBuffer();
    // The old file goes to the backup only once the new one is complete: it is linked (or
    // copied) beside the backup now and renamed there after the new file is in place.
    std::string fsPath, fsBackup;
    if (!m_backupPath.IsEmpty() && ToFsPath(m_path, fsPath) && ToFsPath(m_backupPath, fsBackup) &&
        ::access(fsPath.c_str(), F_OK) == 0) {
        m_backupTemp = fsBackup + ".quelt-tmp";
        ::unlink(m_backupTemp.c_str());
        if (::link(fsPath.c_str(), m_backupTemp.c_str()) != 0 &&
            !CopyFile(m_path, CString(m_backupTemp), FALSE)) {
            m_backupTemp.clear();
            m_backupFailed = true;
        }
    }
    m_file.Close();
    if (!m_backupTemp.empty()) {
        if (std::rename(m_backupTemp.c_str(), fsBackup.c_str()) != 0) m_backupFailed = true;
        ::unlink(m_backupTemp.c_str());
        m_backupTemp.clear();
    }
}
