/*
 * Adds a sort key array to the common set part: in the archive it follows the base record, a
 * version WORD and a reserve block, and in JSON it sits under "Sort" beside "QueltSet".
 */
#include "QueltSortSet.h"

#include "JsonPersistence.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CQueltSortSet, CQueltSet, 1)

void CQueltSortSet::Serialize(CArchive& ar) {
    CQueltSet::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(600);
        WriteReserveBlock(ar);
    } else {
        ReadWord(ar);  // the version: every stored version has this form
        ReadReserveBlock(ar);
    }
    Sort.Serialize(ar);
}

void CQueltSortSet::FromJson(const JsonNode& obj) {
    CQueltSet::FromJson(JsonMember(obj, "QueltSet"));
    CQueltSortArray keys;
    for (const JsonNode element : JsonGetArray(obj, "Sort")) {
        auto key = std::make_unique<CQueltSort>();
        key->FromJson(element);
        keys.Add(key.release());
    }
    Sort = std::move(keys);
}

BOOL CQueltSortSet::OnItemDeleted(int item) {
    // i advances only when the key stays, since RemoveAt moves the next key into slot i. A set
    // with no keys left, or with none to begin with, returns TRUE.
    for (int i = 0; i < Sort.GetSize();) {
        if (Sort[i]->OnItemDeleted(item)) {
            Sort.RemoveAt(i);
        } else {
            ++i;
        }
    }
    return Sort.IsEmpty();
}
