/*
 * Serializes values, texts and objects to and from a file through one buffer, every number
 * little-endian. A storing archive collects bytes in the buffer and writes them out when it
 * overflows, on Flush or Close, or from the destructor. A loading archive refills the buffer from
 * the file and checks every length against the bytes left before trusting it. Classes are numbered
 * in the order first written or read, and each object takes a number too, but references to
 * earlier objects are neither written nor accepted. Every failure throws CArchiveException
 * carrying the file's path.
 */
#include "Archive.h"

#include <algorithm>
#include <cstring>

#include "Codec932.h"
#include "File.h"

namespace {
constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr DWORD dwBigClassTag = 0x80000000;
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
constexpr WORD kMaxClassName = 64;

template <class T>
void PutLE(unsigned char* p, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

template <class T>
T GetLE(const unsigned char* p) {
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
    return v;
}
}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize)
    : m_pFile(pFile), m_nMode(nMode) {
    // Smaller sizes are raised to 128 bytes.
    if (nBufSize < 128) nBufSize = 128;
    m_buf.resize(static_cast<std::size_t>(nBufSize));
}

CArchive::~CArchive() {
    // A destructor must not throw, so a failing flush here is swallowed; Abort or bNoFlushOnDelete
    // skips the flush.
    if (!m_closed && IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (...) {
        }
    }
}

void CArchive::Fail(int cause) const {
    throw CArchiveException(cause, m_pFile ? m_pFile->GetFilePath() : CString());
}

void CArchive::Close() {
    if (m_closed) return;
    if (IsStoring()) Flush();
    m_closed = true;
}

void CArchive::Abort() { m_closed = true; }

void CArchive::Flush() {
    if (IsStoring() && m_pos > 0) {
        const std::size_t n = m_pos;
        // The buffer is emptied before the write, so a write that throws leaves nothing for a
        // later flush to write again.
        m_pos = 0;
        m_pFile->Write(m_buf.data(), static_cast<UINT>(n));
    }
}

void CArchive::StoreRaw(const void* p, UINT n) {
    if (IsLoading()) Fail(CArchiveException::readOnly);
    // Data that does not fit flushes the buffer first; data larger than the whole buffer then goes
    // straight to the file.
    if (m_pos + n > m_buf.size()) {
        Flush();
        if (n > m_buf.size()) {
            m_pFile->Write(p, n);
            return;
        }
    }
    std::memcpy(m_buf.data() + m_pos, p, n);
    m_pos += n;
}

void CArchive::FillBuffer(UINT nNeeded) {
    if (m_end - m_pos >= nNeeded) return;
    const std::size_t have = m_end - m_pos;
    // Unread bytes move to the front so the refill appends after them; the buffer grows when one
    // value needs more than it holds.
    std::memmove(m_buf.data(), m_buf.data() + m_pos, have);
    m_pos = 0;
    m_end = have;
    if (m_buf.size() < nNeeded) m_buf.resize(nNeeded);
    while (m_end < nNeeded) {
        UINT got;
        try {
            got = m_pFile->Read(m_buf.data() + m_end, static_cast<UINT>(m_buf.size() - m_end));
        } catch (const CFileException&) {
            Fail(CArchiveException::generic);
        }
        // A file that ends before nNeeded bytes arrive fails with endOfFile; a file error becomes
        // a generic archive failure.
        if (got == 0) Fail(CArchiveException::endOfFile);
        CountRead(got);
        m_end += got;
    }
}

unsigned long long CArchive::BytesLeft() const {
    const unsigned long long buffered = m_end - m_pos;
    // The file is asked once; what the archive reads from it afterwards is counted off. Every
    // text and count is checked against this, and asking the file each time cost two system
    // calls per check.
    if (!m_fileLeftKnown) {
        try {
            const ULONGLONG len = m_pFile->GetLength();
            const ULONGLONG pos = m_pFile->GetPosition();
            // A position past the end counts as nothing left.
            m_fileLeft = len > pos ? len - pos : 0;
            m_fileLeftKnown = true;
        } catch (const CFileException&) {
            // The length is not cached after a failure, so the next call asks the file again.
            return buffered;
        }
    }
    return buffered + m_fileLeft;
}

