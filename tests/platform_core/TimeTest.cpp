/*
 * Checks CTime and CTimeSpan against fixed instants in Japan time. SetUp calls SetProcessTimeZone
 * so that local time is JST whatever TZ held before, and TearDown clears any clock a test fixed.
 * Format is checked conversion by conversion, with texts compared as UTF-8 through CStringFromUtf8
 * and CStringToUtf8. The other tests cover the fields of local time, construction from fields, the
 * program clock and span arithmetic in whole seconds.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Clock.h"
#include "Codec932.h"
#include "Time.h"
#include "TimeFormat.h"

namespace {

// 2019/10/17 09:05:07 JST, a Thursday (00:05:07 UTC).
constexpr std::time_t kThursday = 1571270707;
// 2019/01/05 03:04:05 JST, a Saturday; every field but the year has one digit.
constexpr std::time_t kSaturday = 1546625045;
// 2019/01/05 15:30:00 JST.
constexpr std::time_t kAfternoon = 1546669800;
// 2019/10/17 00:00:00 JST, which is still 10/16 in UTC.
constexpr std::time_t kJstMidnight = 1571238000;

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override { SetProcessTimeZone(); }
    // Clears any time fixed by SetClock so that it cannot reach later tests.
    void TearDown() override { platform_testing::SetClock(std::nullopt); }
};

// One Format check; both texts are UTF-8 and converted before and after the call.
struct FormatCase {
    std::time_t time;
    const char* format;    // UTF-8
    const char* expected;  // UTF-8
};

TEST_F(TimeTest, FormatsEveryConversionAsTheJapaneseRuntime) {
    // Worked values: %j of 10/17 is 273 days through September plus 17, which is 290. %U counts
    // weeks from the first Sunday, so Saturday 1/5 is in week 00 because the first Sunday of 2019
    // is 1/6. %z gives the zone's name like %Z, not an offset. Midnight shows as 12 with %I.
    const FormatCase cases[] = {
        {kThursday, "%a", "木"},
        {kThursday, "%A", "木曜日"},
        {kThursday, "%b", "10"},
        {kThursday, "%B", "10月"},
        {kThursday, "%c", "2019/10/17 09:05:07"},
        {kThursday, "%d", "17"},
        {kThursday, "%H", "09"},
        {kThursday, "%I", "09"},
        {kThursday, "%j", "290"},
        {kThursday, "%m", "10"},
        {kThursday, "%M", "05"},
        {kThursday, "%p", "午前"},
        {kThursday, "%S", "07"},
        {kThursday, "%U", "41"},
        {kThursday, "%w", "4"},
        {kThursday, "%W", "41"},
        {kThursday, "%x", "2019/10/17"},
        {kThursday, "%X", "09:05:07"},
        {kThursday, "%y", "19"},
        {kThursday, "%Y", "2019"},
        {kThursday, "%z", "JST"},
        {kThursday, "%Z", "JST"},
        {kThursday, "100%%", "100%"},
        {kThursday, "%Y/%m/%d %H:%M", "2019/10/17 09:05"},
        {kThursday, "%Y年%m月%d日(%a)", "2019年10月17日(木)"},
        {kSaturday, "%a %A %b %B", "土 土曜日 1 1月"},
        {kSaturday, "%j %U %W %y", "005 00 00 19"},
        {kAfternoon, "%I %p", "03 午後"},
        {kJstMidnight, "%I %p", "12 午前"},
        // The "#" flag: no leading zeros, long forms of %c and %x.
        {kSaturday, "%#m/%#d %#H:%#M:%#S %#j %#I", "1/5 3:4:5 5 3"},
        {kSaturday, "%#x", "2019年1月5日"},
        {kSaturday, "%#c", "2019年1月5日 03:04:05"},
        {kSaturday, "%#X %#a %#%", "03:04:05 土 %"},
        // Letters that are no conversion give nothing, and so does a "%" at the end.
        {kThursday, "[%F][%e][%T][%E]", "[][][][]"},
        {kThursday, "end%", "end"},
        {kThursday, "end%#", "end"},
        // An unknown double-byte character after "%" goes whole: no stray trail byte 0x5C.
        {kThursday, "50%表示", "50示"},
    };
    for (const auto& c : cases) {
        const CString format = CStringFromUtf8(c.format);
        // Streaming the format names the failing case in the test output.
        EXPECT_EQ(CStringToUtf8(CTime(c.time).Format(format)), c.expected) << c.format;
    }
}

TEST_F(TimeTest, LocalTimeIsJapanTimeWhateverZoneWasSetBefore) {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    // SetProcessTimeZone replaces the UTC0 set just above with the POSIX zone "JST-9", nine hours
    // east of UTC.
    SetProcessTimeZone();
    EXPECT_STREQ(std::getenv("TZ"), "JST-9");

    const CTime epoch(0);
    EXPECT_EQ(epoch.GetYear(), 1970);
    // Second 0 is 09:00 in Japan. GetDayOfWeek counts Sunday as 1, so Thursday is 5, while %w
    // gives 4.
    EXPECT_EQ(epoch.GetHour(), 9);
    EXPECT_EQ(epoch.GetDayOfWeek(), 5);  // Thursday

    // Midnight in Japan is 15:00 of the day before in UTC.
    const CTime midnight(kJstMidnight);
    EXPECT_EQ(midnight.GetDay(), 17);
    EXPECT_EQ(midnight.GetHour(), 0);
    // One second back from JST midnight crosses into the previous day.
    const CTime before = midnight - CTimeSpan(1);
    EXPECT_EQ(before.GetDay(), 16);
    EXPECT_EQ(before.GetHour(), 23);
    EXPECT_EQ(before.GetMinute(), 59);
    EXPECT_EQ(before.GetSecond(), 59);

    // The constructor reads its fields as local (Japan) time.
    EXPECT_EQ(CTime(2019, 10, 17, 9, 5, 7).GetTime(), kThursday);
    EXPECT_EQ(CTime(2019, 10, 17, 0, 0, 0).GetTime(), kJstMidnight);
    const CTime t(kThursday);
    EXPECT_EQ(t.GetYear(), 2019);
    EXPECT_EQ(t.GetMonth(), 10);
    EXPECT_EQ(t.GetDayOfWeek(), 5);
    // Out-of-range parts carry over.
    EXPECT_EQ(CTime(2019, 13, 1, 0, 0, 0), CTime(2020, 1, 1, 0, 0, 0));
}

TEST_F(TimeTest, CurrentTimeComesFromTheProgramClock) {
    // Fixes the program clock, which GetCurrentTime reads instead of the system time.
    platform_testing::SetClock(kThursday);
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), kThursday);
    EXPECT_EQ(CStringToUtf8(CTime::GetCurrentTime().Format("%Y/%m/%d %H:%M")), "2019/10/17 09:05");
}

TEST_F(TimeTest, SpansAndArithmetic) {
    // The arguments are days, hours, minutes and seconds: 86400 + 7200 + 180 + 4 = 93784 seconds,
    // which gives 26 total hours and 26*60+3 = 1563 total minutes.
    const CTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetTotalHours(), 26);
    EXPECT_EQ(span.GetTotalMinutes(), 1563);
    // Minus 90 seconds truncates toward zero to -1 total minute, and the seconds part keeps the
    // sign as -30.
    const CTimeSpan back(-90);
    EXPECT_EQ(back.GetTotalMinutes(), -1);
    EXPECT_EQ(back.GetSeconds(), -30);

    CTime t(kThursday);
    const CTime later = t + span;
    EXPECT_EQ(later - t, span);
    EXPECT_TRUE(t < later && later > t && t != later && t <= t && later >= t);
    t += span;
    EXPECT_EQ(t, later);
    t -= span;
    EXPECT_EQ(t.GetTime(), kThursday);
    EXPECT_EQ((later - span).GetTime(), kThursday);
    // Subtracting the 4-second span leaves the seconds field at 0.
    EXPECT_EQ((span - CTimeSpan(4)).GetSeconds(), 0);
    EXPECT_EQ((-span).GetTotalSeconds(), -93784);
}

}  // namespace
