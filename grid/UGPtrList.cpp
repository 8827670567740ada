/*
 * Keeps pointers in a growable array of entries whose index serves as their handle; Add fills the
 * lowest free entry and PointerAt reads a used one.
 */
#include "UGPtrList.h"

#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CUGPtrList, CObject)

CUGPtrList::~CUGPtrList() { RemoveAll(); }

int CUGPtrList::Add(void* pointer, int value, const void* extra) {
    // Grows only when every entry is in use; the old entries are copied to the same indexes and
    // the new ones are marked free.
    if (m_used >= m_capacity) {
        auto* grown = new (std::nothrow) Entry[static_cast<size_t>(m_capacity) + 10];
        if (!grown) return -1;
        if (m_capacity) std::memcpy(grown, m_entries, sizeof(Entry) * static_cast<size_t>(m_capacity));
        for (int i = m_capacity; i < m_capacity + 10; ++i) grown[i].used = 0;
        delete[] m_entries;
        m_entries = grown;
        m_capacity += 10;
    }
    // After a growth, the first free entry is the first new one, at the old capacity.
    for (int i = 0; i < m_capacity; ++i) {
        Entry& e = m_entries[i];
        if (e.used) continue;
        e.used = 1;
        e.pointer = pointer;
        e.value = value;
        if (extra) std::memcpy(e.extra, extra, sizeof e.extra);
        ++m_used;
        return i;
    }
    return -1;
}

void* CUGPtrList::PointerAt(int index) const {
    if (index < 0 || index >= m_capacity || !m_entries[index].used) return nullptr;
    return m_entries[index].pointer;
}

int CUGPtrList::RemoveAll() {
    // Indexes handed out before this call are no longer valid, and the next Add starts again at 0.
    delete[] m_entries;
    m_entries = nullptr;
    m_capacity = 0;
    m_used = 0;
    return 0;
}
