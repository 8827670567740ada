/*
 * Text helpers for code page 932 bytes. Every scan advances by CharAt, the byte length CharLen932
 * gives, so indexes stay on character boundaries and an ASCII byte that is really a trail byte is
 * never matched. Find and FindNoCase first jump over 8-byte runs of plain ASCII that cannot start
 * a match (SkipPlain), then test the pattern at the character reached. ReplaceAll builds on Find,
 * and RemoveStrMarkers builds on Find and MatchingClose. UngroupNumber goes through the
 * number-text parser and PlainDecimal.
 */
#include "FormulaText.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "Mbcs.h"
#include "NumberText.h"

namespace formula_text {

namespace {

// Only ASCII letters change, by the 0x20 distance between the cases: 'q' (0x71) becomes 'Q'
// (0x51); every other byte is returned as it is.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The first index at or after i (a character boundary) that is not inside a run of 8-byte
// words holding only bytes below 0x80 and neither a nor b. Such bytes are single-byte
// characters, so the index is a character boundary too. The long texts of an expansion are
// passed over a word at a time instead of a character at a time.
std::size_t SkipPlain(std::string_view s, std::size_t i, unsigned char a, unsigned char b) {
    // Multiplying by kOnes copies a byte into all eight lanes, so w ^ fa has a zero byte exactly
    // where w holds a.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t fa = kOnes * a;
    const std::uint64_t fb = kOnes * b;
    // Standard zero-byte test: a lane borrows into its high bit only when it was zero, and & ~x
    // drops lanes whose high bit was already set; the result is nonzero exactly when some byte is
    // zero.
    auto hasZeroByte = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
    // Only whole words are skipped; a tail of fewer than 8 bytes is left to the caller. For
    // "abcdefghXYZ" with a = 'X', the first word passes and 8 is returned.
    while (i + 8 <= s.size()) {
        std::uint64_t w;
        // memcpy reads the word without needing any alignment.
        std::memcpy(&w, s.data() + i, 8);
        // A byte of 0x80 or more may begin a two-byte character, so the word is left for the
        // character-by-character scan.
        if ((w & kHigh) != 0 || hasZeroByte(w ^ fa) || hasZeroByte(w ^ fb)) break;
        i += 8;
    }
    return i;
}

}  // namespace

std::size_t CharAt(std::string_view s, std::size_t i) {
    // Callers must pass a character boundary below s.size().
    return static_cast<std::size_t>(CharLen932(s.data() + i, static_cast<int>(s.size() - i)));
}

std::size_t Find(std::string_view s, std::string_view pattern, std::size_t from) {
    // An empty pattern finds nothing rather than matching at 'from'.
    if (pattern.empty()) return npos;
    const auto first = static_cast<unsigned char>(pattern[0]);
    for (std::size_t i = from; i < s.size(); i += CharAt(s, i)) {
        i = SkipPlain(s, i, first, first);
        if (i >= s.size()) break;
        // compare clamps at the end of s, so a pattern cut off by the end never matches.
        if (s[i] == pattern[0] && s.compare(i, pattern.size(), pattern) == 0) return i;
    }
    return npos;
}

std::size_t FindNoCase(std::string_view s, std::string_view upperPattern, std::size_t from) {
    const std::size_t n = upperPattern.size();
    if (n == 0) return npos;
    const auto first = static_cast<unsigned char>(upperPattern[0]);
    // A match can begin with either case of the first letter; for a non-letter both bytes are the
    // same.
    const auto firstLower = static_cast<unsigned char>(Lower(upperPattern[0]));
    for (std::size_t i = from; i < s.size(); i += CharAt(s, i)) {
        i = SkipPlain(s, i, first, firstLower);
        if (i >= s.size()) break;
        // Too few bytes left for the whole pattern means no match at this character.
        if (Upper(s[i]) != upperPattern[0] || s.size() - i < n) continue;
        std::size_t k = 1;
        while (k < n && Upper(s[i + k]) == upperPattern[k]) ++k;
        if (k == n) return i;
    }
    return npos;
}

bool StartsWithNoCase(std::string_view s, std::string_view upperPattern) {
    // Compares the leading bytes directly; the first byte of s is always a boundary.
    if (s.size() < upperPattern.size()) return false;
    for (std::size_t k = 0; k < upperPattern.size(); ++k) {
        if (Upper(s[k]) != upperPattern[k]) return false;
    }
    return true;
}

// Only one-byte characters count, so a ')' or '(' that is a trail byte is ignored. From 0 in
// "a(b)c)d", depth goes 1 then 0, and 5 is returned.
std::size_t MatchingClose(std::string_view s, std::size_t from) {
    int depth = 0;
    for (std::size_t i = from; i < s.size();) {
        const std::size_t n = CharAt(s, i);
        if (n == 1) {
            if (s[i] == ')') {
                if (depth == 0) return i;
                --depth;
            } else if (s[i] == '(') {
                ++depth;
            }
        }
        i += n;
    }
    return npos;
}

std::size_t ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string spare;
    return ReplaceAll(s, from, to, spare);
}

