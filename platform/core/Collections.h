/*
 * Wraps the class library's collection API around std::vector and a hand-made linked list. CArray
 * sends every indexed access through Check, which throws through collections_detail::IndexError.
 * Growing calls (SetSize, SetAtGrow, InsertAt past the end) fill new slots with value-initialised
 * elements. CList keeps m_head, m_tail and m_count in step through InsertFirst, InsertBefore,
 * InsertAfter and Unlink, and a POSITION is simply a node's address cast. The typed pointer
 * wrappers only cast elements on their way in and out of the base class.
 */
#pragma once
// The class library's collections as the program uses them: arrays by value and by pointer,
// doubly linked lists with POSITION, and the typed pointer wrappers. Indices are checked: an
// index out of range throws std::out_of_range instead of corrupting memory.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "CString.h"
#include "Object.h"
#include "WinTypes.h"

class CArchive;

namespace collections_detail {
// Being noreturn lets Check and the insert methods go on as if the index were valid, because the
// call never comes back.
[[noreturn]] void IndexError(int index, int size);
}

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(CArray&&) noexcept = default;

    int GetSize() const { return static_cast<int>(m_v.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_v.empty(); }
    // New elements are value-initialised (zero for numbers and pointers, empty for texts).
    void SetSize(int nNewSize, int /*nGrowBy*/ = -1) {
        if (nNewSize < 0) nNewSize = 0;
        m_v.resize(static_cast<std::size_t>(nNewSize));
    }
    void RemoveAll() { m_v.clear(); }
    void FreeExtra() { m_v.shrink_to_fit(); }

    // GetAt returns a copy. ElementAt and operator[] return references that any call which grows
    // the vector (Add, SetSize, SetAtGrow, InsertAt) may leave dangling.
    TYPE GetAt(int i) const { return m_v[Check(i)]; }
    void SetAt(int i, ARG_TYPE v) { m_v[Check(i)] = v; }
    TYPE& ElementAt(int i) { return m_v[Check(i)]; }
    const TYPE& ElementAt(int i) const { return m_v[Check(i)]; }
    TYPE& operator[](int i) { return m_v[Check(i)]; }
    const TYPE& operator[](int i) const { return m_v[Check(i)]; }
    TYPE* GetData() { return m_v.data(); }
    const TYPE* GetData() const { return m_v.data(); }

    int Add(ARG_TYPE v) {
        m_v.push_back(v);
        // Returns the new element's index, which is the old size.
        return GetSize() - 1;
    }
    int Append(const CArray& src) {
        const int old = GetSize();
        m_v.insert(m_v.end(), src.m_v.begin(), src.m_v.end());
        // Returns the index of the first appended element, that is, the size before appending.
        return old;
    }
    void Copy(const CArray& src) {
        if (this != &src) m_v = src.m_v;
    }
    // The array grows to i + 1 when needed. For example, SetAtGrow(5, v) on a size-2 array makes
    // the size 6, value-initialises slots 2 to 4 and puts v in slot 5.
    void SetAtGrow(int i, ARG_TYPE v) {
        if (i < 0) collections_detail::IndexError(i, GetSize());
        if (i >= GetSize()) SetSize(i + 1);
        m_v[i] = v;
    }
    // Inserting at or past the end grows the array, as the class library does.
    void InsertAt(int i, ARG_TYPE v, int nCount = 1) {
        if (i < 0 || nCount < 0) collections_detail::IndexError(i, GetSize());
        if (nCount == 0) return;
        if (i >= GetSize()) {
            // Past the end, the gap is value-initialised and the new tail filled with v. On size
            // 2, InsertAt(4, v, 3) gives size 7, with slots 2 and 3 empty and slots 4 to 6 holding
            // v.
            SetSize(i + nCount);
            std::fill(m_v.begin() + i, m_v.end(), TYPE(v));
        } else {
            // v is copied first because it may refer to an element of this array, which the insert
            // can move or reallocate.
            TYPE copy(v);
            m_v.insert(m_v.begin() + i, static_cast<std::size_t>(nCount), copy);
        }
    }
    void InsertAt(int nStartIndex, const CArray* src) {
        if (nStartIndex < 0) collections_detail::IndexError(nStartIndex, GetSize());
        if (!src || src->IsEmpty()) return;
        // A start past the end pads the array with value-initialised elements up to it.
        if (nStartIndex > GetSize()) SetSize(nStartIndex);
        // src is copied first because it may be this array, whose storage the insert reallocates.
        std::vector<TYPE> copy = src->m_v;
        m_v.insert(m_v.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(int i, int nCount = 1) {
        // The whole range must lie inside the array. On size 5, RemoveAt(3, 2) removes the last
        // two elements, while RemoveAt(3, 3) throws.
        if (i < 0 || nCount < 0 || i + nCount > GetSize()) collections_detail::IndexError(i, GetSize());
        m_v.erase(m_v.begin() + i, m_v.begin() + i + nCount);
    }

    // Our own additions for the standard library's algorithms.
    typename std::vector<TYPE>::iterator begin() { return m_v.begin(); }
    typename std::vector<TYPE>::iterator end() { return m_v.end(); }
    typename std::vector<TYPE>::const_iterator begin() const { return m_v.begin(); }
    typename std::vector<TYPE>::const_iterator end() const { return m_v.end(); }
    void Reserve(int n) { m_v.reserve(static_cast<std::size_t>(n)); }
    // Vector() gives direct access to the storage, with no index checks.
    std::vector<TYPE>& Vector() { return m_v; }
    const std::vector<TYPE>& Vector() const { return m_v; }

protected:
    // Every index operator and accessor goes through this check, so an index outside 0..size-1
    // throws std::out_of_range.
    std::size_t Check(int i) const {
        if (i < 0 || i >= GetSize()) collections_detail::IndexError(i, GetSize());
        return static_cast<std::size_t>(i);
    }
    std::vector<TYPE> m_v;
};

class CStringArray : public CArray<CString, const CString&> {
    DECLARE_SERIAL(CStringArray)
public:
    void Serialize(CArchive& ar) override;
};

class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CPtrArray : public CArray<void*, void*> {};

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)
public:
    void Serialize(CArchive& ar) override;
};

