#pragma once
// The JSON side of the settings records, over JsonCpp.
//
// A Json::Value here always holds UTF-8: texts are converted from code page 932 when they are
// put in (JsonText) and back when they are taken out (JsonToText). Every getter checks the
// member's type: a missing member, or one of another type, reads as 0 or an empty text and never
// throws (JsonCpp's own accessors throw on many type mismatches). Numbers are read in either
// sign: an int member accepts an unsigned value up to 0xFFFFFFFF and an unsigned member a
// negative one, both taken as their 32-bit pattern.
#include <json/json.h>

#include <string>

#include "Archive.h"
#include "CString.h"
#include "Collections.h"
#include "FontFace.h"
#include "Geometry.h"

// ---- Single values.
Json::Value JsonText(const CString& text);
CString JsonToText(const Json::Value& v);
int JsonToInt(const Json::Value& v);
UINT JsonToUInt(const Json::Value& v);
double JsonToDouble(const Json::Value& v);

// ---- Members of an object (a value that is no object has no members).
const Json::Value& JsonMember(const Json::Value& obj, const char* key);
inline int JsonGetInt(const Json::Value& obj, const char* key) {
    return JsonToInt(JsonMember(obj, key));
}
inline UINT JsonGetUInt(const Json::Value& obj, const char* key) {
    return JsonToUInt(JsonMember(obj, key));
}
inline double JsonGetDouble(const Json::Value& obj, const char* key) {
    return JsonToDouble(JsonMember(obj, key));
}
inline CString JsonGetText(const Json::Value& obj, const char* key) {
    return JsonToText(JsonMember(obj, key));
}
// The member when it is an array, else an empty array.
const Json::Value& JsonGetArray(const Json::Value& obj, const char* key);

// ---- Objects and lists.
Json::Value JsonFromRect(LONG left, LONG top, LONG right, LONG bottom);
inline Json::Value JsonFromRect(const RECT& r) {
    return JsonFromRect(r.left, r.top, r.right, r.bottom);
}
void JsonToRect(const Json::Value& obj, RECT& r);
Json::Value JsonFromFont(const FontDescription& font);
// FaceName (cut to 31 bytes), Height, Weight, Italic, Underline and CharSet; a missing one is 0.
void JsonToFont(const Json::Value& obj, FontDescription& font);
Json::Value JsonFromStringArray(const CStringArray& list);
void JsonToStringArray(const Json::Value& array, CStringArray& list);
Json::Value JsonFromUIntArray(const CUIntArray& list);
void JsonToUIntArray(const Json::Value& array, CUIntArray& list);

// ---- Documents.
// The styled text of a value (UTF-8).
std::string JsonToStyledString(const Json::Value& value);
// Parses a text without any message; FALSE when it is no JSON text.
bool JsonParse(const std::string& text, Json::Value& value);
// Writes the styled text as the raw content of the archive.
void JsonWriteText(const Json::Value& value, CArchive& ar);
// Reads exactly length bytes and parses them. A shorter file gives 0 without a message; a text
// that does not parse shows "JSON解析失敗" and gives 0. The value is changed only on success.
BOOL JsonReadText(Json::Value& value, CArchive& ar, ULONGLONG length);
// Storing: JsonWriteText, result 1; loading: JsonReadText over the rest of the archive's file.
BOOL JsonSerialize(Json::Value& value, CArchive& ar);
// Reads a whole file: 0 for an empty file; a file that cannot be opened throws CFileException.
BOOL JsonLoadFile(Json::Value& value, LPCTSTR path);
// The number of characters in the document's string values that code page 932 cannot hold.
int JsonCountUnmappedTexts(const Json::Value& value);