void CArchive::CountRead(UINT got) {
    // Clamped at zero, so reads beyond the first estimate cannot wrap the count.
    if (m_fileLeftKnown) m_fileLeft -= std::min<unsigned long long>(got, m_fileLeft);
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (IsStoring()) Fail(CArchiveException::writeOnly);
    unsigned char* out = static_cast<unsigned char*>(lpBuf);
    UINT done = 0;
    const std::size_t fromBuf = std::min<std::size_t>(nMax, m_end - m_pos);
    std::memcpy(out, m_buf.data() + m_pos, fromBuf);
    m_pos += fromBuf;
    done += static_cast<UINT>(fromBuf);
    // Whatever the buffer lacks is read straight from the file, bypassing the buffer; a short file
    // gives a short count rather than a failure.
    while (done < nMax) {
        UINT got;
        try {
            got = m_pFile->Read(out + done, nMax - done);
        } catch (const CFileException&) {
            Fail(CArchiveException::generic);
        }
        if (got == 0) break;
        CountRead(got);
        done += got;
    }
    return done;
}

void CArchive::ReadExact(void* lpBuf, UINT n) {
    if (Read(lpBuf, n) != n) Fail(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax) { StoreRaw(lpBuf, nMax); }

#define QUELT_ARCHIVE_STORE(T)                    \
    {                                             \
        unsigned char b[sizeof(T)];               \
        PutLE<T>(b, v);                           \
        StoreRaw(b, sizeof b);                    \
        return *this;                             \
    }
#define QUELT_ARCHIVE_LOAD(T)                     \
    {                                             \
        if (IsStoring()) Fail(CArchiveException::writeOnly); \
        FillBuffer(sizeof(T));                    \
        v = GetLE<T>(m_buf.data() + m_pos);       \
        m_pos += sizeof(T);                       \
        return *this;                             \
    }

// Signed, floating and wider types are stored as the unsigned value of the same width, and floats
// by their bit pattern.
CArchive& CArchive::operator<<(BYTE v) QUELT_ARCHIVE_STORE(BYTE)
CArchive& CArchive::operator<<(WORD v) QUELT_ARCHIVE_STORE(WORD)
CArchive& CArchive::operator<<(LONG l) {
    const DWORD v = static_cast<DWORD>(l);
    QUELT_ARCHIVE_STORE(DWORD)
}
CArchive& CArchive::operator<<(DWORD v) QUELT_ARCHIVE_STORE(DWORD)
CArchive& CArchive::operator<<(ULONGLONG v) QUELT_ARCHIVE_STORE(ULONGLONG)
CArchive& CArchive::operator<<(LONGLONG l) {
    const ULONGLONG v = static_cast<ULONGLONG>(l);
    QUELT_ARCHIVE_STORE(ULONGLONG)
}
CArchive& CArchive::operator<<(float f) {
    DWORD v;
    std::memcpy(&v, &f, sizeof v);
    QUELT_ARCHIVE_STORE(DWORD)
}
CArchive& CArchive::operator<<(double d) {
    ULONGLONG v;
    std::memcpy(&v, &d, sizeof v);
    QUELT_ARCHIVE_STORE(ULONGLONG)
}

CArchive& CArchive::operator>>(BYTE& v) QUELT_ARCHIVE_LOAD(BYTE)
CArchive& CArchive::operator>>(WORD& v) QUELT_ARCHIVE_LOAD(WORD)
CArchive& CArchive::operator>>(DWORD& v) QUELT_ARCHIVE_LOAD(DWORD)
CArchive& CArchive::operator>>(ULONGLONG& v) QUELT_ARCHIVE_LOAD(ULONGLONG)

CArchive& CArchive::operator>>(LONG& l) {
    DWORD d;
    *this >> d;
    l = static_cast<LONG>(d);
    return *this;
}
CArchive& CArchive::operator>>(LONGLONG& l) {
    ULONGLONG d;
    *this >> d;
    l = static_cast<LONGLONG>(d);
    return *this;
}
CArchive& CArchive::operator>>(short& s) {
    WORD w;
    *this >> w;
    s = static_cast<short>(w);
    return *this;
}
CArchive& CArchive::operator>>(char& ch) {
    BYTE b;
    *this >> b;
    ch = static_cast<char>(b);
    return *this;
}
CArchive& CArchive::operator>>(float& f) {
    DWORD d;
    *this >> d;
    std::memcpy(&f, &d, sizeof f);
    return *this;
}
CArchive& CArchive::operator>>(double& x) {
    ULONGLONG d;
    *this >> d;
    std::memcpy(&x, &d, sizeof x);
    return *this;
}

CArchive& CArchive::operator<<(const CString& s) {
    const DWORD n = static_cast<DWORD>(s.GetLength());
    // A length of 200 is one byte; 300 is 0xFF then a WORD; 70000 is 0xFF, then 0xFFFF, then a
    // DWORD. WORD lengths stop below 0xFFFE because the reader takes that value as a Unicode text.
    if (n < 255) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << n;
    }
    StoreRaw(s.GetString(), n);
    return *this;
}