// An array of object pointers. It does not own them: its users delete what they put in.
class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
public:
    void Serialize(CArchive& ar) override;
    // Reads a stored array accepting only objects of the given class (see CArchive::ReadObject);
    // on failure the objects read so far are deleted and the array is left as it was.
    void SerializeElements(CArchive& ar, const CRuntimeClass* expected);
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    // Elements are stored as the base class's pointer type and cast to TYPE on the way out.
    TYPE GetAt(int i) const { return static_cast<TYPE>(BASE_CLASS::GetAt(i)); }
    TYPE& ElementAt(int i) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(i)); }
    void SetAt(int i, TYPE p) { BASE_CLASS::SetAt(i, p); }
    int Add(TYPE p) { return BASE_CLASS::Add(p); }
    void InsertAt(int i, TYPE p, int n = 1) { BASE_CLASS::InsertAt(i, p, n); }
    void SetAtGrow(int i, TYPE p) { BASE_CLASS::SetAtGrow(i, p); }
    // The const form returns the pointer by value, and the non-const form returns a reference to
    // the stored slot.
    TYPE operator[](int i) const { return GetAt(i); }
    TYPE& operator[](int i) { return ElementAt(i); }
};

// Doubly linked list with POSITION handles; positions stay valid until their node is removed.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    // Each node is allocated with new on insertion and deleted in Unlink or RemoveAll.
    struct Node {
        Node* next;
        Node* prev;
        TYPE data;
    };
    // A POSITION is the node's address, and a null POSITION means "none" or "past the end".
    static Node* N(POSITION p) { return reinterpret_cast<Node*>(p); }
    static POSITION P(Node* n) { return reinterpret_cast<POSITION>(n); }

