/*
 * Sorts the code page 932 characters of CGI output into areas and decides whether the output
 * encoding carries each one. ForEach walks a text character by character, counting uncarried
 * characters per area and keeping the first of each. Count only tallies; Hold also builds a copy
 * with '?' for each uncarried character. Total and Kinds report the tallies, which add up across
 * calls.
 */
#include "CgiCharacters.h"

#include "Codec932.h"
#include "Mbcs.h"
#include "TextWidth.h"

namespace {

// Indexed by area number, as Kinds reads them.
const char* const kAreaNames[] = {"", "NEC特殊文字", "NEC選定IBM拡張文字", "IBM拡張文字", "外字", "不正な文字"};

}  // namespace

CCgiCharacters::Area CCgiCharacters::AreaOf(std::string_view c) {
    const auto lead = static_cast<unsigned char>(c[0]);
    if (c.size() == 1) {
        // A single byte passes only as ASCII or half-width kana. Any other lone byte, such as a
        // lead byte cut off at the end, is broken.
        if (lead < 0x80 || IsHalfWidthKanaCode(lead)) return kJis;
        return kBroken;
    }
    const auto trail = static_cast<unsigned char>(c[1]);
    // Lead bytes F0 to F9 are the user-defined area, checked before any decoding.
    if (lead >= 0xF0 && lead <= 0xF9) return kUserDefined;
    // A pair the codec cannot decode is broken.
    if (cp932::DecodeChar(static_cast<unsigned>(lead) << 8 | trail) == 0xFFFF) return kBroken;
    if (lead == 0x87) return kNecRow13;
    if (lead == 0xED || lead == 0xEE) return kNecSelectedIbm;
    // Lead bytes from FA up that decode are the IBM extensions.
    if (lead >= 0xFA) return kIbm;
    return kJis;
}

bool CCgiCharacters::Carries(std::string_view c, Area area, Kind kind) const {
    if (m_utf8) {
        // Every character of code page 932, and the single bytes it gives a character.
        if (c.size() == 1 && area == kBroken) {
            const auto b = static_cast<unsigned char>(c[0]);
            return !IsLeadByte932(b) && cp932::DecodeChar(b) != 0xFFFF;
        }
        return area != kBroken;
    }
    // Values passed through the Japanese conversion carry only the JIS area. Everything else also
    // carries NEC row 13 and the NEC-selected IBM characters.
    if (kind == kValue && m_jcode) return area == kJis;
    return area == kJis || area == kNecRow13 || area == kNecSelectedIbm;
}

template <class Each>
void CCgiCharacters::ForEach(std::string_view text, Kind kind, Each each) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        // A lead byte without a valid trail byte is taken alone and judged as one byte.
        const bool pair = IsLeadByte932(s[i]) && i + 1 < n && IsTrailByte932(s[i + 1]);
        const std::string_view c = text.substr(i, pair ? 2 : 1);
        const Area area = AreaOf(c);
        const bool carried = Carries(c, area, kind);
        // The first uncarried character of each area is kept as the example Kinds shows.
        if (!carried && m_counts[area]++ == 0) m_first[area] = std::string(c);
        each(c, carried);
        i += c.size();
    }
}

void CCgiCharacters::Count(std::string_view text, Kind kind) {
    ForEach(text, kind, [](std::string_view, bool) {});
}

std::string CCgiCharacters::Hold(std::string_view text, Kind kind) {
    std::string out;
    out.reserve(text.size());
    ForEach(text, kind, [&](std::string_view c, bool carried) {
        if (carried)
            out += c;
        else
            out += '?';
    });
    return out;
}

int CCgiCharacters::Total() const {
    int total = 0;
    for (const int n : m_counts) total += n;
    return total;
}

CString CCgiCharacters::Kinds() const {
    CString out;
    for (int a = 0; a < kAreas; ++a) {
        if (m_counts[a] == 0) continue;
        CString number;
        number.Format("%d", m_counts[a]);
        // Areas are joined with the Japanese comma, each given as name, count and first example.
        if (!out.IsEmpty()) out += SJ("、");
        out += CStringFromUtf8(kAreaNames[a]) + number + SJ("文字（「") + CString(m_first[a].c_str()) +
               SJ("」など）");
    }
    return out;
}
