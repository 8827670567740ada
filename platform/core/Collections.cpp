/*
 * Stores and loads the serialisable collections and raises the index error that every checked
 * collection access uses. Storing writes a count and then each element. Loading reads the count,
 * builds the new elements in a local container, and only then puts them in place. If any read
 * throws, the collection keeps its old contents. Object arrays and lists load only through
 * SerializeElements, which names the class each element must have.
 */
#include "Collections.h"

#include <memory>
#include <string>

#include "Archive.h"

namespace collections_detail {
// The upper bound shown is the size, which no index may reach: index 5 on a three-element array
// reads "index 5 outside 0..3".
void IndexError(int index, int size) {
    throw std::out_of_range("index " + std::to_string(index) + " outside 0.." + std::to_string(size));
}
}  // namespace collections_detail

IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CObList, CObject, 0)

void CStringArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetSize()));
        for (const CString& s : m_v) ar << s;
        return;
    }
    const DWORD n = ar.ReadCount();
    std::vector<CString> read;
    // The strings are read into a local vector and swapped in at the end, so an exception from ar
    // >> s leaves m_v as it was.
    read.reserve(n);
    for (DWORD i = 0; i < n; ++i) {
        CString s;
        ar >> s;
        read.push_back(s);
    }
    m_v.swap(read);
}

void CDWordArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetSize()));
        for (DWORD d : m_v) ar << d;
        return;
    }
    const DWORD n = ar.ReadCount();
    // Each DWORD takes four bytes, so a count the remaining bytes cannot hold fails as end of file
    // before anything is allocated. The product is taken in 64 bits so it cannot wrap: 0x40000001
    // * 4 would be 4 in 32 bits.
    if (static_cast<unsigned long long>(n) * 4 > ar.BytesLeft()) ar.Fail(CArchiveException::endOfFile);
    std::vector<DWORD> read(n);
    for (DWORD i = 0; i < n; ++i) ar >> read[i];
    m_v.swap(read);
}

namespace {
// Reads n objects of the expected class; deletes them all when one fails.
template <class Sink>
void ReadObjects(CArchive& ar, const CRuntimeClass* expected, Sink sink) {
    const DWORD n = ar.ReadCount();
    std::vector<std::unique_ptr<CObject>> read;
    read.reserve(n);
    // Each object is held by a unique_ptr as soon as it is read. If a later ReadObject throws, the
    // vector's destruction deletes all the earlier ones.
    for (DWORD i = 0; i < n; ++i) read.emplace_back(ar.ReadObject(expected));
    // Ownership passes to the sink only after all n objects were read.
    for (auto& p : read) sink(p.release());
}
}  // namespace

void CObArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetSize()));
        for (CObject* p : m_v) ar.WriteObject(p);
        return;
    }
    // Without a known element class nothing can be trusted: callers use SerializeElements.
    ar.Fail(CArchiveException::badClass);
}

void CObArray::SerializeElements(CArchive& ar, const CRuntimeClass* expected) {
    if (ar.IsStoring()) {
        Serialize(ar);
        return;
    }
    // As the class library does, the stored elements replace the array's contents.
    std::vector<CObject*> read;
    ReadObjects(ar, expected, [&](CObject* p) { read.push_back(p); });
    // The pointers held before are dropped without being deleted, since the array does not own
    // them.
    m_v.swap(read);
}

void CObList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetCount()));
        for (POSITION pos = GetHeadPosition(); pos;) ar.WriteObject(GetNext(pos));
        return;
    }
    ar.Fail(CArchiveException::badClass);
}

void CObList::SerializeElements(CArchive& ar, const CRuntimeClass* expected) {
    if (ar.IsStoring()) {
        Serialize(ar);
        return;
    }
    // Each object read is appended with AddTail, in stored order, once all of them have been read.
    ReadObjects(ar, expected, [&](CObject* p) { AddTail(p); });
}
