#pragma once
// The sort keys of a sort set or of the card data: an array that owns its keys.
#include "Object.h"
#include "OwningArray.h"
#include "QueltSort.h"

class CQueltSortArray : public CObject {
    DECLARE_SERIAL(CQueltSortArray)
public:
    CQueltSortArray() = default;
    CQueltSortArray(const CQueltSortArray&) = default;
    CQueltSortArray& operator=(const CQueltSortArray&) = default;
    CQueltSortArray(CQueltSortArray&&) noexcept = default;
    CQueltSortArray& operator=(CQueltSortArray&&) noexcept = default;

    // Version, an int count, each key's own record without class information, a reserve block.
    void Serialize(CArchive& ar) override;

    int GetSize() const { return m_keys.GetSize(); }
    BOOL IsEmpty() const { return m_keys.IsEmpty(); }
    CQueltSort* GetAt(int i) const { return m_keys.GetAt(i); }
    CQueltSort* operator[](int i) const { return m_keys.GetAt(i); }
    // The array takes ownership of the key.
    int Add(CQueltSort* key) { return m_keys.Add(key); }
    void RemoveAt(int i) { m_keys.RemoveAt(i); }
    void RemoveAll() { m_keys.RemoveAll(); }
    auto begin() const { return m_keys.begin(); }
    auto end() const { return m_keys.end(); }

private:
    OwningArray<CQueltSort> m_keys;
};
