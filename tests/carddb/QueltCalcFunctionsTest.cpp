// The formula functions, each replaced in a text by ApplyFunctions: results, fallbacks, the
// "STR(" wrapping, and the mended DATEADD, WORKDAY and MOD.
#include <gtest/gtest.h>

#include <string>

#include "CalcFixture.h"

namespace {

// Pairs one formula text with the exact UTF-8 text ApplyFunctions should leave in its place.
struct Case {
    const char* text;
    const char* expected;
};

class QueltCalcFunctionsTest : public CalcFixture {
protected:
    // Every test starts with item a over six cards holding 1 to 6, and today fixed at 2024/06/15,
    // so YEARS gives the same answer on any run.
    void SetUp() override {
        CalcFixture::SetUp();
        Build(data, "a", {"1", "2", "3", "4", "5", "6"});
        SetToday(2024, 6, 15);
    }
    // Runs ApplyFunctions on a fresh CQueltCalc over data. The card is a display position unless
    // allCard is TRUE, in which case it counts in the full card list.
    std::string Apply(const std::string& utf8, int card = 0, BOOL allCard = FALSE) {
        CString text = S(utf8.c_str());
        CQueltCalc(&data).ApplyFunctions(text, card, allCard);
        return U(text);
    }
    void ExpectAll(std::initializer_list<Case> cases) {
        // The input text is streamed with a failure so the failing row is named.
        for (const Case& c : cases) EXPECT_EQ(Apply(c.text), c.expected) << c.text;
    }
    CQueltData data;
};

TEST_F(QueltCalcFunctionsTest, ChoiceFunctions) {
    // IF, IFS and SELECT compare texts, and a condition or call that cannot be decided gives an
    // empty result. MOD keeps the dividend's sign, so -7 mod 2 is -1, and a zero or non-numeric
    // divisor gives nothing.
    ExpectAll({
        {"IF(1>0,\"yes\",\"no\")", "yes"},
        {"IF(0, \"\"a\"\" ,b)", "b"},
        {"IF(東京=東京,都内,都外)", "都内"},
        {"IF(東京=大阪,都内,都外)", "都外"},
        {"IF(abc,x,y)", ""},
        {"IF(1,a)", ""},
        {"IFS(a=a,1,2)", "1"},
        {"IFS(a=b,1,2)", "2"},
        {"IFS(1=1.0,1,2)", "2"},  // texts, not numbers
        {"IFS(a,1,2)", ""},
        {"SELECT(b,a,1,b,2,z)", "2"},
        {"SELECT(c,a,1,b,2,z)", "z"},
        {"SELECT(c,a,1,b,2)", ""},
        {"SELECT( b ,a,1, b ,2)", "2"},
        {"SELECT(a,b)", ""},
        {"LAST(a,b,,d)", "b"},
        {"LAST(a,b,c)", "c"},
        {"LAST(,b)", ""},
        {"LAST2(a,b,c)", "b"},
        {"LAST2(a,,c)", "a"},
        {"LAST2(a,b,,d)", "a"},
        {"MOD(7,3)", "1"},
        {"MOD(-7,2)", "-1"},
        {"MOD(7,0)", ""},
        {"MOD(7,a)", ""},
        {"MOD(7)", ""},
    });
}

TEST_F(QueltCalcFunctionsTest, TextFunctions) {
    // Text results come back wrapped in STR( or ASTR(. LEFT, RIGHT, MID and LEN count characters,
    // so あいう has length 3, but PAD's width counts bytes, so the two-byte あ needs only two pad
    // characters to reach 4.
    ExpectAll({
        {"LEFT(あいう,2)", "STR(あい)"},
        {"LEFT(abc,5)", "STR(abc)"},
        {"left(abc,0)", "STR()"},
        {"LEFT(a)", ""},
        {"RIGHT(abc,5)", "STR()"},
        {"RIGHT(あいう,2)", "STR(いう)"},
        {"RIGHT(abc,3)", "STR(abc)"},
        {"LEN(あいう)", "3"},
        {"LEN( ab )", "4"},
        {"LEN(a,b)", ""},
        {"MID(abcdef,3)", "STR(cdef)"},
        {"MID(abcdef,3,2)", "STR(cd)"},
        {"MID(abcdef,0)", "STR()"},
        {"MID(あいうえ,2,9)", "STR(いうえ)"},
        {"AMID(abc,2)", "ASTR(bc)"},
        {"PAD(7,3,0)", "STR(007)"},
        {"PAD(7,3)", "STR(  7)"},
        {"PAD((12),4,0)", "STR(0012)"},
        {"PAD((1a),5,0)", "STR(0(1a))"},
        {"PAD(123,2,0)", "STR(123)"},
        {"PAD(7,4,ab)", "STR(ababab7)"},
        {"PAD(あ,4,0)", "STR(00あ)"},  // bytes
        {"REPLACE(a-b-c,-)", "STR(abc)"},
        {"REPLACE(a-b,-,+)", "STR(a+b)"},
        {"REPLACE(表x\\,\\,y)", "STR(表xy)"},  // the trail byte of 表 is no backslash
        {"REPLACE(abc)", ""},
        {"LEFT(REPLACE(a-b-c,-),2)", "STR(ab)"},
        {"STRADD(1000,\"円\")", "STR(1,000円)"},
        {"STRADD(\"a,b\",c)", "STR(a,bc)"},
        {"STRADD(2019,01)", "STR(2,0191)"},
        {"STRADD(a,)", "STR(a)"},
        {"STRADD(x+1,\"\")", "STR(x+1)"},
        {"CALC(1+2)", "3"},
        {"CALC(1/0)", ""},
        {"CALC(1000*1000)", "1000000"},
    });
    // With m_calcComma on, CALC groups its result by thousands: 1000000 becomes 1,000,000, while 3
    // is left as it is.
    data.m_calcComma = 1;
    EXPECT_EQ(Apply("CALC(1000*1000)"), "1,000,000");
    EXPECT_EQ(Apply("CALC(1+2)"), "3");
}

TEST_F(QueltCalcFunctionsTest, DateFunctions) {
    // DATEADD adds in years, months or days and falls back to the month's last day, so 2020/02/29
    // plus a year is 2021/02/28. An unknown unit or unreadable date gives STR(), and a missing
    // argument gives an empty text.
    ExpectAll({
        {"DATEADD(\"m\",1,2019/01/31)", "STR(2019/02/28)"},  // the month's last day
        {"DATEADD(\"m\",1,2020/01/31)", "STR(2020/02/29)"},
        {"DATEADD(\"yyyy\",1,2020/02/29)", "STR(2021/02/28)"},
        {"DATEADD(\"M\",13,2019/01/31)", "STR(2020/02/29)"},
        {"DATEADD(\"m\",-13,2019/03/31)", "STR(2018/02/28)"},
        {"DATEADD(\"m\",-1,2019/01/15)", "STR(2018/12/15)"},
        {"DATEADD(\"d\",1,2019/12/31)", "STR(2020/01/01)"},
        {"DATEADD(\"d\",-365,2020/12/31)", "STR(2020/01/01)"},
        {"DATEADD(\"yyyy\",1+1,令和元年5月1日)", "STR(2021/05/01)"},
        {"DATEADD(\"yyyy\",x,2019/05/01)", "STR(2019/05/01)"},
        {"DATEADD(\"w\",1,2019/01/01)", "STR()"},
        {"DATEADD(\"d\",1,abc)", "STR()"},
        {"DATEADD(\"d\",1)", ""},
        {"DATEDIFF(\"yyyy\",2000/03/01,2019/02/28)", "18"},
        {"DATEDIFF(\"m\",2019/01/31,2019/02/28)", "0"},
        {"DATEDIFF(\"mm\",2000/01/01,2019/03/01)", "2"},
        {"DATEDIFF(\"mm\",2019/03/01,2000/01/01)", "-2"},
        {"DATEDIFF(\"d\",2019/12/31,2020/01/01)", "1"},
        {"DATEDIFF(\"d\",2019/05/01,R1.5.1)", "0"},
        {"DATEDIFF(\"x\",2019/12/31,2020/01/01)", ""},
        {"DATEDIFF(\"d\",abc,2020/01/01)", ""},
        {"YEARS(abc)", "日付変換エラー"},
        {"YEARS(2000/03/01,2019/02/28)", "18"},
        {"YEARS(2000/06/15)", "24"},  // today is 2024/06/15
        {"YEARS(2000/06/16)", "23"},
        {"YEARS((2000/06/15))", "24"},
        {"YEARS( 2000/06/15 )", "24"},
        {"YEARS(2000/01/01,abc)", "日付変換エラー"},
        {"YEARS(a,b,c)", ""},
        {"DAYS(2000/01/01)", "730486"},
        {"DATESTR(730486)", "STR(2000/01/01)"},
        {"DATESTR(730485+1)", "STR(2000/01/01)"},
        {"DATESTR(abc)", ""},
        {"YOUBI(2024/01/07)", "STR(日)"},
        {"YOUBI(2024/01/06)", "STR(土)"},
        {"YOUBI(abc)", ""},
        // DAYS of no date stops the calls at its level: LEN came before it, IF comes after.
        {"DAYS(abc)+IF(1,a,b)+LEN(ab)", "DAYS(abc)+IF(1,a,b)+2"},
        {"LEN(DAYS(abc)+IF(1,a,b))", "19"},
    });
}

TEST_F(QueltCalcFunctionsTest, WorkingDays) {
    // NETWORKDAYS counts weekdays between the two dates in either order, less public holidays and
    // any extra dates given, skipping arguments that are not dates. WORKDAY steps forward that
    // many working days and stays on the start date for a zero or negative count.
    ExpectAll({
        // 29 April to 3 May are holidays, 6 May is the substitute for Sunday 5 May.
        {"NETWORKDAYS(2019/04/26,2019/05/07)", "2"},
        {"NETWORKDAYS(2019/05/07,2019/04/26)", "2"},
        // 4 to 10 January 2024: the 5th is given as a holiday, the 8th is 成人の日.
        {"NETWORKDAYS(2024/01/04,2024/01/10,2024/01/05,abc,2024/01/06)", "3"},
        {"NETWORKDAYS(2024/01/04)", ""},
        {"NETWORKDAYS(abc,2024/01/04)", ""},
        {"NETWORKDAYS(2023/01/01,2023/12/31)", "247"},  // 260 weekdays, 13 of them holidays
        {"WORKDAY(2024/01/04,1)", "STR(2024/01/05)"},
        {"WORKDAY(2024/01/04,2)", "STR(2024/01/09)"},
        {"WORKDAY(2024/01/06,1)", "STR(2024/01/09)"},
        {"WORKDAY(2024/01/04,0)", "STR(2024/01/04)"},
        {"WORKDAY(2024/01/04,-3)", "STR(2024/01/04)"},
        {"WORKDAY(2024/01/05,1,2024/01/09)", "STR(2024/01/10)"},
        {"WORKDAY(2023/01/01,247)", "STR(2023/12/29)"},
        {"WORKDAY(9998/12/28,5)", "STR()"},  // past the calendar
        {"WORKDAY(abc,1)", "STR()"},
        {"WORKDAY(2024/01/04)", ""},
    });
}

TEST_F(QueltCalcFunctionsTest, TimesAndCardPositions) {
    // TIME turns h:mm into minutes and h:mm:ss into seconds. TIMESTR takes seconds, drops a zero
    // seconds part (5400 gives 1:30) and lets hours run past 24.
    ExpectAll({
        {"TIME(1:30)", "90"},
        {"TIME(1:30:00)", "5400"},
        {"TIME(45)", "45"},
        {"TIME(1:2:3:4)", "0"},
        {"TIMESTR(90)", "STR(0:01:30)"},
        {"TIMESTR(5400)", "STR(1:30)"},
        {"TIMESTR(90000)", "STR(25:00)"},
        {"TIMESTR(abc)", ""},
    });
    // INDEX counts in the full list: hide the first card, and the fourth one shown is the fifth.
    Hide(data, {0});
    EXPECT_EQ(Apply("INDEX()", 3), "5");
    // With allCard TRUE, position 3 is taken in the full list itself, so INDEX gives 4.
    EXPECT_EQ(Apply("INDEX()", 3, TRUE), "4");
}

}  // namespace
