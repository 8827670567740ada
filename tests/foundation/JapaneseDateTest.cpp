/*
 * Checks the Japanese date helpers against tables of inputs: the accepted date range, the slash,
 * year-month, month-day and hour-minute parsers, era lookup, and the normalizing of free-form date
 * and time text. Each row runs in a loop tagged with its input, and text results are compared as
 * UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "Codec932.h"
#include "JapaneseDate.h"
#include "TextSupport.h"

namespace {

// Years 1583 through 9998 are accepted and the Gregorian leap rule applies, so 2000 is a leap year
// and 1900 is not. A month or day out of its range is rejected.
TEST(JapaneseDate, IsValidDate) {
    const struct {
        int y, m, d;
        bool valid;
    } cases[] = {
        {1582, 12, 31, false}, {9999, 1, 1, false}, {2000, 2, 29, true},  {1900, 2, 29, false},
        {2019, 2, 29, false},  {1583, 1, 1, true},  {9998, 12, 31, true}, {2019, 4, 31, false},
        {2019, 13, 1, false},  {2019, 0, 10, false}, {2019, 1, 0, false}, {2019, 1, 32, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidDate(c.y, c.m, c.d), c.valid) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(GetDaysInMonth(2024, 2), 29);
    EXPECT_EQ(GetDaysInMonth(2100, 2), 28);
    EXPECT_EQ(GetDaysInMonth(2019, 13), 0);
}

// Two-digit years are windowed: 0 to 38 become 2000 to 2038 and 70 to 99 become 1970 to 1999,
// while 39 to 69 fail. A time after the date is ignored.
TEST(JapaneseDate, ParseSlashDate) {
    const struct {
        const char* text;
        int ok, y, m, d;
    } cases[] = {
        {"99/1/1", 1, 1999, 1, 1},    {"38/1/1", 1, 2038, 1, 1},          {"70/1/1", 1, 1970, 1, 1},
        {"39/1/1", 0, 0, 0, 0},       {"69/1/1", 0, 0, 0, 0},             {"0/1/1", 1, 2000, 1, 1},
        {"-5/1/1", 0, 0, 0, 0},       {"2019/10/17 12:00", 1, 2019, 10, 17}, {"2019/10", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},             {"123456789012345678901234567890/1/1", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Preset to a date with a nonzero time. A failure can then be seen to leave it untouched,
        // and a success to reset the time to midnight.
        COleDateTime date(1999, 9, 9, 9, 9, 9);
        EXPECT_EQ(ParseSlashDate(c.text, date), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(date.Format("%Y/%m/%d %H:%M:%S"),
                      CString(std::to_string(c.y) + (c.m < 10 ? "/0" : "/") + std::to_string(c.m) +
                              (c.d < 10 ? "/0" : "/") + std::to_string(c.d) + " 00:00:00"))
                << c.text;
        } else {
            EXPECT_EQ(date.Format("%Y/%m/%d"), "1999/09/09") << c.text;
        }
    }
}

TEST(JapaneseDate, OtherParsers) {
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(ParseYmd(" 2019/ 1/ 2", y, m, d), 1);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20190102);
    EXPECT_EQ(ParseYmd("19/1/1", y, m, d), 0);  // no expansion, but the ints are written
    EXPECT_EQ(y, 19);
    // Digits past the int range stop at 2147483647 instead of wrapping, and the result is still
    // rejected.
    EXPECT_EQ(ParseYmd("99999999999999999999/99999999999999999999/1", y, m, d), 0);
    EXPECT_EQ(y, 2147483647);
    EXPECT_EQ(m, 2147483647);

    const struct {
        const char* text;
        int ok, a, b;
    } monthDay[] = {{"2/29", 1, 2, 29}, {"2月29日", 1, 2, 29}, {"2/30", 0, 2, 30}, {"13/1", 0, 13, 1}, {"5", 0, 5, 0}};
    for (const auto& c : monthDay) {
        EXPECT_EQ(ParseMonthDay(S(c.text), m, d), c.ok) << c.text;
        EXPECT_EQ(m * 100 + d, c.a * 100 + c.b) << c.text;
    }
    const struct {
        const char* text;
        int ok, a, b;
    } yearMonth[] = {{"2019/10", 1, 2019, 10}, {"2019年10月", 1, 2019, 10}, {"2019/13", 0, 2019, 13}, {"1500/1", 0, 1500, 1}};
    for (const auto& c : yearMonth) {
        EXPECT_EQ(ParseYearMonth(S(c.text), y, m), c.ok) << c.text;
        EXPECT_EQ(y * 100 + m, c.a * 100 + c.b) << c.text;
    }
    int h = 0, mi = 0;
    EXPECT_EQ(ParseHourMinute("12:30", h, mi), 1);
    EXPECT_EQ(h * 100 + mi, 1230);
    EXPECT_EQ(ParseHourMinute("23:59", h, mi), 1);
    // Hours run from 0 to 23, so 24:00 fails; text without a colon fails too.
    EXPECT_EQ(ParseHourMinute("24:00", h, mi), 0);
    EXPECT_EQ(ParseHourMinute("-1:00", h, mi), 0);
    EXPECT_EQ(ParseHourMinute("1230", h, mi), 0);
}

// Each pair of rows is the last day of one era and the first day of the next, where the era year
// starts again at 1. Before 1868-01-25 there is no era, which gives year 0 and an empty name.
TEST(JapaneseDate, Eras) {
    const struct {
        int y, m, d;
        int eraYear;
        const char* name;
    } cases[] = {
        {2019, 4, 30, 31, "平成"}, {2019, 5, 1, 1, "令和"},   {1868, 1, 24, 0, ""},     {1868, 1, 25, 1, "明治"},
        {1989, 1, 7, 64, "昭和"},  {1989, 1, 8, 1, "平成"},   {1926, 12, 24, 15, "大正"}, {1926, 12, 25, 1, "昭和"},
        {1912, 7, 29, 45, "明治"}, {1912, 7, 30, 1, "大正"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetEraYear(c.y, c.m, c.d), c.eraYear) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(GetEraName(c.y, c.m, c.d), S(c.name)) << c.y << "-" << c.m << "-" << c.d;
    }
}

// Mode 0 writes slashes and mode 1 writes 年月日, both zero-padded. Mode 2 writes the era name with
// its year padded by a space, and falls back to the year form before the first era. Mode 3 leaves
// the text as it is. Text that is not a valid date comes back unchanged.
TEST(JapaneseDate, NormalizeDateText) {
    const struct {
        const char* text;
        int mode;
        const char* result;
    } cases[] = {
        {"2019/5/1", 0, "2019/05/01"},
        {"2019/5/1", 1, "2019年05月01日"},
        {"2019/5/1", 2, "令和 1年05月01日"},
        {"2019/5/1", 3, "2019/5/1"},
        {"1989/1/7", 2, "昭和64年01月07日"},
        {"1868/1/24", 2, "1868年01月24日"},
        {"3月5日", 0, "03月05日"},
        {"3月5日", 1, "03月05日"},
        {"3月5日", 2, "03月05日"},
        {"3月15日", 0, "03月15日"},
        {"12月5日", 1, "12月05日"},
        {"12月25日", 0, "12月25日"},
        {"2019/2/30", 0, "2019/2/30"},
        {"2019年10月17日", 0, "2019/10/17"},
        {"2019-10-17", 0, "2019/10/17"},
        {"2019.10.17", 1, "2019年10月17日"},
        {"2019,10,17", 0, "2019/10/17"},
        {"２０１９－１０－１７", 0, "2019/10/17"},
        {"2019／10／17", 0, "2019/10/17"},
        {"令和元年5月1日", 0, "2019/05/01"},
        {"令和２年１月２日", 0, "2020/01/02"},
        {"R1.5.1", 0, "2019/05/01"},
        {"h31/4/30", 0, "2019/04/30"},
        {"Ｈ３１．４．３０", 0, "2019/04/30"},
        {"H32/1/1", 2, "令和 2年01月01日"},
        {"S64.1.7", 2, "昭和64年01月07日"},
        {"明治45年7月29日", 1, "1912年07月29日"},
        {"", 0, ""},
        {"abc", 0, "abc"},
        {"Hello/5/1", 0, "Hello/5/1"},  // no era year: no date
        {"令和/5/1", 0, "令和/5/1"},
        {"123456789012345678901234567890/1/1", 0, "123456789012345678901234567890/1/1"},
        {"R123456789012345678901234567890/1/1", 0, "R123456789012345678901234567890/1/1"},
        {"令和99999999999年1月1日", 0, "令和99999999999年1月1日"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStringToUtf8(NormalizeDateText(S(c.text), c.mode)), c.result) << c.text << " mode " << c.mode;
    }
}

// 午後 and PM add 12 hours, even to 12, which gives 24:30. Four or six bare digits read as HHMM or
// HHMMSS, while five are left alone, and missing parts become 00.
TEST(JapaneseDate, NormalizeTimeText) {
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"午後3時", "15:00"},       {"10時30分15秒", "10:30:15"}, {"10時30分", "10:30"},
        {"0930", "09:30"},          {"093015", "09:30:15"},       {"12345", "12345"},
        {"12:30PM", "24:30"},       {"9:05 am", "09:05"},         {"午前9時", "09:00"},
        {"１０：３０", "10:30"},    {"9:", "09:00"},              {":", "00:00"},
        {"1:2:3", "01:02:03"},      {"", ""},                     {"abcd", "abcd"},
        {"会議中", "会議中"},
        {"99999999999999999999:00", "2147483647:00"},
        {"PM 2147483647:00", "2147483647:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(CStringToUtf8(NormalizeTimeText(S(c.text))), c.result) << c.text;
}

}  // namespace
