#pragma once
// CArchive: the class library's binary serialisation over a CFile, byte for byte: little-endian
// integers and doubles, texts with 1-, 3- or 7-byte length prefixes, counts of 16 or 16 + 32
// bits, and objects tagged with their class (new-class tag 0xFFFF, schema, name) or a class
// reference (0x8000 | index), classes and objects numbered by one counter from 1.
//
// The reader is strict, because settings files come from outside: an object is accepted only of
// the class the caller expects; null tags, back-references to objects and the Unicode text
// prefix are refused; every length and count is bounded by the bytes left; and every failure is
// one CArchiveException, after which no partial object is left behind.
#include <memory>
#include <utility>
#include <vector>

#include "CString.h"
#include "Exceptions.h"
#include "Object.h"
#include "WinTypes.h"

class CFile;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Writes what is buffered and detaches from the file (the file stays open).
    void Close();
    // Detaches without writing what is buffered.
    void Abort();
    void Flush();

    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Reads exactly n bytes or throws endOfFile.
    void ReadExact(void* lpBuf, UINT n);

    CArchive& operator<<(BYTE b);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(short s) { return *this << static_cast<WORD>(s); }
    CArchive& operator<<(char ch) { return *this << static_cast<BYTE>(ch); }
    CArchive& operator<<(LONGLONG v);
    CArchive& operator<<(ULONGLONG v);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const CObject* pOb) {
        WriteObject(pOb);
        return *this;
    }

    CArchive& operator>>(BYTE& b);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(short& s);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(LONGLONG& v);
    CArchive& operator>>(ULONGLONG& v);
    CArchive& operator>>(CString& s);

    // (int and unsigned are LONG and DWORD here: 32-bit values.)

    void WriteCount(DWORD dwCount);
    // Reads a count and checks that it does not exceed the bytes left (each element takes at
    // least one byte).
    DWORD ReadCount();

    // Writes the object whole after its class (new, or a reference to one written before).
    void WriteObject(const CObject* pOb);
    // Reads one object that must be of the expected class (or derived from it); never null.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // Reads one object of exactly the class of into, into it (what its Serialize reads replaces
    // what it held): for objects read only to be passed over, without making one for each.
    void ReadObjectInto(CObject& into);
    void WriteClass(const CRuntimeClass* pClassRef);
    const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema = nullptr);

    // Bytes that can still be read (buffered plus what the file holds past its position).
    unsigned long long BytesLeft() const;

    // The schema number of the object being read, as the class library offers it.
    UINT GetObjectSchema() {
        const UINT s = m_nObjectSchema;
        m_nObjectSchema = static_cast<UINT>(-1);
        return s;
    }

    [[noreturn]] void Fail(int cause) const;

private:
    // Gives the object being read its number and reads it with its Serialize.
    void ReadObjectBody(CObject& obj, UINT schema);
    void FillBuffer(UINT nNeeded);
    void StoreRaw(const void* p, UINT n);
    // Counts bytes read from the file off what BytesLeft knows is left in it.
    void CountRead(UINT got);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<unsigned char> m_buf;
    std::size_t m_pos = 0;  // next byte to read, or bytes written, in m_buf
    std::size_t m_end = 0;  // bytes held in m_buf when loading
    bool m_closed = false;
    // What the file held past its position when BytesLeft first asked, less what has been read
    // from it since.
    mutable unsigned long long m_fileLeft = 0;
    mutable bool m_fileLeftKnown = false;

    // Classes and objects share one numbering from 1. The classes written so far, in order: a
    // handful, looked up by address equality alone, so that the work of a save never depends on
    // where the allocator put anything.
    DWORD m_nMapCount = 1;
    std::vector<std::pair<const CRuntimeClass*, DWORD>> m_storeClasses;
    // The classes read, by number, in the order read (the objects' numbers are only counted:
    // a reference to an object is refused).
    std::vector<std::pair<DWORD, const CRuntimeClass*>> m_loadClasses;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
};
