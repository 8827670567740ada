#pragma once
// The JSON side of the settings records. They are written member by member with
// CJsonTextWriter and read from a CJsonTree; whole documents of other kinds go through JsonCpp.
//
// Texts are UTF-8 in JSON and code page 932 in the records: converted when written and when
// read (JsonToText). Every getter checks the member's type: a missing member, or one of another
// type, reads as 0 or an empty text. Numbers are read in either sign: an int member accepts an
// unsigned value up to 0xFFFFFFFF and an unsigned member a negative one, both taken as their
// 32-bit pattern.
#include <json/json.h>

#include <string>

#include "Archive.h"
#include "CString.h"
#include "Collections.h"
#include "FontFace.h"
#include "Geometry.h"
#include "JsonTextWriter.h"
#include "JsonTree.h"
#include "OwningArray.h"

// ---- Single values.
CString JsonToText(const JsonNode& v);
int JsonToInt(const JsonNode& v);
UINT JsonToUInt(const JsonNode& v);
double JsonToDouble(const JsonNode& v);

// ---- Members of an object (a value that is no object has no members).
inline JsonNode JsonMember(const JsonNode& obj, const char* key) { return obj.Member(key); }
inline int JsonGetInt(const JsonNode& obj, const char* key) { return JsonToInt(obj.Member(key)); }
inline UINT JsonGetUInt(const JsonNode& obj, const char* key) {
    return JsonToUInt(obj.Member(key));
}
inline double JsonGetDouble(const JsonNode& obj, const char* key) {
    return JsonToDouble(obj.Member(key));
}
inline CString JsonGetText(const JsonNode& obj, const char* key) {
    return JsonToText(obj.Member(key));
}
// The member when it is an array, else a value without elements.
JsonNode JsonGetArray(const JsonNode& obj, const char* key);

// ---- Objects and lists (written with CJsonTextWriter's Rect, Font, StringArray, UIntArray).
// The four members; a missing one reads as 0.
void JsonToRect(const JsonNode& obj, RECT& r);
// FaceName (cut to 31 bytes), Height, Weight, Italic, Underline and CharSet; a missing one is 0.
void JsonToFont(const JsonNode& obj, FontDescription& font);
void JsonToStringArray(const JsonNode& array, CStringArray& list);
void JsonToUIntArray(const JsonNode& array, CUIntArray& list);

// ---- Lists of records (each record with its own WriteJson and FromJson).
// An array of the records' objects.
template <class List>
void WriteJsonRecords(CJsonTextWriter& w, const List& list) {
    w.BeginArray();
    for (const auto& record : list) record->WriteJson(w);
    w.EndArray();
}
// The records read from an array replace the list's.
template <class T>
void JsonToRecords(const JsonNode& array, OwningArray<T>& list) {
    OwningArray<T> read;
    read.Reserve(static_cast<int>(array.Size()));
    for (const JsonNode element : array) {
        auto record = std::make_unique<T>();
        record->FromJson(element);
        read.Add(std::move(record));
    }
    list = std::move(read);
}

// ---- Documents.
// The styled text of a value (UTF-8).
std::string JsonToStyledString(const Json::Value& value);
// Parses a text without any message; FALSE when it is no JSON text.
bool JsonParse(const std::string& text, Json::Value& value);
// The same, giving on failure the reason (UTF-8, see JsonParseReason.h) and the line and column
// of the text where the fault is, "配列の要素の後に「,」か「]」がありません（1行目、30桁目）".
bool JsonParse(const std::string& text, Json::Value& value, std::string& reason);
// Writes the styled text as the raw content of the archive.
void JsonWriteText(const Json::Value& value, CArchive& ar);
// Reads exactly length bytes and parses them. A shorter file gives 0 without a message; a text
// that does not parse shows "JSON解析失敗" and gives 0. The value is changed only on success.
BOOL JsonReadText(Json::Value& value, CArchive& ar, ULONGLONG length);
// Storing: JsonWriteText, result 1; loading: JsonReadText over the rest of the archive's file.
BOOL JsonSerialize(Json::Value& value, CArchive& ar);
// Reads a whole file: 0 for an empty file; a file that cannot be opened throws CFileException.
BOOL JsonLoadFile(Json::Value& value, LPCTSTR path);
