/*
 * Stores one sort key as a version WORD, three LONGs and a reserve block, mirrors it in JSON, and
 * keeps SortItem in step when items are deleted, inserted or swapped.
 */
#include "QueltSort.h"

#include "JsonPersistence.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CQueltSort, CObject, 1)

void CQueltSort::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(600) << static_cast<LONG>(SortItem) << static_cast<LONG>(SortMode)
           << static_cast<LONG>(Options);
        WriteReserveBlock(ar);
        return;
    }
    ReadWord(ar);  // the version: every stored version has this form
    // The values go to locals first, so the key's fields change only after the reserve block has
    // also been read.
    const int item = ReadLong(ar);
    const int mode = ReadLong(ar);
    const int options = ReadLong(ar);
    ReadReserveBlock(ar);
    SortItem = item;
    SortMode = mode;
    Options = options;
}

void CQueltSort::WriteJson(CJsonTextWriter& w) const {
    w.BeginObject();
    w.Member("SortItem", SortItem);
    w.Member("SortMode", SortMode);
    w.Member("Options", Options);
    w.EndObject();
}

void CQueltSort::FromJson(const JsonNode& obj) {
    SortItem = JsonGetInt(obj, "SortItem");
    SortMode = JsonGetInt(obj, "SortMode");
    Options = JsonGetInt(obj, "Options");
}

BOOL CQueltSort::OnItemDeleted(int item) {
    // Deleting the key's own item leaves SortItem unchanged, and the caller removes the key.
    // SortItem 4 with item 2 deleted becomes 3.
    if (SortItem == item) return TRUE;
    if (SortItem > item) --SortItem;
    return FALSE;
}

void CQueltSort::OnItemInserted(int item) {
    if (SortItem >= item) ++SortItem;
}

void CQueltSort::OnItemsSwapped(int a, int b) {
    if (SortItem == a)
        SortItem = b;
    else if (SortItem == b)
        SortItem = a;
}