std::size_t ReplaceAll(std::string& s, std::string_view from, std::string_view to, std::string& spare) {
    std::size_t at = Find(s, from);
    // An empty 'from' is never found, so s stays as it is and 0 is returned.
    if (at == npos) return 0;
    std::string& out = spare;
    out.clear();
    // Room for at least one growth; further replacements let append grow the buffer.
    out.reserve(s.size() + (to.size() > from.size() ? to.size() - from.size() : 0));
    std::size_t done = 0;
    std::size_t count = 0;
    while (at != npos) {
        out.append(s, done, at - done);
        out.append(to);
        done = at + from.size();
        ++count;
        // Searching resumes in the old text after the replaced part, so inserted text is never
        // searched again: "aa" with "a" → "aa" becomes "aaaa", count 2.
        at = Find(s, from, done);
    }
    out.append(s, done, npos);
    // The old buffer ends up in 'spare' for the next call.
    s.swap(out);
    return count;
}

void RemoveStrMarkers(std::string& s) {
    std::size_t at = Find(s, "STR(");
    while (at != npos) {
        const std::size_t close = MatchingClose(s, at + 4);
        // The ')' lies after 'at', so it is erased first, which keeps 'at' valid. "STR(a(b))x"
        // loses index 8, then its first four bytes, giving "a(b)x".
        if (close != npos) s.erase(close, 1);
        s.erase(at, 4);
        // Resuming at 'at' also finds markers that were nested inside.
        at = Find(s, "STR(", at);
    }
}

std::string FoldAsciiCase(std::string_view name) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t n = CharAt(out, i);
        // Trail bytes are never lowered, because only one-byte characters are changed.
        if (n == 1) out[i] = Lower(out[i]);
        i += n;
    }
    return out;
}

int CharCount(std::string_view s) {
    int count = 0;
    for (std::size_t i = 0; i < s.size(); i += CharAt(s, i)) ++count;
    return count;
}

std::size_t OffsetOfChar(std::string_view s, int n) {
    std::size_t i = 0;
    // n at or below 0 gives 0.
    for (int k = 0; k < n && i < s.size(); ++k) i += CharAt(s, i);
    return i;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    std::size_t keep = 0;  // end of the last character that is no blank
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = CharAt(s, i);
        // A two-byte character always counts as content. "  ab \t" trims to "ab".
        if (n == 2 || !IsBlank(s[i])) keep = i + n;
        i += n;
    }
    return s.substr(0, keep);
}

bool HasLetterOrAny(std::string_view s, std::string_view bytes) {
    // The single bytes looked for, as a set of 256 bits.
    std::uint64_t wanted[4] = {};
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // b >> 6 picks one of four 64-bit words and b & 63 the bit: '(' (0x28) is bit 40 of word
        // 0.
        wanted[b >> 6] |= std::uint64_t{1} << (b & 63);
    }
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = CharAt(s, i);
        if (n == 1) {
            const char c = s[i];
            const auto b = static_cast<unsigned char>(c);
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
            if (wanted[b >> 6] & (std::uint64_t{1} << (b & 63))) return true;
            // CharAt gave 1 for a lead byte, so it has no trail byte after it.
            if (IsLeadByte932(c)) return true;  // a lead byte left without its trail byte
        }
        i += n;
    }
    return false;
}

void UngroupNumber(std::string& value) {
    // Values beginning with '0' or '+' keep their exact text.
    if (value.empty() || value[0] == '0' || value[0] == '+') return;
    if (value.find(',') == std::string::npos || !IsNumberText(value.c_str())) return;
    value = PlainDecimal(ParseNumber(value.c_str()));
}

std::string PlainDecimal(double value) {
    // Infinities and NaN have no fixed form, so they go through FormatDoubleG.
    if (!std::isfinite(value)) return FormatDoubleG(value, 15).ToStdString();
    char buf[512];
    // Without a precision, fixed to_chars gives the shortest digits that read back as the value:
    // 0.1 → "0.1", 1e21 → "1000000000000000000000". Any double fits in 512 bytes.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return FormatDoubleG(value, 17).ToStdString();
    return std::string(buf, result.ptr);
}

}  // namespace formula_text
