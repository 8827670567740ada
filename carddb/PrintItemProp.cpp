#include "PrintItemProp.h"

#include "JsonPersistence.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CPrintItemProp, CObject, 1)

void CPrintItemProp::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(700) << Name << FirstStr << EndStr;
        ar << static_cast<LONG>(IsItem) << static_cast<LONG>(IsLine) << static_cast<LONG>(Width)
           << static_cast<LONG>(Align) << static_cast<LONG>(IsEnter) << static_cast<LONG>(IsVert)
           << static_cast<LONG>(CharSpace) << static_cast<DWORD>(Options);
        return;
    }
    const LONG version = ReadLong(ar);
    ar >> Name >> FirstStr >> EndStr;
    IsItem = ReadLong(ar);
    IsLine = ReadLong(ar);
    Width = ReadLong(ar);
    Align = ReadLong(ar);
    if (version >= 600) IsEnter = ReadLong(ar);
    if (version >= 700) {
        IsVert = ReadLong(ar);
        CharSpace = ReadLong(ar);
        Options = static_cast<UINT>(ReadLong(ar));
    }
}

Json::Value CPrintItemProp::ToJson() const {
    Json::Value obj(Json::objectValue);
    obj["Name"] = JsonText(Name);
    obj["FirstStr"] = JsonText(FirstStr);
    obj["EndStr"] = JsonText(EndStr);
    obj["IsItem"] = IsItem;
    obj["IsLine"] = IsLine;
    obj["Width"] = Width;
    obj["Align"] = Align;
    obj["IsEnter"] = IsEnter;
    obj["IsVert"] = IsVert;
    obj["CharSpace"] = CharSpace;
    obj["Options"] = Options;
    return obj;
}

void CPrintItemProp::FromJson(const Json::Value& obj) {
    Name = JsonGetText(obj, "Name");
    FirstStr = JsonGetText(obj, "FirstStr");
    EndStr = JsonGetText(obj, "EndStr");
    IsItem = JsonGetInt(obj, "IsItem");
    IsLine = JsonGetInt(obj, "IsLine");
    Width = JsonGetInt(obj, "Width");
    Align = JsonGetInt(obj, "Align");
    IsEnter = JsonGetInt(obj, "IsEnter");
    IsVert = JsonGetInt(obj, "IsVert");
    CharSpace = JsonGetInt(obj, "CharSpace");
    Options = JsonGetUInt(obj, "Options");
}
