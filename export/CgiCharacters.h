#pragma once
// CCgiCharacters: what the search CGI's chosen encoding carries of the code page 932 texts that
// the CGI and its form page hold. The question asked before writing counts with it, the writing
// puts one '?' in place of each character it does not carry, and the check of the written bytes
// refuses what it replaced unasked: one rule for all three.
//
// In EUC-JP the generator's own conversion carries JIS X 0201 and 0208 with NEC row 13 and the
// NEC-selected IBM extensions; a card value reaches the CGI through the server's conversion of
// the card file, which with Jcode carries JIS X 0201 and 0208 alone. In UTF-8 every character
// of code page 932 is carried.
#include <array>
#include <string>
#include <string_view>

#include "CString.h"

class CCgiCharacters {
public:
    // A text the generator writes (an item name, a title, a message), or a card value.
    enum Kind { kWritten, kValue };

    // utf8: the CGI in UTF-8; jcode: its conversion uses the Jcode module.
    CCgiCharacters(bool utf8, bool jcode) : m_utf8(utf8), m_jcode(jcode) {}

    // Counts the characters of the text that are not carried.
    void Count(std::string_view text, Kind kind);
    // The text with each character that is not carried as one '?'; those are counted.
    std::string Hold(std::string_view text, Kind kind);

    int Total() const;
    // "NEC特殊文字2文字（「①」など）、IBM拡張文字1文字（「髙」など）"
    CString Kinds() const;

private:
    enum Area { kJis, kNecRow13, kNecSelectedIbm, kIbm, kUserDefined, kBroken, kAreas };
    static Area AreaOf(std::string_view c);
    bool Carries(std::string_view c, Area area, Kind kind) const;
    // Calls each with every character (one or two bytes) of the text and whether it is carried.
    template <class Each>
    void ForEach(std::string_view text, Kind kind, Each each);

    bool m_utf8;
    bool m_jcode;
    std::array<int, kAreas> m_counts{};
    std::array<std::string, kAreas> m_first{};
};
