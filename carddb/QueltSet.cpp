#include "QueltSet.h"

#include "JsonPersistence.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CQueltSet, CObject, 1)

void CQueltSet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(600) << Name << static_cast<LONG>(Options);
        WriteReserveBlock(ar);
        return;
    }
    ReadWord(ar);  // the version: every stored version has this form
    ar >> Name;
    Options = ReadLong(ar);
    ReadReserveBlock(ar);
}

Json::Value CQueltSet::ToJson() const {
    Json::Value obj(Json::objectValue);
    obj["Name"] = JsonText(Name);
    obj["Options"] = Options;
    return obj;
}

void CQueltSet::FromJson(const Json::Value& obj) {
    Name = JsonGetText(obj, "Name");
    Options = JsonGetInt(obj, "Options");
}
