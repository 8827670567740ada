#include "QueltSortArray.h"

#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CQueltSortArray, CObject, 1)

namespace {
// A key's record: version, three ints and the reserve block.
constexpr unsigned kKeyBytes = 2 + 3 * 4 + 5 * 4 + 5;
}  // namespace

void CQueltSortArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(600) << static_cast<LONG>(m_keys.GetSize());
        for (const auto& key : m_keys) key->Serialize(ar);
        WriteReserveBlock(ar);
        return;
    }
    ReadWord(ar);  // the version: every stored version has this form
    const int n = ReadIntCount(ar, kKeyBytes);
    OwningArray<CQueltSort> keys;
    keys.Reserve(n);
    for (int i = 0; i < n; ++i) {
        auto key = std::make_unique<CQueltSort>();
        key->Serialize(ar);
        keys.Add(std::move(key));
    }
    ReadReserveBlock(ar);
    m_keys = std::move(keys);
}
