// The normalised forms of date and time texts.
#include "CharText.h"
#include <cstdint>
#include <string_view>

#include "Codec932.h"
#include "Era.h"
#include "JapaneseDate.h"
#include "Mbcs.h"
#include "NumberText.h"
#include "TextWidth.h"

namespace {


// Pads a month-day text of one of the forms d月d日, d月dd日 and dd月d日 to dd月dd日; false for any
// other text.
bool PadMonthDay(const CString& text, CString& padded) {
    const CString& month = SJ("月");
    const CString& day = SJ("日");
    const int at = text.Find(month);
    if (at < 1 || at > 2 || text.Right(2) != day) return false;
    const CString m = text.Left(at);
    const CString d = text.Mid(at + 2, text.GetLength() - at - 4);
    if (d.GetLength() < 1 || d.GetLength() > 2 || (m.GetLength() == 2 && d.GetLength() == 2)) return false;
    for (const char c : m.View()) {
        if (!IsAsciiDigit(c)) return false;
    }
    for (const char c : d.View()) {
        if (!IsAsciiDigit(c)) return false;
    }
    padded = (m.GetLength() == 1 ? "0" + m : m) + month + (d.GetLength() == 1 ? "0" + d : d) + day;
    return true;
}

// The number of an era year: "元" is 1, otherwise digits (full-width ones too) with blanks around
// them allowed. False when the text is no such number.
bool ReadEraYear(const CString& text, long long& year) {
    if (text == SJ("元")) {
        year = 1;
        return true;
    }
    CString digits = ToHalfWidthStr(text);
    digits.Trim();
    if (digits.IsEmpty() || !IsAllDigits(digits)) return false;
    year = AtoiC(digits.GetString());
    return true;
}

// Replaces the era mark (name or initial) of 'length' bytes at the start and the era year after it
// by the Western year. False when the era year is no number.
bool ReplaceEraYear(CString& text, int length, const Era& era) {
    const int slash = text.Find('/', length);
    const int end = slash < 0 ? text.GetLength() : slash;
    long long eraYear = 0;
    if (!ReadEraYear(text.Mid(length, end - length), eraYear)) return false;
    CString western;
    western.Format("%lld", eraYear + era.offset);
    text = western + text.Mid(end);
    return true;
}

// Whether the text holds only ASCII characters other than letters: such a text has no word,
// era or full-width character to rewrite, and reads as it is.
bool IsPlainAsciiWithoutLetters(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || IsAsciiLetter(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// A valid date's year (four digits), then the month and the day (two digits each), each number
// followed by its mark: what "%4d<y>%02d<m>%02d<d>" gives, without the cost of a format.
CString WriteDate(int year, int month, int day, std::string_view y, std::string_view m, std::string_view d) {
    std::string out;
    out.reserve(16);
    out += static_cast<char>('0' + year / 1000);
    out += static_cast<char>('0' + year / 100 % 10);
    out += static_cast<char>('0' + year / 10 % 10);
    out += static_cast<char>('0' + year % 10);
    out += y;
    out += static_cast<char>('0' + month / 10);
    out += static_cast<char>('0' + month % 10);
    out += m;
    out += static_cast<char>('0' + day / 10);
    out += static_cast<char>('0' + day % 10);
    out += d;
    return CString(out);
}

}  // namespace

CString NormalizeDateText(LPCTSTR text, int mode) {
    const CString input(text ? text : "");
    if (input.IsEmpty()) return input;
    CString padded;
    if (PadMonthDay(input, padded)) return padded;

    CString s = input;
    const bool plain = IsPlainAsciiWithoutLetters(s.View());
    if (!plain) {
        s.Replace(SJ("年"), "/");
        s.Replace(SJ("月"), "/");
        s.Replace(SJ("日"), "");
    }
    for (const char* separator : {".", ",", "-"}) s.Replace(separator, "/");
    if (!plain)
        for (const CString* separator : {&SJ("－"), &SJ("．"), &SJ("，"), &SJ("／")}) s.Replace(*separator, "/");

    int count = 0;
    const Era* eras = GetEras(count);
    for (int i = 0; i < count && !plain; ++i) {
        if (s.View().substr(0, eras[i].name.View().size()) == eras[i].name.View()) {
            if (!ReplaceEraYear(s, eras[i].name.GetLength(), eras[i])) return input;
            break;
        }
    }
    if (!plain) s = ToHalfWidthStr(s);
    if (!plain && !s.IsEmpty()) {
        char first = s[0];
        if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 0x20);
        for (int i = 0; i < count; ++i) {
            if (first == eras[i].initial) {
                if (!ReplaceEraYear(s, 1, eras[i])) return input;
                break;
            }
        }
    }

    int year = 0, month = 0, day = 0;
    if (!ParseYmd(s, year, month, day)) return input;
    // A valid date has a year of four digits.
    CString out;
    switch (mode) {
        case 0:
            return WriteDate(year, month, day, "/", "/", "");
        case 2:
            if (const int eraYear = GetEraYear(year, month, day)) {
                out.Format("%s%2d%s%02d%s%02d%s", GetEraName(year, month, day).GetString(), eraYear,
                           SJ("年").GetString(), month, SJ("月").GetString(), day, SJ("日").GetString());
                return out;
            }
            [[fallthrough]];
        case 1:
            return WriteDate(year, month, day, SJ("年").View(), SJ("月").View(), SJ("日").View());
        default:
            return input;
    }
}

CString NormalizeTimeText(LPCTSTR text) {
    const CString input(text ? text : "");
    CString s = input;
    bool afternoon = false;
    if (!IsPlainAsciiWithoutLetters(s.View())) {
        s.Replace(SJ("時"), ":");
        if (s.Find(SJ("秒")) >= 0) s.Replace(SJ("分"), ":");
        else s.Replace(SJ("分"), "");
        s.Replace(SJ("秒"), "");
        s.Replace(SJ("午前"), "");
        if (s.Replace(SJ("午後"), "") > 0) afternoon = true;
        s.MakeUpper();
        s.Replace("AM", "");
        if (s.Replace("PM", "") > 0) afternoon = true;
        s = ToHalfWidthStr(s);
    }

    int hour = 0, minute = 0, second = 0;
    bool withSeconds = false;
    const std::string_view v = s.View();
    const std::size_t colon = v.find(':');
    if (colon == std::string_view::npos) {
        // hhmm or hhmmss: digits only, so that a word of four or six characters stays a word.
        if ((v.size() != 4 && v.size() != 6) || !IsAllDigits(s)) return input;
        hour = AtoiC(v.substr(0, 2));
        minute = AtoiC(v.substr(2, 2));
        if (v.size() == 6) {
            second = AtoiC(v.substr(4, 2));
            withSeconds = true;
        }
    } else {
        hour = AtoiC(v.substr(0, colon));
        const std::string_view rest = v.substr(colon + 1);
        const std::size_t colon2 = rest.find(':');
        minute = AtoiC(rest.substr(0, colon2));
        if (colon2 != std::string_view::npos) {
            second = AtoiC(rest.substr(colon2 + 1));
            withSeconds = true;
        }
    }
    if (afternoon) hour = hour > INT32_MAX - 12 ? INT32_MAX : hour + 12;
    CString out;
    if (withSeconds) out.Format("%02d:%02d:%02d", hour, minute, second);
    else out.Format("%02d:%02d", hour, minute);
    return out;
}