public:
    CList() = default;
    // Copying appends a copy of each element of o in order. Nodes are never shared.
    CList(const CList& o) { AddTail(&o); }
    CList& operator=(const CList& o) {
        if (this != &o) {
            RemoveAll();
            AddTail(&o);
        }
        return *this;
    }
    // Deletes the nodes but not what pointer elements point to.
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    // Need turns an empty list into an out_of_range exception rather than a null dereference.
    TYPE& GetHead() { return Need(m_head)->data; }
    const TYPE& GetHead() const { return Need(m_head)->data; }
    TYPE& GetTail() { return Need(m_tail)->data; }
    const TYPE& GetTail() const { return Need(m_tail)->data; }

    TYPE RemoveHead() {
        Node* n = Need(m_head);
        // The value is copied out before Unlink deletes the node.
        TYPE v = n->data;
        Unlink(n);
        return v;
    }
    TYPE RemoveTail() {
        Node* n = Need(m_tail);
        TYPE v = n->data;
        Unlink(n);
        return v;
    }
    // With an empty list, a null head makes InsertBefore fall through to InsertFirst. AddTail
    // works the same way with the tail.
    POSITION AddHead(ARG_TYPE v) { return InsertBefore(P(m_head), v); }
    POSITION AddTail(ARG_TYPE v) { return InsertAfter(P(m_tail), v); }
    void AddTail(const CList* o) {
        for (Node* n = o->m_head; n; n = n->next) AddTail(n->data);
    }
    void AddHead(const CList* o) {
        // Walks o from its tail, adding each element at the head, so o's order is kept. With o =
        // [a, b] and this = [x], the result is [a, b, x].
        for (Node* n = o->m_tail; n; n = n->prev) AddHead(n->data);
    }
    void RemoveAll() {
        for (Node* n = m_head; n;) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    POSITION GetHeadPosition() const { return P(m_head); }
    POSITION GetTailPosition() const { return P(m_tail); }
    // Returns the element at pos and moves pos to the next node, which is null after the tail. A
    // loop runs while pos is non-null.
    TYPE& GetNext(POSITION& pos) {
        Node* n = Need(N(pos));
        pos = P(n->next);
        return n->data;
    }
    const TYPE& GetNext(POSITION& pos) const {
        Node* n = Need(N(pos));
        pos = P(n->next);
        return n->data;
    }
    TYPE& GetPrev(POSITION& pos) {
        Node* n = Need(N(pos));
        pos = P(n->prev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& pos) const {
        Node* n = Need(N(pos));
        pos = P(n->prev);
        return n->data;
    }
    TYPE& GetAt(POSITION pos) { return Need(N(pos))->data; }
    const TYPE& GetAt(POSITION pos) const { return Need(N(pos))->data; }
    void SetAt(POSITION pos, ARG_TYPE v) { Need(N(pos))->data = v; }
    void RemoveAt(POSITION pos) { Unlink(Need(N(pos))); }

    // A null pos inserts before the head, or creates the only node when the list is empty.
    POSITION InsertBefore(POSITION pos, ARG_TYPE v) {
        Node* at = N(pos);
        if (!at) {
            if (m_head) at = m_head;
            else return InsertFirst(v);
        }
        // The new node takes at's place: its next is at and its prev is at's old prev. When at was
        // the head, the new node becomes the head.
        Node* n = new Node{at, at->prev, v};
        if (at->prev) at->prev->next = n;
        else m_head = n;
        at->prev = n;
        ++m_count;
        return P(n);
    }
    // A null pos inserts after the tail, or creates the only node when the list is empty.
    POSITION InsertAfter(POSITION pos, ARG_TYPE v) {
        Node* at = N(pos);
        if (!at) {
            if (m_tail) at = m_tail;
            else return InsertFirst(v);
        }
        Node* n = new Node{at->next, at, v};
        if (at->next) at->next->prev = n;
        else m_tail = n;
        at->next = n;
        ++m_count;
        return P(n);
    }

    // Compares with TYPE's operator==. When startAfter is given, the search begins at the node
    // after it.
    POSITION Find(ARG_TYPE v, POSITION startAfter = nullptr) const {
        Node* n = startAfter ? N(startAfter)->next : m_head;
        for (; n; n = n->next)
            if (n->data == v) return P(n);
        return nullptr;
    }
    // Walks from the head, so the cost grows with the index. An index outside 0..count-1 gives
    // null instead of throwing.
    POSITION FindIndex(int index) const {
        if (index < 0 || index >= m_count) return nullptr;
        Node* n = m_head;
        while (index-- > 0) n = n->next;
        return P(n);
    }

private:
    static Node* Need(Node* n) {
        if (!n) throw std::out_of_range("list position is empty");
        return n;
    }
    // Called only when the list is empty, so head, tail and count are simply set.
    POSITION InsertFirst(ARG_TYPE v) {
        Node* n = new Node{nullptr, nullptr, v};
        m_head = m_tail = n;
        m_count = 1;
        return P(n);
    }
    // Links the neighbours (or head and tail) around n before deleting it. Positions of all other
    // nodes stay valid.
    void Unlink(Node* n) {
        if (n->prev) n->prev->next = n->next;
        else m_head = n->next;
        if (n->next) n->next->prev = n->prev;
        else m_tail = n->prev;
        delete n;
        --m_count;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};

class CPtrList : public CList<void*, void*> {};
class CStringList : public CList<CString, const CString&> {};

// A list of object pointers. It does not own them.
class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
public:
    void Serialize(CArchive& ar) override;
    // As CObArray::SerializeElements.
    void SerializeElements(CArchive& ar, const CRuntimeClass* expected);
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    // Only reading and removing are typed. Adding still goes through the base class, which takes
    // the base pointer type.
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    TYPE GetNext(POSITION& pos) const { return static_cast<TYPE>(const_cast<TypedList*>(this)->BASE_CLASS::GetNext(pos)); }
    TYPE GetPrev(POSITION& pos) const { return static_cast<TYPE>(const_cast<TypedList*>(this)->BASE_CLASS::GetPrev(pos)); }
    TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(const_cast<TypedList*>(this)->BASE_CLASS::GetAt(pos)); }

private:
    using TypedList = CTypedPtrList<BASE_CLASS, TYPE>;
};
