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

void CQueltSelectSet::WriteJson(CJsonTextWriter& w) const {
    w.BeginObject();
    w.Key("Select");
    w.BeginArray();
    for (const auto& select : Select) select->WriteJson(w);
    w.EndArray();
    w.Key("QueltSet");
    CQueltSet::WriteJson(w);
    w.EndObject();
}

void CQueltSelectSet::FromJson(const JsonNode& obj) {
    CQueltSet::FromJson(JsonMember(obj, "QueltSet"));
    const JsonNode list = JsonGetArray(obj, "Select");
    OwningArray<CQueltSelect> read;
    read.Reserve(static_cast<int>(list.Size()));
    for (const JsonNode element : list) {
        auto select = std::make_unique<CQueltSelect>();
        select->FromJson(element);
        read.Add(std::move(select));
    }
    Select = std::move(read);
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

void CQueltSelectSet::OnItemInserted(int item) {
    for (const auto& select : Select) select->OnItemInserted(item);
}

void CQueltSelectSet::OnItemsSwapped(int a, int b) {
    for (const auto& select : Select) select->OnItemsSwapped(a, b);
}
