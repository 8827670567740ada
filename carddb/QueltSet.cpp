/*
 * Stores a set's name and option word in the archive after a version WORD and before a reserve
 * block, and mirrors the two as a JSON object.
 */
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

void CQueltSet::WriteJson(CJsonTextWriter& w) const {
    w.BeginObject();
    w.Member("Name", Name);
    w.Member("Options", Options);
    w.EndObject();
}

// Reads the object it is given, not a "QueltSet" member; the derived sets pass that member in.
void CQueltSet::FromJson(const JsonNode& obj) {
    Name = JsonGetText(obj, "Name");
    Options = JsonGetInt(obj, "Options");
}
