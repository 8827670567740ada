#include "JsonPersistence.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Codec932.h"
#include "File.h"
#include "HostServices.h"

namespace {

// A 32-bit pattern from any integer between INT32_MIN and UINT32_MAX; 0 outside.
std::uint32_t Pattern32(long long v) {
    if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return 0;
    return static_cast<std::uint32_t>(v);
}

std::uint32_t NumberPattern(const Json::Value& v) {
    switch (v.type()) {
        case Json::intValue:
            return Pattern32(v.asLargestInt());
        case Json::uintValue: {
            const Json::LargestUInt u = v.asLargestUInt();
            return u > UINT32_MAX ? 0 : static_cast<std::uint32_t>(u);
        }
        case Json::realValue: {
            const double d = std::trunc(v.asDouble());
            if (!(d >= static_cast<double>(INT32_MIN) && d <= static_cast<double>(UINT32_MAX)))
                return 0;
            return Pattern32(static_cast<long long>(d));
        }
        default:
            return 0;
    }
}

const Json::Value& NullValue() {
    static const Json::Value null;
    return null;
}

}  // namespace

Json::Value JsonText(const CString& text) { return Json::Value(CStringToUtf8(text)); }

CString JsonToText(const Json::Value& v) {
    if (!v.isString()) return CString();
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!v.getString(&begin, &end) || !begin) return CString();
    return CStringFromUtf8(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

int JsonToInt(const Json::Value& v) { return static_cast<int>(NumberPattern(v)); }

UINT JsonToUInt(const Json::Value& v) { return NumberPattern(v); }

double JsonToDouble(const Json::Value& v) { return v.isNumeric() ? v.asDouble() : 0.0; }

const Json::Value& JsonMember(const Json::Value& obj, const char* key) {
    if (!obj.isObject()) return NullValue();
    const Json::Value* found = obj.find(key, key + std::strlen(key));
    return found ? *found : NullValue();
}

const Json::Value& JsonGetArray(const Json::Value& obj, const char* key) {
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& v = JsonMember(obj, key);
    return v.isArray() ? v : empty;
}

Json::Value JsonFromRect(LONG left, LONG top, LONG right, LONG bottom) {
    Json::Value obj(Json::objectValue);
    obj[Json::StaticString("left")] = left;
    obj[Json::StaticString("top")] = top;
    obj[Json::StaticString("right")] = right;
    obj[Json::StaticString("bottom")] = bottom;
    return obj;
}

void JsonToRect(const Json::Value& obj, RECT& r) {
    r.left = JsonGetInt(obj, "left");
    r.top = JsonGetInt(obj, "top");
    r.right = JsonGetInt(obj, "right");
    r.bottom = JsonGetInt(obj, "bottom");
}

Json::Value JsonFromFont(const FontDescription& font) {
    Json::Value obj(Json::objectValue);
    obj[Json::StaticString("FaceName")] = JsonText(font.faceName);
    obj[Json::StaticString("Height")] = font.height;
    obj[Json::StaticString("Weight")] = font.weight;
    obj[Json::StaticString("Italic")] = font.italic;
    obj[Json::StaticString("Underline")] = font.underline;
    obj[Json::StaticString("CharSet")] = font.charSet;
    return obj;
}

void JsonToFont(const Json::Value& obj, FontDescription& font) {
    FontDescription read;
    read.faceName = LimitFaceName(JsonGetText(obj, "FaceName"));
    read.height = JsonGetInt(obj, "Height");
    read.weight = JsonGetInt(obj, "Weight");
    read.italic = static_cast<BYTE>(JsonGetInt(obj, "Italic"));
    read.underline = static_cast<BYTE>(JsonGetInt(obj, "Underline"));
    read.charSet = static_cast<BYTE>(JsonGetInt(obj, "CharSet"));
    font = read;
}

Json::Value JsonFromStringArray(const CStringArray& list) {
    Json::Value array(Json::arrayValue);
    for (const CString& s : list) array.append(JsonText(s));
    return array;
}

void JsonToStringArray(const Json::Value& array, CStringArray& list) {
    list.RemoveAll();
    if (!array.isArray()) return;
    list.Reserve(static_cast<int>(array.size()));
    for (const Json::Value& v : array) list.Add(JsonToText(v));
}

Json::Value JsonFromUIntArray(const CUIntArray& list) {
    Json::Value array(Json::arrayValue);
    for (UINT n : list) array.append(n);
    return array;
}

void JsonToUIntArray(const Json::Value& array, CUIntArray& list) {
    list.RemoveAll();
    if (!array.isArray()) return;
    list.Reserve(static_cast<int>(array.size()));
    for (const Json::Value& v : array) list.Add(JsonToUInt(v));
}

std::string JsonToStyledString(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    std::string text = Json::writeString(builder, value);
    text += '\n';
    return text;
}

bool JsonParse(const std::string& text, Json::Value& value) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = 256;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) return false;
    } catch (const std::exception&) {
        return false;  // nesting beyond the stack limit
    }
    value.swap(parsed);
    return true;
}

void JsonWriteText(const Json::Value& value, CArchive& ar) {
    const std::string text = JsonToStyledString(value);
    ar.Write(text.data(), static_cast<UINT>(text.size()));
}

BOOL JsonReadText(Json::Value& value, CArchive& ar, ULONGLONG length) {
    if (length > ar.BytesLeft()) return FALSE;
    std::string text(static_cast<std::size_t>(length), '\0');
    if (ar.Read(text.data(), static_cast<UINT>(length)) != length) return FALSE;
    if (!JsonParse(text, value)) {
        AfxMessageBox(SJ("JSON解析失敗"), MB_OK);
        return FALSE;
    }
    return TRUE;
}

BOOL JsonSerialize(Json::Value& value, CArchive& ar) {
    if (ar.IsStoring()) {
        JsonWriteText(value, ar);
        return TRUE;
    }
    return JsonReadText(value, ar, ar.BytesLeft());
}

BOOL JsonLoadFile(Json::Value& value, LPCTSTR path) {
    CFile file(path, CFile::modeRead | CFile::typeBinary);
    if (file.GetLength() == 0) return FALSE;
    CArchive ar(&file, CArchive::load);
    return JsonSerialize(value, ar);
}

int JsonCountUnmappedTexts(const Json::Value& value) {
    int lost = 0;
    if (value.isString()) {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (value.getString(&begin, &end) && begin)
            cp932::FromUtf8(std::string_view(begin, static_cast<std::size_t>(end - begin)), &lost);
    } else if (value.isArray()) {
        for (const Json::Value& v : value) lost += JsonCountUnmappedTexts(v);
    } else if (value.isObject()) {
        for (const Json::Value& v : value) lost += JsonCountUnmappedTexts(v);
    }
    return lost;
}
