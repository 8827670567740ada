/*
 * Converts between JSON values and the program's numbers, texts, rectangles, fonts and lists, and
 * loads and saves whole JsonCpp documents. The int and unsigned readers both go through
 * NumberPattern, so they share one rule: an in-range value gives its 32-bit pattern and anything
 * else gives 0. Loading runs JsonLoadFile, JsonSerialize, JsonReadText, then JsonParse. JsonParse
 * strips a UTF-8 byte-order mark, parses into a local value that is swapped in only on success,
 * and turns the parser's errors or its nesting exception into a Japanese reason.
 */
#include "JsonPersistence.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Codec932.h"
#include "File.h"
#include "HostServices.h"
#include "JsonParseReason.h"

namespace {

// A 32-bit pattern from any integer between INT32_MIN and UINT32_MAX; 0 outside.
std::uint32_t Pattern32(long long v) {
    // -1 gives 0xFFFFFFFF and 4294967295 gives itself. 4294967296 lies outside the range and gives
    // 0.
    if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return 0;
    return static_cast<std::uint32_t>(v);
}

// Any type other than the three number kinds gives 0.
std::uint32_t NumberPattern(const JsonNode& v) {
    switch (v.GetType()) {
        case CJsonTree::kInt:
            return Pattern32(v.IntValue());
        case CJsonTree::kUInt: {
            const std::uint64_t u = v.UIntValue();
            return u > UINT32_MAX ? 0 : static_cast<std::uint32_t>(u);
        }
        case CJsonTree::kReal: {
            // A real is cut toward zero first, so 3.9 gives 3 and -1.5 gives -1, which is
            // 0xFFFFFFFF.
            const double d = std::trunc(v.RealValue());
            // The test is written as a negated range so that NaN, which fails every comparison,
            // also gives 0. The infinities fail it too.
            if (!(d >= static_cast<double>(INT32_MIN) && d <= static_cast<double>(UINT32_MAX)))
                return 0;
            return Pattern32(static_cast<long long>(d));
        }
        default:
            return 0;
    }
}

}  // namespace

CString JsonToText(const JsonNode& v) {
    if (!v.IsString()) return CString();
    // ASCII is the same in both.
    if (v.IsAscii()) return CString(v.StringView());
    return CStringFromUtf8(v.StringView());
}

// The 32-bit pattern is read as signed, so 4294967295 in the file gives -1.
int JsonToInt(const JsonNode& v) { return static_cast<int>(NumberPattern(v)); }

UINT JsonToUInt(const JsonNode& v) { return NumberPattern(v); }

double JsonToDouble(const JsonNode& v) {
    switch (v.GetType()) {
        case CJsonTree::kInt:
            return static_cast<double>(v.IntValue());
        case CJsonTree::kUInt:
            return static_cast<double>(v.UIntValue());
        case CJsonTree::kReal:
            return v.RealValue();
        default:
            return 0.0;
    }
}

JsonNode JsonGetArray(const JsonNode& obj, const char* key) {
    const JsonNode v = obj.Member(key);
    return v.IsArray() ? v : JsonNode();
}

void JsonToRect(const JsonNode& obj, RECT& r) {
    r.left = JsonGetInt(obj, "left");
    r.top = JsonGetInt(obj, "top");
    r.right = JsonGetInt(obj, "right");
    r.bottom = JsonGetInt(obj, "bottom");
}

void JsonToFont(const JsonNode& obj, FontDescription& font) {
    // The font is read into a local and assigned at the end, so it is replaced as a whole and a
    // missing member becomes 0 rather than keeping its old value.
    FontDescription read;
    read.faceName = LimitFaceName(JsonGetText(obj, "FaceName"));
    read.height = JsonGetInt(obj, "Height");
    read.weight = JsonGetInt(obj, "Weight");
    read.italic = static_cast<BYTE>(JsonGetInt(obj, "Italic"));
    read.underline = static_cast<BYTE>(JsonGetInt(obj, "Underline"));
    read.charSet = static_cast<BYTE>(JsonGetInt(obj, "CharSet"));
    font = read;
}

void JsonToStringArray(const JsonNode& array, CStringArray& list) {
    list.RemoveAll();
    if (!array.IsArray()) return;
    list.Reserve(static_cast<int>(array.Size()));
    // A non-string element becomes an empty entry rather than being skipped, so positions stay
    // aligned with the array.
    for (const JsonNode v : array) list.Add(JsonToText(v));
}

void JsonToUIntArray(const JsonNode& array, CUIntArray& list) {
    list.RemoveAll();
    if (!array.IsArray()) return;
    list.Reserve(static_cast<int>(array.Size()));
    for (const JsonNode v : array) list.Add(JsonToUInt(v));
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
    std::string reason;
    return JsonParse(text, value, reason);
}

namespace {
// The deepest the parser lets values nest (it throws past that).
constexpr int kJsonDepthLimit = 256;
}  // namespace

bool JsonParse(const std::string& text, Json::Value& value, std::string& reason) {
    reason.clear();
    Json::CharReaderBuilder builder;
    // Comments are skipped rather than attached to values. The stack limit makes the parser throw
    // when nesting goes deeper, and that exception is caught below.
    builder["collectComments"] = false;
    builder["stackLimit"] = kJsonDepthLimit;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Parsing into a local leaves value untouched on failure, and the swap at the end hands the
    // result over without a copy.
    Json::Value parsed;
    std::string errors;
    // A UTF-8 byte-order mark is no character of the text: the place of a fault on the first line
    // counts its columns from after it, as every reader of the program tells a place.
    std::string_view body(text);
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    try {
        if (!reader->parse(body.data(), body.data() + body.size(), &parsed, &errors)) {
            reason = JsonParseReason(errors, body);
            return false;
        }
    } catch (const std::exception&) {  // nesting beyond the limit
        // The exception carries no place, so JsonDepthReason rescans the text for the first value
        // that is too deep.
        reason = JsonDepthReason(body, kJsonDepthLimit);
        return false;
    }
    value.swap(parsed);
    return true;
}

void JsonWriteText(const Json::Value& value, CArchive& ar) {
    const std::string text = JsonToStyledString(value);
    ar.Write(text.data(), static_cast<UINT>(text.size()));
}

BOOL JsonReadText(Json::Value& value, CArchive& ar, ULONGLONG length) {
    // This is checked before allocating, so a length past the end of the file fails without
    // reading and without a message.
    if (length > ar.BytesLeft()) return FALSE;
    std::string text(static_cast<std::size_t>(length), '\0');
    if (ar.Read(text.data(), static_cast<UINT>(length)) != length) return FALSE;
    std::string reason;
    if (!JsonParse(text, value, reason)) {
        // With the file, when the archive reads one by its name, and the parser's reason.
        CString message = SJ("JSON解析失敗");
        if (CFile* file = ar.GetFile(); file && !file->GetFilePath().IsEmpty())
            message += " - " + file->GetFilePath();
        if (!reason.empty()) message += "\n" + CStringFromUtf8(reason);
        AfxMessageBox(message, MB_OK);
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
    // Checked before any archive is made, so an empty file gives FALSE without the parse-failure
    // message.
    if (file.GetLength() == 0) return FALSE;
    CArchive ar(&file, CArchive::load);
    return JsonSerialize(value, ar);
}
