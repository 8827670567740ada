#include "QueltSelectSet.h"

#include "JsonPersistence.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CQueltSelectSet, CQueltSet, 1)

void CQueltSelectSet::Serialize(CArchive& ar) {
    CQueltSet::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(600);
        WriteReserveBlock(ar);
    } else {
        ReadLong(ar);  // the version: every stored version has this form
        ReadReserveBlock(ar);
    }
    Select.SerializeObjects(ar, RUNTIME_CLASS(CQueltSelect));
}

void CQueltSelectSet::FromJson(const JsonNode& obj) {
    CQueltSet::FromJson(JsonMember(obj, "QueltSet"));
    JsonToRecords(JsonGetArray(obj, "Select"), Select);
}

BOOL CQueltSelectSet::OnItemDeleted(int item) {
    for (int i = 0; i < Select.GetSize();) {
        CQueltSelect* select = Select[i];
        // A condition without items (inverting the filter, hiding marked cards) names no item
        // and so cannot lose one: it stays.
        const bool hadItems = !select->Items.IsEmpty();
        if (select->OnItemDeleted(item) && hadItems) {
            Select.RemoveAt(i);
        } else {
            ++i;
        }
    }
    return FALSE;
}
