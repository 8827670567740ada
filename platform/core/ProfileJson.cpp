/*
 * Converts the profile store's key tree to and from its JSON file form using JsonCpp. Parsing runs
 * a strict reader with a nesting limit, then walks each root with ReadKey and ReadValue, turning
 * every UTF-8 name and text into code page 932 and refusing any that would not come back
 * unchanged. The caller's tree is replaced only once the whole document has passed. Writing goes
 * the other way: WriteKey and WriteValue emit UTF-8 where the bytes round-trip and hex objects
 * where they do not. Both sides index names by FoldProfileName, so a name given twice that differs
 * only in case is refused on reading.
 */
#include "ProfileJson.h"

#include <json/json.h>

#include <exception>
#include <memory>

#include "Codec932.h"
#include "Mbcs.h"

namespace {

using Key = CProfileStore::Key;

constexpr const char* kRootNames[kProfileRootCount] = {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"};
// Each key level takes two levels of JSON (the key object and its "keys" member); a few more
// for the root object, "values" and a value object.
constexpr int kJsonDepthLimit = 2 * static_cast<int>(CProfileStore::kMaxKeyDepth) + 8;

// Two lowercase digits per byte, high nibble first: byte 165 gives 165>>4 = 10 ('a') and 165&15 =
// 5 ('5'), so "a5".
std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An odd length or any non-hex character fails, and bytes may then be partly filled. "4a00" gives
// 0x4A and 0x00: zero bytes are kept here and judged by the caller.
bool FromHex(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// UTF-8 of the file to code page 932, only when nothing changes on the way back; no zero byte.
bool Utf8ToCp932Exactly(const std::string& utf8, std::string& bytes) {
    int unmapped = 0;
    bytes = cp932::FromUtf8(utf8, &unmapped);
    if (unmapped != 0 || bytes.find('\0') != std::string::npos) return false;
    return cp932::ToUtf8(bytes) == utf8;
}

// The JSON type picks the value type. A string is text; a one-member object holding a hex string
// is binary or raw code page 932 text; an integer is a number. Text in either form may hold no
// zero byte, binary may. Arrays, booleans and null fail.
bool ReadValue(const Json::Value& v, ProfileValue& out) {
    if (v.isString()) {
        out.type = ProfileValue::Text;
        return Utf8ToCp932Exactly(v.asString(), out.bytes);
    }
    if (v.isObject()) {
        if (v.size() != 1) return false;
        const auto it = v.begin();
        if (!it->isString()) return false;
        const std::string member = it.name();
        if (member == "binary")
            out.type = ProfileValue::Binary;
        else if (member == "text_cp932")
            out.type = ProfileValue::Text;
        else
            return false;
        if (!FromHex(it->asString(), out.bytes)) return false;
        return out.type == ProfileValue::Binary || out.bytes.find('\0') == std::string::npos;
    }
    // Checked before isInt so that 4294967295 reads as itself; 4294967296 fits neither test and
    // fails.
    if (v.isUInt()) {
        out.type = ProfileValue::Number;
        out.number = v.asUInt();
        return true;
    }
    if (v.isInt()) {  // a negative number written by hand: its 32-bit form
        out.type = ProfileValue::Number;
        // -1 becomes 4294967295, and writing the tree back gives that unsigned form.
        out.number = static_cast<DWORD>(v.asInt());
        return true;
    }
    return false;
}

// depth counts the key levels above this one, 0 for a root. Only "keys" and "values" members are
// allowed, both as objects. Subkeys are refused at kMaxKeyDepth or deeper, although an empty
// "keys" object is still accepted there.
bool ReadKey(const Json::Value& v, Key& key, std::size_t depth) {
    if (!v.isObject()) return false;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string member = it.name();
        if (!it->isObject()) return false;
        if (member == "keys") {
            if (depth >= CProfileStore::kMaxKeyDepth && !it->empty()) return false;
            for (auto k = it->begin(); k != it->end(); ++k) {
                std::string name;
                if (!Utf8ToCp932Exactly(k.name(), name) || name.empty()) return false;
                // Entries are indexed by their folded name and keep the spelling in name, so "Foo"
                // and "foo" in one object collide and the parse fails.
                auto [pos, inserted] = key.keys.try_emplace(FoldProfileName(name));
                if (!inserted) return false;
                pos->second.name = name;
                if (!ReadKey(*k, pos->second, depth + 1)) return false;
            }
        } else if (member == "values") {
            for (auto k = it->begin(); k != it->end(); ++k) {
                std::string name;
                if (!Utf8ToCp932Exactly(k.name(), name)) return false;
                auto [pos, inserted] = key.values.try_emplace(FoldProfileName(name));
                if (!inserted) return false;
                pos->second.name = name;
                if (!ReadValue(*k, pos->second.value)) return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

std::string NameToUtf8(const std::string& name) {
    std::string utf8;
    Cp932ToUtf8Exactly(name, utf8);  // the store takes no name that fails this
    return utf8;
}

// Text is written as a plain JSON string only when its bytes round-trip through UTF-8; otherwise
// it goes out as hex under "text_cp932", which ReadValue takes back byte for byte.
Json::Value WriteValue(const ProfileValue& value) {
    switch (value.type) {
        case ProfileValue::Number:
            return Json::Value(Json::UInt(value.number));
        case ProfileValue::Text: {
            std::string utf8;
            if (Cp932ToUtf8Exactly(value.bytes, utf8)) return Json::Value(utf8);
            Json::Value obj(Json::objectValue);
            obj["text_cp932"] = ToHex(value.bytes);
            return obj;
        }
        case ProfileValue::Binary: {
            Json::Value obj(Json::objectValue);
            obj["binary"] = ToHex(value.bytes);
            return obj;
        }
    }
    return Json::Value();
}

Json::Value WriteKey(const Key& key) {
    Json::Value obj(Json::objectValue);
    if (!key.keys.empty()) {
        Json::Value& keys = obj["keys"] = Json::Value(Json::objectValue);
        for (const auto& [folded, sub] : key.keys) keys[NameToUtf8(sub.name)] = WriteKey(sub);
    }
    if (!key.values.empty()) {
        Json::Value& values = obj["values"] = Json::Value(Json::objectValue);
        for (const auto& [folded, nv] : key.values)
            values[NameToUtf8(nv.name)] = WriteValue(nv.value);
    }
    return obj;
}

}  // namespace

// Steps by CharLen932 so that the trail byte of a two-byte character, which can fall in 'A'..'Z',
// is never lowered; only single-byte ASCII letters change, as "Ab" becoming "ab".
std::string FoldProfileName(std::string_view name) {
    std::string folded(name);
    const int n = static_cast<int>(folded.size());
    for (int i = 0; i < n;) {
        const int len = CharLen932(folded.data() + i, n - i);
        if (len == 1 && folded[i] >= 'A' && folded[i] <= 'Z')
            folded[i] = static_cast<char>(folded[i] + 32);
        i += len;
    }
    return folded;
}

bool Cp932ToUtf8Exactly(std::string_view bytes, std::string& utf8) {
    int unmapped = 0;
    utf8 = cp932::ToUtf8(bytes, &unmapped);
    return unmapped == 0 && cp932::FromUtf8(utf8) == bytes;
}

bool ParseProfileJson(std::string_view text, CProfileStore::Tree& tree) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = kJsonDepthLimit;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    } catch (const std::exception&) {  // the reader throws when the nesting goes too deep
        return false;
    }
    if (!root.isObject()) return false;
    // Read through a const reference because the non-const operator[] would add a null "version"
    // member to root when it is missing.
    const Json::Value& version = static_cast<const Json::Value&>(root)["version"];
    if (!version.isUInt() || version.asUInt() != 1) return false;
    // Built apart from the caller's tree so that any failure below leaves the caller's tree
    // untouched.
    CProfileStore::Tree result;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string member = it.name();
        if (member == "version") continue;
        int r = 0;
        while (r < kProfileRootCount && member != kRootNames[r]) ++r;
        if (r == kProfileRootCount || !ReadKey(*it, result.roots[r], 0)) return false;
    }
    tree = std::move(result);
    return true;
}

std::string WriteProfileJson(const CProfileStore::Tree& tree) {
    Json::Value root(Json::objectValue);
    root["version"] = 1;
    for (int r = 0; r < kProfileRootCount; ++r) {
        const Key& key = tree.roots[r];
        if (!key.keys.empty() || !key.values.empty()) root[kRootNames[r]] = WriteKey(key);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}
