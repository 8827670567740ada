#pragma once
// CUGPtrList: an indexed list of pointers that it does not own. An entry keeps its index while
// it is used; the list grows by ten entries at a time.
#include "Object.h"

class CUGPtrList : public CObject {
    DECLARE_DYNAMIC(CUGPtrList)
public:
    CUGPtrList() = default;
    ~CUGPtrList() override;
    CUGPtrList(const CUGPtrList&) = delete;
    CUGPtrList& operator=(const CUGPtrList&) = delete;

    // Stores the pointer with its value word and 16 bytes of extra data (none: left as they
    // are); the entry's index, or -1 when the list cannot grow.
    int Add(void* pointer, int value = 0, const void* extra = nullptr);
    // The pointer of a used entry; null for an index outside the list or a free entry.
    void* PointerAt(int index) const;
    // Frees the entries; 0.
    int RemoveAll();
    int UsedCount() const { return m_used; }
    int Capacity() const { return m_capacity; }

private:
    struct Entry {
        int used;
        void* pointer;
        int value;
        unsigned char extra[16];
    };
    Entry* m_entries = nullptr;
    int m_capacity = 0;
    int m_used = 0;
};
