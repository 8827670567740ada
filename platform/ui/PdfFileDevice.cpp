/*
 * Gathers a PDF writer's bytes in memory and writes them to a CFile in blocks. The first write
 * error is kept, after which every write and Flush fails. Commit then closes the file, or aborts
 * it on failure.
 */
#include "PdfFileDevice.h"

namespace {
// The buffered size that triggers a write to the file: 1 << 16 is 65536 bytes.
constexpr std::size_t kBlock = 1 << 16;
}  // namespace

PdfFileDevice::~PdfFileDevice() { Discard(); }

BOOL PdfFileDevice::OpenFile(const CString& path, CString& failure) {
    Discard();
    m_failure.Empty();
    CFileException error;
    if (!m_file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
        failure = error.GetErrorMessage();
        return FALSE;
    }
    return QIODevice::open(QIODevice::WriteOnly) ? TRUE : FALSE;
}

bool PdfFileDevice::Flush() {
    if (!m_failure.IsEmpty()) return false;
    try {
        if (!m_buffer.empty()) m_file.Write(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
    } catch (const CFileException& e) {
        m_failure = e.GetErrorMessage();
    }
    // The buffer is dropped even after a failure, because later writes are refused anyway.
    m_buffer.clear();
    return m_failure.IsEmpty();
}

qint64 PdfFileDevice::writeData(const char* data, qint64 len) {
    if (!m_failure.IsEmpty() || !m_file.IsOpen()) return -1;
    m_buffer.append(data, static_cast<std::size_t>(len));
    if (m_buffer.size() >= kBlock && !Flush()) return -1;
    return len;
}

BOOL PdfFileDevice::Commit(CString& failure) {
    if (!m_file.IsOpen()) return FALSE;
    // Closing the device first means nothing more can be appended before the last flush.
    QIODevice::close();
    if (Flush()) {
        try {
            m_file.Close();
            return TRUE;
        } catch (const CFileException& e) {
            m_failure = e.GetErrorMessage();
        }
    }
    failure = m_failure;
    Discard();
    return FALSE;
}

void PdfFileDevice::Discard() {
    if (isOpen()) QIODevice::close();
    m_buffer.clear();
    // Abort closes the file while ignoring errors, so Discard can also run from the destructor.
    m_file.Abort();
}
