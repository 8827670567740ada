/*
 * Makes UTF-16 text ready for code page 932. ReplaceLookAlikes swaps table characters in place,
 * and FindUnstorable then counts what EncodeChar still cannot store, keeping the first five code
 * points. NameUnstorable turns those into a message of U+ codes.
 */
#include "CodePageFit.h"

#include <cstdio>

#include "Codec932.h"

namespace cp932 {

namespace {

struct LookAlike {
    char16_t found;
    char16_t replacement;
};
// Each found character appears once, so a character is replaced at most once.
constexpr LookAlike kLookAlikeTable[] = {
    {u'\u2011', u'\u002D'}, {u'\u2012', u'\u002D'}, {u'\u2013', u'\u002D'}, {u'\u2043', u'\u002D'},
    {u'\uFE63', u'\u002D'}, {u'\u2212', u'\uFF0D'}, {u'\u2014', u'\u2015'}, {u'\u301C', u'\uFF5E'},
    {u'\u3030', u'\uFF5E'}, {u'\u22EF', u'\u2026'}, {u'\u00B7', u'\uFF65'}, {u'\u2022', u'\uFF65'},
    {u'\u2219', u'\uFF65'}, {u'\u22C5', u'\uFF65'},
};

// How many of the characters a message names.
constexpr std::size_t kNamed = 5;

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

int ReplaceLookAlikes(std::u16string& text) {
    int replaced = 0;
    for (char16_t& ch : text) {
        for (const LookAlike& entry : kLookAlikeTable) {
            if (ch == entry.found) {
                ch = entry.replacement;
                ++replaced;
                break;
            }
        }
    }
    return replaced;
}

Unstorable FindUnstorable(std::u16string_view text) {
    Unstorable lost;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < 0x80) continue;
        char32_t c = u;
        // A high surrogate followed by a low one is combined and always counted: D83D DE00 gives
        // 0x1F600. A lone surrogate goes to EncodeChar.
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
            c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;  // beyond the BMP: never in code page 932
        } else if (EncodeChar(u) != 0) {
            continue;
        }
        ++lost.count;
        if (lost.first.size() < kNamed) lost.first.push_back(c);
    }
    return lost;
}

CString NameUnstorable(const Unstorable& lost) {
    std::string names;
    for (char32_t c : lost.first) {
        if (!names.empty()) names += "、";
        char code[16];
        // At least four hex digits: 0xE9 gives U+00E9.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        names += code;
    }
    // Added only when more were counted than were kept.
    if (lost.count > static_cast<int>(lost.first.size())) names += " ほか";
    return CStringFromUtf8(names);
}

}  // namespace cp932
