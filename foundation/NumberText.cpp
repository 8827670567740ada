/*
 * Reads and writes numbers without consulting the process locale. AtofC does its own white-space
 * and sign handling and then uses std::from_chars. It falls back to strtod_l with a cached "C"
 * locale for hexadecimal and out-of-range input. AtoiC accumulates in a long long and clamps the
 * result. ParseNumber, IsNumberText and FormatNumberWithCommas deal with card values on top of
 * these. MatchDigitLetterPattern steps through code page 932 characters with CharLen932.
 */
#include "CharText.h"
#include "NumberText.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <locale.h>

#include "Mbcs.h"

namespace {

// The characters isspace accepts in the "C" locale: space, tab, LF, VT, FF and CR.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The C library's own reading, in the "C" locale, for the forms the fast path leaves to it.
double StrtodC(std::string_view text) {
    // A string_view need not be null-terminated, while strtod_l needs a terminated string.
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, CLocale());
}


}  // namespace

double AtofC(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign has already been taken, so a second one, as in "+-1", or nothing at all after it
    // gives 0.
    if (i >= text.size() || text[i] == '+' || text[i] == '-') return 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // Hexadecimal forms are left to the C library.
    if (last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) return StrtodC(text);
    double value = 0.0;
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    // No number at the start, as in "abc" or ".", gives 0; text after the longest number form is
    // ignored, as atof ignores it.
    if (r.ec == std::errc::invalid_argument) return 0.0;
    if (r.ec != std::errc()) return StrtodC(text);  // out of range: the C library's HUGE_VAL or 0
    return negative ? -value : value;
}

double AtofC(const char* text) { return AtofC(TextView(text)); }

int AtoiC(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        // Accumulation stops once the value passes INT_MAX + 1, while the digits are still
        // consumed, so the product cannot overflow a long long. Allowing INT_MAX + 1 lets
        // "-2147483648" give INT_MIN exactly.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int AtoiC(const char* text) { return AtoiC(TextView(text)); }

int DoubleToInt32(double value) {
    // Comparisons with NaN are false, so NaN must be caught before the clamps. INT_MAX and INT_MIN
    // are exact in a double, so the limits themselves clamp correctly.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

CString FormatDoubleG(double value, int precision) {
    // A negative precision takes printf's default of 6; the cap keeps the output within the
    // 400-byte buffer.
    if (precision < 0) precision = 6;
    if (precision > 60) precision = 60;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    // to_chars writes no terminator, so the length is passed explicitly.
    return CString(buf, static_cast<int>(r.ptr - buf));
}

double ParseNumber(LPCTSTR text) {
    // Each input byte adds at most one byte to buf, so 100 bytes of input always fit in buf[101].
    const std::string_view s = TextView(text).substr(0, 100);
    char buf[101];
    int n = 0;
    std::size_t i = 0;
    if (!s.empty()) {
        // Only the first character may be a sign or a yen sign, and the yen sign is dropped:
        // \1,234.5x reads as "1234.5", giving 1234.5.
        if (s[0] == '+' || s[0] == '-') buf[n++] = s[i++];
        else if (s[0] == '\\') ++i;
    }
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ',') continue;
        // Repeated dots pass through, and AtofC then reads the longest valid form: "1.2.3" gives
        // 1.2.
        if (!IsAsciiDigit(c) && c != '.') break;
        buf[n++] = c;
    }
    return AtofC(std::string_view(buf, static_cast<std::size_t>(n)));
}

bool IsNumberText(LPCTSTR text) {
    const std::string_view s = TextView(text);
    if (s.empty()) return false;
    std::size_t i = 0;
    // No digit is required after the first character, so a lone "-" passes. Commas are not checked
    // for position, so "1,,2" passes.
    if (s[0] == '+' || s[0] == '-' || s[0] == '\\') i = 1;
    int dots = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            if (++dots > 1) return false;
        } else if (!IsAsciiDigit(c) && c != ',') {
            return false;
        }
    }
    return true;
}

bool IsAllDigits(LPCTSTR text) {
    for (const char c : TextView(text)) {
        if (!IsAsciiDigit(c)) return false;
    }
    return true;
}

CString FormatNumberWithCommas(double value) {
    // %.10g may switch to exponent form: 1e15 becomes "1e+15", whose integer part has one digit
    // and gets no comma.
    const CString plain = FormatDoubleG(value, 10);
    const std::string_view s = plain.View();
    std::size_t start = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    std::size_t end = start;
    while (end < s.size() && IsAsciiDigit(s[end])) ++end;
    const std::size_t digits = end - start;
    if (digits <= 3) return plain;
    std::string out(s.substr(0, start));
    for (std::size_t k = 0; k < digits; ++k) {
        // A comma goes before digit k when the number of digits left is a multiple of 3: 1234567
        // has 7 digits, takes commas before k = 1 and k = 4, and gives "1,234,567".
        if (k > 0 && (digits - k) % 3 == 0) out += ',';
        out += s[start + k];
    }
    // The fraction and any exponent are appended unchanged.
    out.append(s.substr(end));
    return CString(out);
}

bool MatchDigitLetterPattern(LPCTSTR text, LPCTSTR pattern) {
    const std::string_view t = TextView(text);
    const std::string_view p = TextView(pattern);
    std::size_t ti = 0;
    // Pattern and text advance one character each in lockstep. Running out of text first fails
    // here, and the check after the loop fails text left over.
    for (std::size_t pi = 0; pi < p.size();) {
        if (ti >= t.size()) return false;
        const int pn = CharLen932(p.data() + pi, static_cast<int>(p.size() - pi));
        const int tn = CharLen932(t.data() + ti, static_cast<int>(t.size() - ti));
        if (pn == 1 && p[pi] == '#') {
            if (tn != 1 || !IsAsciiDigit(t[ti])) return false;
        } else if (pn == 1 && p[pi] == '&') {
            const char c = t[ti];
            if (tn != 1 || !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
        } else if (tn != pn || std::memcmp(t.data() + ti, p.data() + pi, static_cast<std::size_t>(pn)) != 0) {
            return false;
        }
        pi += static_cast<std::size_t>(pn);
        ti += static_cast<std::size_t>(tn);
    }
    return ti == t.size();
}

int HexDigitValue(int ch) {
    const unsigned c = static_cast<unsigned char>(ch);
    // 'A' (0x41) gives 1 + 9 = 10, 'f' (0x66) gives 6 + 9 = 15, and '9' (0x39) gives 9.
    return c >= 64 ? static_cast<int>(c & 0x0F) + 9 : static_cast<int>(c & 0x0F);
}

bool IsHexColor6(LPCTSTR text) {
    const std::string_view s = TextView(text);
    if (s.size() != 6) return false;
    for (const char c : s) {
        if (!IsAsciiDigit(c) && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F')) return false;
    }
    return true;
}

CString ColorRefToHex(COLORREF color) {
    CString s;
    // Red is the low byte of a COLORREF but is written first: 0x00FF8000 gives "0080FF".
    s.Format("%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return s;
}