CArchive& CArchive::operator>>(CString& s) {
    BYTE b;
    *this >> b;
    DWORD n = b;
    if (b == 0xFF) {
        WORD w;
        *this >> w;
        if (w == 0xFFFE) Fail(CArchiveException::badSchema);  // a Unicode text: never ours
        n = w;
        if (w == 0xFFFF) *this >> n;
    }
    // A corrupt length larger than the rest of the file fails before any memory is taken; the
    // upper cap keeps the int casts below valid.
    if (n > BytesLeft() || n > 0x7FFFFFF0u) Fail(CArchiveException::endOfFile);
    CString text;
    // An empty text reads nothing.
    if (n > 0) {
        char* p = text.GetBuffer(static_cast<int>(n));
        ReadExact(p, n);
        text.ReleaseBuffer(static_cast<int>(n));
    }
    s = text;
    return *this;
}

void CArchive::WriteCount(DWORD dwCount) {
    // Below 0xFFFF a count is one WORD; 0xFFFF and above take the 0xFFFF marker and then a DWORD.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF) << dwCount;
    }
}

DWORD CArchive::ReadCount() {
    WORD w;
    *this >> w;
    DWORD n = w;
    if (w == 0xFFFF) *this >> n;
    // A count larger than the bytes left fails at once.
    if (n > BytesLeft()) Fail(CArchiveException::endOfFile);
    return n;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    if (IsLoading()) Fail(CArchiveException::readOnly);
    if (!pClassRef || !pClassRef->IsSerializable()) Fail(CArchiveException::badClass);
    const auto it = std::find_if(m_storeClasses.begin(), m_storeClasses.end(),
                                 [pClassRef](const auto& c) { return c.first == pClassRef; });
    if (it != m_storeClasses.end()) {
        const DWORD index = it->second;
        // Known class 3 is written as 0x8003; indexes from 0x7FFF up take the 0x7FFF marker and a
        // DWORD with its top bit set.
        if (index < wBigObjectTag) {
            *this << static_cast<WORD>(wClassTag | index);
        } else {
            *this << wBigObjectTag << static_cast<DWORD>(dwBigClassTag | index);
        }
        return;
    }
    // A new class is written as the 0xFFFF tag, its schema, the name's length and the name without
    // a terminator, and it takes the next number.
    const WORD len = static_cast<WORD>(std::strlen(pClassRef->m_lpszClassName));
    *this << wNewClassTag << static_cast<WORD>(pClassRef->m_wSchema) << len;
    StoreRaw(pClassRef->m_lpszClassName, len);
    if (m_nMapCount >= nMaxMapCount) Fail(CArchiveException::badIndex);
    m_storeClasses.emplace_back(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
    if (IsLoading()) Fail(CArchiveException::readOnly);
    if (!pOb) {
        *this << wNullTag;
        return;
    }
    // Every object is written whole, never as a reference to one written before: the reader
    // takes no such references. It still takes its number, as the format counts it.
    WriteClass(pOb->GetRuntimeClass());
    // The count rises here exactly as ReadObjectBody raises it when reading, so class numbers on
    // both sides stay in step.
    if (m_nMapCount >= nMaxMapCount) Fail(CArchiveException::badIndex);
    ++m_nMapCount;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema) {
    if (IsStoring()) Fail(CArchiveException::writeOnly);
    if (!pClassRefRequested) Fail(CArchiveException::badClass);
    WORD tag;
    *this >> tag;
    DWORD classTag;
    if (tag == wBigObjectTag) {
        *this >> classTag;
    } else {
        // A short tag is widened to the 32-bit form: 0x8003 becomes 0x80000003, so small and big
        // class references are handled alike.
        classTag = (static_cast<DWORD>(tag & wClassTag) << 16) | (tag & ~wClassTag);
    }
    const CRuntimeClass* cls = nullptr;
    UINT schema = 0;
    if (tag == wNewClassTag) {
        WORD wSchema, nLen;
        *this >> wSchema >> nLen;
        // The bound keeps the name and its terminator within the 64-byte array.
        if (nLen == 0 || nLen >= kMaxClassName) Fail(CArchiveException::badClass);
        char name[kMaxClassName];
        ReadExact(name, nLen);
        name[nLen] = 0;
        cls = CRuntimeClass::FromName(name);
        if (!cls || !cls->IsSerializable()) Fail(CArchiveException::badClass);
        // The stored schema must match the class's current one exactly.
        if (cls->m_wSchema != wSchema) Fail(CArchiveException::badSchema);
        schema = wSchema;
        if (m_nMapCount >= nMaxMapCount) Fail(CArchiveException::badIndex);
        // Entries are appended with rising numbers, so m_loadClasses stays sorted for the search
        // below.
        m_loadClasses.emplace_back(m_nMapCount++, cls);
    } else if (classTag & dwBigClassTag) {
        const DWORD index = classTag & ~dwBigClassTag;
        // The classes are numbered in the order they were read: found by halving.
        const auto found = std::lower_bound(
            m_loadClasses.begin(), m_loadClasses.end(), index,
            [](const std::pair<DWORD, const CRuntimeClass*>& c, DWORD n) { return c.first < n; });
        if (found == m_loadClasses.end() || found->first != index) Fail(CArchiveException::badIndex);
        cls = found->second;
        schema = cls->m_wSchema;
    } else {
        // A null tag or a reference to an object already read: both refused.
        Fail(classTag == wNullTag ? CArchiveException::badClass : CArchiveException::badIndex);
    }
    // The class read must be the requested one or derived from it.
    if (!cls->IsDerivedFrom(pClassRefRequested)) Fail(CArchiveException::badClass);
    if (pSchema) *pSchema = schema;
    return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    UINT schema = 0;
    const CRuntimeClass* cls = ReadClass(pClassRefRequested, &schema);
    // The unique_ptr deletes the object if its body fails to load.
    std::unique_ptr<CObject> obj(cls->CreateObject());
    if (!obj) Fail(CArchiveException::badClass);
    ReadObjectBody(*obj, schema);
    return obj.release();
}

void CArchive::ReadObjectInto(CObject& into) {
    UINT schema = 0;
    const CRuntimeClass* cls = ReadClass(into.GetRuntimeClass(), &schema);
    // Here the stored class must be exactly the object's own class, not a derived one.
    if (cls != into.GetRuntimeClass()) Fail(CArchiveException::badClass);
    ReadObjectBody(into, schema);
}

void CArchive::ReadObjectBody(CObject& obj, UINT schema) {
    // The object takes a number, which nothing may refer to.
    if (m_nMapCount >= nMaxMapCount) Fail(CArchiveException::badIndex);
    ++m_nMapCount;
    m_nObjectSchema = schema;
    // Archive failures pass through unchanged; CException and std::exception errors from Serialize
    // become a generic archive failure carrying the path.
    try {
        obj.Serialize(*this);
    } catch (const CArchiveException&) {
        throw;
    } catch (const CException&) {
        Fail(CArchiveException::generic);
    } catch (const std::exception&) {
        Fail(CArchiveException::generic);
    }
    // The object schema is reset only after the body has loaded.
    m_nObjectSchema = static_cast<UINT>(-1);
}

CString CArchiveException::GetErrorMessage() const {
    const char* what;
    // endOfFile has its own message, the three format causes share one, and every other cause gets
    // a general one.
    switch (m_cause) {
        case endOfFile: what = "ファイルが途中で終わっています。"; break;
        case badClass:
        case badIndex:
        case badSchema: what = "ファイルの形式が正しくありません。"; break;
        default: what = "ファイルの読み書き中にエラーが発生しました。"; break;
    }
    CString text = CStringFromUtf8(what);
    // The file's path, when known, goes before the message.
    if (!m_strFileName.IsEmpty()) text = m_strFileName + " - " + text;
    return text;
}
