/*
 * Reads and writes the settings of one printed item in two forms: an archive record led by a
 * version number, and a JSON object with one member per field. Storing always writes version 700
 * and every field. Loading reads only the fields that the record's version carries, so older
 * records leave IsEnter, IsVert, CharSpace and Options as the object already held them.
 */
#include "PrintItemProp.h"

#include "JsonPersistence.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CPrintItemProp, CObject, 1)

void CPrintItemProp::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The version goes first, and the reading branch tests it against 600 and 700 to know
        // which trailing fields follow.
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
    // Example: a version 600 record sets IsEnter but leaves IsVert, CharSpace and Options
    // untouched.
    if (version >= 600) IsEnter = ReadLong(ar);
    if (version >= 700) {
        IsVert = ReadLong(ar);
        CharSpace = ReadLong(ar);
        Options = static_cast<UINT>(ReadLong(ar));
    }
}

void CPrintItemProp::WriteJson(CJsonTextWriter& w) const {
    w.BeginObject();
    w.Member("Name", Name);
    w.Member("FirstStr", FirstStr);
    w.Member("EndStr", EndStr);
    w.Member("IsItem", IsItem);
    w.Member("IsLine", IsLine);
    w.Member("Width", Width);
    w.Member("Align", Align);
    w.Member("IsEnter", IsEnter);
    w.Member("IsVert", IsVert);
    w.Member("CharSpace", CharSpace);
    w.Member("Options", Options);
    w.EndObject();
}

// Unlike the archive reader, this assigns every field, so a missing member overwrites a
// constructor default; IsItem and IsEnter then become 0 rather than 1.
void CPrintItemProp::FromJson(const JsonNode& obj) {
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
