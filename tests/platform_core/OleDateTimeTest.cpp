/*
 * Tests COleDateTime and COleDateTimeSpan. It covers building a value from parts with range
 * checks, weekday numbering from 1 for Sunday to 7 for Saturday, and span arithmetic across
 * months, years and leap days. It also covers GetCurrentTime reading a clock that tests can pin,
 * and formatting with Japanese weekday names and morning/afternoon markers.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "Clock.h"
#include "Codec932.h"
#include "OleDateTime.h"

namespace {

TEST(OleDateTime, SetDateAndParts) {
    COleDateTime d;
    EXPECT_EQ(d.SetDate(2019, 5, 1), 0);
    EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(d.GetYear(), 2019);
    EXPECT_EQ(d.GetMonth(), 5);
    EXPECT_EQ(d.GetDay(), 1);
    EXPECT_EQ(d.GetHour(), 0);
    EXPECT_EQ(d.GetDayOfWeek(), 4);  // a Wednesday
    EXPECT_EQ(COleDateTime(2024, 3, 10, 0, 0, 0).GetDayOfWeek(), 1);  // a Sunday
    EXPECT_EQ(COleDateTime(2024, 3, 16, 0, 0, 0).GetDayOfWeek(), 7);  // a Saturday
    EXPECT_EQ(COleDateTime(100, 3, 1, 0, 0, 0).GetDayOfWeek(), 2);    // a Monday, far back

    // The rejected cases are a 29th of February in a year that is not a leap year, years outside
    // 100–9999 (year 100 itself is accepted above), month 13, hour 24 and minute 60. Each leaves
    // the value invalid, so the getters return −1 and Format returns an empty string.
    const struct {
        int y, m, d, h, mi, s;
    } invalid[] = {{2019, 2, 29, 0, 0, 0}, {99, 1, 1, 0, 0, 0}, {10000, 1, 1, 0, 0, 0},
                   {2019, 13, 1, 0, 0, 0}, {2019, 1, 1, 24, 0, 0}, {2019, 1, 1, 0, 60, 0}};
    for (const auto& c : invalid) {
        COleDateTime t;
        EXPECT_EQ(t.SetDateTime(c.y, c.m, c.d, c.h, c.mi, c.s), 1);
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(t.GetYear(), -1);
        EXPECT_EQ(t.GetDayOfWeek(), -1);
        EXPECT_EQ(t.Format("%Y"), "");
    }
}

TEST(OleDateTime, AddingDays) {
    const COleDateTime d(2020, 2, 28, 15, 7, 0);
    // The span's arguments are days, hours, minutes and seconds, and the time of day carries
    // through. Going back 59 days from the 28th of February: 27 days reach the 1st of February, 31
    // more reach the 1st of January, and 1 more reaches the 31st of December of the year before.
    const COleDateTime next = d + COleDateTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(next.GetMonth(), 2);
    EXPECT_EQ(next.GetDay(), 29);
    EXPECT_EQ(next.GetHour(), 15);
    const COleDateTime later = d + COleDateTimeSpan(366);
    EXPECT_EQ(later.GetYear(), 2021);
    EXPECT_EQ(later.GetMonth(), 2);
    EXPECT_EQ(later.GetDay(), 28);
    COleDateTime back = d;
    back -= COleDateTimeSpan(59, 0, 0, 0);
    EXPECT_EQ(back.GetYear(), 2019);
    EXPECT_EQ(back.GetMonth(), 12);
    EXPECT_EQ(back.GetDay(), 31);
    EXPECT_EQ((later - d).GetTotalDays(), 366);
    EXPECT_LT(d, later);
    // Leaving the range makes the value invalid.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    // A span of 1e300 days carries the result out of range, which leaves it invalid.
    EXPECT_EQ((d + COleDateTimeSpan(1e300)).GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTime, NowFromTheClock) {
    std::tm t{};
    t.tm_year = 2019 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 1;
    t.tm_hour = 15;
    t.tm_min = 7;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    // mktime reads the fields as local time, and tm_isdst = −1 lets it decide whether daylight
    // saving applies. The local formatted result therefore matches the fields. The clock is
    // released with nullopt right after the single reading.
    platform_testing::SetClock(std::mktime(&t));
    const COleDateTime now = COleDateTime::GetCurrentTime();
    platform_testing::SetClock(std::nullopt);
    EXPECT_EQ(now.Format("%Y/%m/%d %H:%M:%S"), "2019/05/01 15:07:09");
}

TEST(OleDateTime, Format) {
    const COleDateTime d(2019, 5, 1, 15, 7, 9);
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"%Y/%m/%d (%a)", "2019/05/01 (水)"},
        {"%Y/%m/%d %A", "2019/05/01 水曜日"},
        {"%Y年%m月", "2019年05月"},
        {"%y%m%d", "190501"},
        {"%p%I時%M分", "午後03時07分"},
        {"100%%", "100%"},
    };
    for (const auto& c : cases) EXPECT_EQ(CStringToUtf8(d.Format(CStringFromUtf8(c.format))), c.text) << c.format;
    // On the 12-hour clock both midnight and noon show as 12; %p tells them apart.
    EXPECT_EQ(COleDateTime(2019, 5, 1, 0, 0, 0).Format("%I %p"), CStringFromUtf8("12 午前"));
    EXPECT_EQ(COleDateTime(2019, 5, 1, 12, 0, 0).Format("%I"), "12");
}

}  // namespace
