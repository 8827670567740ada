#pragma once
// PdfFileDevice: the bytes a PDF writer makes, saved through the program's save routine (CFile).
// They go into a temporary beside the file, which Commit puts in place only when every write,
// the sync and the close succeeded; Discard, or destruction without Commit, throws the temporary
// away and leaves the old file as it was.
#include <QIODevice>
#include <string>

#include "CString.h"
#include "File.h"

class PdfFileDevice : public QIODevice {
public:
    PdfFileDevice() = default;
    ~PdfFileDevice() override;
    PdfFileDevice(const PdfFileDevice&) = delete;
    PdfFileDevice& operator=(const PdfFileDevice&) = delete;

    // Starts the file's new version; FALSE with the reason ("path - reason") when it cannot.
    BOOL OpenFile(const CString& path, CString& failure);
    // Puts the new version in place; FALSE with the reason of the first write or of the close
    // that failed, the old file then untouched.
    BOOL Commit(CString& failure);
    void Discard();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Writes are gathered and handed to the file in large blocks; once one has failed, every
    // later one fails too.
    qint64 writeData(const char* data, qint64 len) override;

private:
    CFile m_file;
    std::string m_buffer;
    CString m_failure;

    bool Flush();
};
