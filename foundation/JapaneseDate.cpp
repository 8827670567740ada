/*
 * Parses date and time texts by splitting them at separators and reading each part with AtoiC,
 * checks dates against the Gregorian calendar, and looks up eras with FindEra. SplitAt moves one
 * whole code page 932 character at a time. Each parser checks its result only at the end, so a bad
 * split shows up only as a 0 result.
 */
#include "JapaneseDate.h"

#include <string_view>

#include "Codec932.h"
#include "Era.h"
#include "Mbcs.h"
#include "NumberText.h"

namespace {

std::string_view View(LPCTSTR text) { return text ? std::string_view(text) : std::string_view(); }

// Splits the text at the first occurrence of the separator: the part before it and the part after
// it; without a separator the whole text is the first part and the second is empty.
void SplitAt(std::string_view s, std::string_view separator, std::string_view& before, std::string_view& after) {
    // Moving by CharLen932 means a two-byte separator such as 月 can match only where a character
    // starts, never across the trail byte of one character and the lead byte of the next.
    std::size_t at = 0;
    while (at < s.size() && s.compare(at, separator.size(), separator) != 0) {
        at += static_cast<std::size_t>(CharLen932(s.data() + at, static_cast<int>(s.size() - at)));
    }
    if (at >= s.size()) {
        before = s;
        after = std::string_view();
    } else {
        before = s.substr(0, at);
        after = s.substr(at + separator.size());
    }
}

// Three parts separated by '/': year, month and day, read as atoi does.
void ReadSlashParts(std::string_view s, int& year, int& month, int& day) {
    std::string_view first, rest, second, third;
    // The second split works on what is left, so "2019/5/1/9" gives a third part "1/9", which
    // AtoiC reads as 1; a missing part is empty and reads as 0.
    SplitAt(s, "/", first, rest);
    SplitAt(rest, "/", second, third);
    year = AtoiC(first);
    month = AtoiC(second);
    day = AtoiC(third);
}

// Two parts: separated by '/', else by the first mark (年 or 月).
void ReadTwoParts(std::string_view s, const CString& mark, int& a, int& b) {
    std::string_view first, second;
    // Any '/' chooses the slash form even when the mark is there too: "5月/3" splits into "5月" and
    // "3", which read as 5 and 3.
    if (s.find('/') != std::string_view::npos) SplitAt(s, "/", first, second);
    else SplitAt(s, mark.View(), first, second);
    a = AtoiC(first);
    b = AtoiC(second);
}

}  // namespace

int GetDaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // 1900 is not a leap year because it is divisible by 100 but not by 400, while 2000 is a leap
    // year, so February has 28 days in 1900 and 29 days in 2000.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1583 && year <= 9998 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
           day <= GetDaysInMonth(year, month);
}

int ParseSlashDate(LPCTSTR text, COleDateTime& date) {
    int year = 0, month = 0, day = 0;
    ReadSlashParts(View(text), year, month, day);
    // Two-digit years from 70 to 99 become 1970-1999 and those from 0 to 38 become 2000-2038;
    // years from 39 to 69 are left as they are and fail the check against 1583.
    if (year >= 0 && year < 100) {
        if (year >= 70) year += 1900;
        else if (year <= 38) year += 2000;
    }
    if (!IsValidDate(year, month, day)) return 0;
    date.SetDate(year, month, day);
    return 1;
}

int ParseYmd(LPCTSTR text, int& year, int& month, int& day) {
    ReadSlashParts(View(text), year, month, day);
    return IsValidDate(year, month, day) ? 1 : 0;
}

int ParseMonthDay(LPCTSTR text, int& month, int& day) {
    ReadTwoParts(View(text), SJ("月"), month, day);
    // For "2月30日" the split gives 2 and "30日"; AtoiC reads the second part as 30, and the check
    // fails because February 2000 has only 29 days.
    return IsValidDate(2000, month, day) ? 1 : 0;
}

int ParseYearMonth(LPCTSTR text, int& year, int& month) {
    ReadTwoParts(View(text), SJ("年"), year, month);
    return IsValidDate(year, month, 1) ? 1 : 0;
}

int ParseHourMinute(LPCTSTR text, int& hour, int& minute) {
    const std::string_view s = View(text);
    // Without this check, a text with no ':' would read as an hour with minute 0 and could pass.
    if (s.find(':') == std::string_view::npos) return 0;
    std::string_view before, after;
    SplitAt(s, ":", before, after);
    hour = AtoiC(before);
    minute = AtoiC(after);
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 ? 1 : 0;
}

int GetEraYear(int year, int month, int day) {
    const Era* era = FindEra(year, month, day);
    // Year 2020 in an era whose firstYear is 2019 gives 2020 - 2019 + 1 = 2.
    return era ? year - era->firstYear + 1 : 0;
}

CString GetEraName(int year, int month, int day) {
    const Era* era = FindEra(year, month, day);
    return era ? era->name : CString();
}
