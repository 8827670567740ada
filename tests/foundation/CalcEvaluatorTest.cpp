/*
 * Checks the expression evaluator's return codes and results. A table of texts comes first, then
 * hand-written cases for domain errors, deep nesting, random bytes, the clock and expression
 * normalization. Code 1 is success and 0 an empty text; the negative codes down to -4 are errors,
 * with -2 for an extra ')' and -4 for division by zero. The value argument is written only on
 * success. The date serial helpers are checked against year-by-year reference walks defined here.
 * The clock test installs a fixed time through platform_testing::SetClock and removes it at its
 * end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <random>
#include <string>

#include "CalcEvaluator.h"
#include "Clock.h"
#include "Codec932.h"

namespace {

// The value is compared, with a relative tolerance, only when both the expected and the actual
// code are 1.
struct EvalCase {
    std::string text;  // UTF-8
    int code;
    double value;  // checked only on success
};

// Converts the UTF-8 text into the evaluator's multibyte string and uses a fresh evaluator, so no
// state carries from one case to the next.
int Eval(const std::string& utf8, double& value) {
    CCalcEvaluator eval;
    return eval.Evaluate(CStringFromUtf8(utf8), value);
}

// A 255-digit token of ones still parses, to (10^255 - 1) / 9. A sign belongs to the number it
// precedes, so -2^2 is (-2)^2 = 4, and a sign before '(' or a name fails. A remainder takes the
// dividend's sign (-7%2 = -1). int rounds down, round rounds halves upward (-2.5 gives -2), and
// rounddown goes toward zero.
const EvalCase kCases[] = {
    // Tokens longer than 255 characters fail.
    {std::string(255, '1'), 1, 1.0 / 9 * (std::pow(10.0, 255) - 1)},
    {std::string(300, '1'), -1, 0},
    {"1+" + std::string(300, '9'), -1, 0},
    {std::string(300, 'a') + "(1)", -1, 0},
    {"1+" + std::string(300, 'a'), -1, 0},
    // Digit grouping: commas outside parentheses are dropped.
    {"1,000*2", 1, 2000},
    {"max(1,000,2)", 1, 2},  // 1, 000, 2: max takes the last two, the 1 stays below
    {"1,000+2", 1, 1002},
    // Precedence and associativity.
    {"2+3*4", 1, 14},
    {"2*3+4", 1, 10},
    {"8/2/2", 1, 2},
    {"10-2-3", 1, 5},
    {"2^3^2", 1, 64},
    {"max(1+2*3,4)", 1, 7},
    {"(1+2)*3", 1, 9},
    // Signs.
    {"-2^2", 1, 4},
    {"2*-3", 1, -6},
    {"2--3", 1, 5},
    {"7%-2", 1, 1},
    {"-7%2", 1, -1},
    {"-(2)", -1, 0},
    {"-pi", -1, 0},
    {"-", -1, 0},
    {"+", -1, 0},
    // Comparisons.
    {"1<2=1", 1, 1},
    {"3=3.0", 1, 1},
    {"2<1", 1, 0},
    {"2>1", 1, 1},
    // Numbers read as atof reads them; letters after a number start a name.
    {".5+.5", 1, 1},
    {"1.2.3", 1, 1.2},
    {"1e5", -3, 0},
    {"abs(-1e300)", -3, 0},
    // Names apply to the number after them; the value produced last wins.
    {"sqr4+1", 1, 3},
    {"log10", 1, 1},
    {"pi-1", 1, 3.1415926535},
    {"pi", 1, 3.1415926535},
    {"PI", 1, 3.1415926535},
    {"Pi", -3, 0},
    {"2(3)", 1, 3},
    // Parentheses.
    {"(1+2", -1, 0},
    {"1+2)", -2, 0},
    {")", -2, 0},
    {"()", -1, 0},
    {"", 0, 0},
    {",", -1, 0},
    // Blanks are not skipped.
    {"1 + 2", -1, 0},
    // Division by zero.
    {"5/0", -4, 0},
    {"5%0.5", -4, 0},
    {"5%2.5", 1, 1},
    // Functions, by name in any case, with their argument counts.
    {"SQR(16)", 1, 4},
    {"Sqr(16)", 1, 4},
    {"sqr(16)", 1, 4},
    {"max(1)", -3, 0},
    {"max(1,2,3)", 1, 3},
    {"min(2,1)", 1, 1},
    {"left(1,2)", -3, 0},
    {"abs(-2.5)", 1, 2},
    {"int(-2.5)", 1, -3},
    {"exp(0)", 1, 1},
    {"ln(1)", 1, 0},
    {"sin(0)", 1, 0},
    {"if(1,2,3)", 1, 2},
    {"if(0,2,3)", 1, 3},
    {"round(2.5,0)", 1, 3},
    {"round(-2.5,0)", 1, -2},
    {"round(1234,-2)", 1, 1200},
    {"round(1234.5678,2)", 1, 1234.57},
    {"rounddown(-2.5,0)", 1, -2},
    {"roundup(2.01,1)", 1, 2.1},
    // Dates and times.
    {"dateserial(2000,1,1)", 1, 730486},
    {"dateserial(1900,1,1)", 1, 693962},
    {"year(730486)", 1, 2000},
    {"month(730486)", 1, 1},
    {"day(730546)", 1, 1},
    {"day(730546.5)", 1, 1.5},
    {"year(0)", 1, -1},
    {"timeserial(1,2,3)", 1, 3723},
    {"hour(3723)", 1, 1},
    {"minute(3723)", 1, 2},
    {"second(3723)", 1, 3},
    {"hour(90000)", 1, 25},
    // Japanese text never forms a number or a name.
    {"東京", -1, 0},
    {"東京=東京", -1, 0},
    {"１＋２", -1, 0},
    {"表(1)", -1, 0},
    {"(1,2)アbs(0-4)", -3, 0},  // ア is 0x83 0x41: its trail byte does not make the name "Abs"
    {"ｱ1", -1, 0},
    // Values beyond the 32-bit range saturate; NaN reads as 0.
    {"abs(0-10^300)", 1, 2147483647},
    {"abs(10^400)", 1, 2147483647},
    {"abs(0-2147483648)", 1, 2147483647},
    {"dateserial(10^300,1,1)", 1, 2147483647},
    {"dateserial(1e300,1,1)", -3, 0},  // 1e300 is no number token: 1, the name e, 300
    {"dateserial(0-10^300,1,1)", 1, 1},
    {"year(10^300)", 1, 2147483647},
    {"year(10^400)", 1, 2147483647},
    {"year(0-10^300)", 1, -1},
    {"month(10^400)", 1, 12},
    {"rounddown(10^300,0)", 1, 2147483647},
    {"hour(10^300)", 1, 596523},
    {"7%(10^300)", 1, 7},
    {"(0-2147483648)%(0-1)", 1, 0},
    {"abs(sqr(0-1))", 1, 0},
    {"year(sqr(0-1))", 1, -1},
    {"dateserial(sqr(0-1),1,1)", 1, 1},
};

// Saturation happens before later arithmetic: hour(10^300) = 596523 is 2147483647 / 3600 rounded
// down.
TEST(CalcEvaluator, CasesTable) {
    for (const EvalCase& c : kCases) {
        // The sentinel -12345 shows whether a failing evaluation wrote to the result anyway.
        double value = -12345;
        const int code = Eval(c.text, value);
        EXPECT_EQ(code, c.code) << c.text;
        if (code == 1 && c.code == 1) {
            // The tolerance scales with the magnitude: 1e-9 x (1 + |value|), about 2.1 for
            // 2147483647.
            EXPECT_NEAR(value, c.value, 1e-9 * (1 + std::fabs(c.value))) << c.text;
        }
        if (code != 1) {
            EXPECT_EQ(value, -12345) << c.text << ": the result is written only on success";
        }
    }
}

// Math domain errors do not fail: the code stays 1 and the value is NaN, or infinite for ln(0).
TEST(CalcEvaluator, DomainErrorsSucceedWithNotANumber) {
    double value = 0;
    EXPECT_EQ(Eval("sqr(0-1)", value), 1);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(Eval("asin(2)", value), 1);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(Eval("ln(0)", value), 1);
    EXPECT_TRUE(std::isinf(value));
}

// 200000 levels of parentheses must still evaluate to 1. Removing the closing run gives -1 and
// removing the opening run gives -2. The 100001-term sum checks long chains of one operator.
TEST(CalcEvaluator, DeepNestingAndLongTexts) {
    double value = 0;
    const int depth = 200000;
    EXPECT_EQ(Eval(std::string(depth, '(') + "1" + std::string(depth, ')'), value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Eval(std::string(depth, '(') + "1", value), -1);
    EXPECT_EQ(Eval("1" + std::string(depth, ')'), value), -2);
    std::string sum = "1";
    for (int i = 0; i < 100000; ++i) sum += "+1";
    EXPECT_EQ(Eval(sum, value), 1);
    EXPECT_EQ(value, 100001);
}

// The fixed seed makes the 3000 texts the same on every run. About a quarter of the bytes are
// arbitrary and the rest come from the alphabet; whatever the text, the code must lie between -4
// and 1.
TEST(CalcEvaluator, AnyBytesEndInACode) {
    std::mt19937 rng(12345);
    const std::string alphabet = "0123456789.,+-*/^%=<>()abcdefghijklmnopqrstuvwxyzPI \x81\x95\x5c\xe0\xa1\xff";
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int len = static_cast<int>(rng() % 40);
        for (int i = 0; i < len; ++i) {
            // 1 + rng() % 255 is never 0, so no NUL cuts the text short when c_str() is passed.
            text += (rng() % 4 == 0) ? static_cast<char>(1 + rng() % 255) : alphabet[rng() % alphabet.size()];
        }
        double value = 0;
        CCalcEvaluator eval;
        const int code = eval.Evaluate(text.c_str(), value);
        EXPECT_TRUE(code >= -4 && code <= 1) << text;
    }
}

// tm_isdst = -1 lets mktime decide daylight saving itself, and the hour of 12 keeps the moment
// well inside the chosen day.
TEST(CalcEvaluator, TodayComesFromTheClock) {
    std::tm t{};
    t.tm_year = 2019 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 1;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    platform_testing::SetClock(std::mktime(&t));
    double value = 0;
    EXPECT_EQ(Eval("now", value), 1);
    // now gives a whole day serial with no fraction, as the exact equality shows, and works with
    // or without empty parentheses.
    EXPECT_EQ(value, 737546);
    EXPECT_EQ(Eval("now()+1", value), 1);
    EXPECT_EQ(value, 737547);
    EXPECT_EQ(Eval("nowyear*10000+nowmonth*100+nowday", value), 1);
    EXPECT_EQ(value, 20190501);
    EXPECT_EQ(Eval("year(now)", value), 1);
    EXPECT_EQ(value, 2019);
    // Removes the override, so later tests read the normal clock.
    platform_testing::SetClock(std::nullopt);
}

// Full-width forms map to ASCII and a trailing '=' or '==' is removed.
TEST(CalcEvaluator, NormalizeExpression) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"１＋２＝", "1+2"},
        {"1+2 = ", "1+2 "},  // blanks first, then '=': the blank before '=' stays
        {"1+2==", "1+2"},
        {"（１，０００）", "(1,000)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStringToUtf8(CCalcEvaluator::NormalizeExpression(CStringFromUtf8(c.in))), c.out) << c.in;
    }
    double value = 0;
    CCalcEvaluator eval;
    // The raw full-width text evaluates to -1 (see the table), so normalizing first is what makes
    // it usable.
    EXPECT_EQ(eval.Evaluate(CCalcEvaluator::NormalizeExpression(CStringFromUtf8("１＋２＝")), value), 1);
    EXPECT_EQ(value, 3);
}

// The date serial rules worked year by year, as a reference for the closed forms.
bool RefLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m runs 1..12; February gains a day in leap years.
int RefMonthLength(int m, int y) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[m - 1] + (m == 2 && RefLeap(y) ? 1 : 0);
}
// Subtracts whole years from year 0 while s stays positive, then steps back one year. This leaves
// the year and the 1-based day within it. For example, s = 367 takes 366 for leap year 0 and 365
// for year 1, then adds 365 back: year 1, day 1. For s = 0 the loop never runs, so the result is
// year -1 with s = 365, since -1 % 4 is -1 and year -1 is not leap.
int RefYearFromSerial(double& s) {
    int y = 0;
    while (s > 0) {
        s -= 365 + RefLeap(y);
        ++y;
    }
    --y;
    s += 365 + RefLeap(y);
    return y;
}
// The same walk over the months of the year found above. Offset 60 in a leap year subtracts 31 and
// 29, reaching 0, then adds 29 back: month 2, day 29. When s is still at or below 0 no month is
// taken, m drops to 0 and 31 is added.
int RefMonthFromSerial(double& s) {
    const int y = RefYearFromSerial(s);
    int m = 1;
    while (s > 0 && m <= 12) {
        s -= RefMonthLength(m, y);
        ++m;
    }
    --m;
    s += m == 0 ? 31 : RefMonthLength(m, y);
    return m;
}

// For years -800..10000, with months and days outside their usual ranges, DateSerial must equal
// the days of earlier years counted from year 0, plus the full months before m, plus d. Days are
// not clamped.
TEST(CalcEvaluator, DateSerialEqualsTheYearByYearSum) {
    long long before = 0;  // days of the years 0 .. y-1; none for years at or below 0
    const int months[] = {-1, 0, 1, 2, 3, 12, 13};
    const int days[] = {-5, 0, 1, 28, 29, 31, 400};
    int failures = 0;
    for (int y = -800; y <= 10000; ++y) {
        for (const int m : months) {
            long long monthDays = 0;
            // k runs 1..m-1, so month 13 adds all twelve months while months -1, 0 and 1 add none.
            for (int k = 1; k < m; ++k) monthDays += RefMonthLength(k, y);
            for (const int d : days) {
                const long long expected = before + monthDays + d;
                // Every mismatch is counted, but only the first nine are reported in detail.
                if (CCalcEvaluator::DateSerial(y, m, d) != expected && ++failures < 10) {
                    ADD_FAILURE() << y << "-" << m << "-" << d << ": " << CCalcEvaluator::DateSerial(y, m, d)
                                  << " != " << expected;
                }
            }
        }
        // Added after the checks, since before must hold only the years preceding y.
        if (y >= 0) before += 365 + RefLeap(y);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(CCalcEvaluator::DateSerial(2000, 13, 1), CCalcEvaluator::DateSerial(2001, 1, 1));
    EXPECT_EQ(CCalcEvaluator::DateSerial(2000, 3, 0), CCalcEvaluator::DateSerial(2000, 2, 29));
    // Months beyond 13 carry into the following years.
    EXPECT_EQ(CCalcEvaluator::DateSerial(2000, 14, 1), CCalcEvaluator::DateSerial(2001, 2, 1));
    EXPECT_EQ(CCalcEvaluator::DateSerial(2000, 12 * 5 + 3, 1), CCalcEvaluator::DateSerial(2005, 3, 1));
    // Extreme arguments saturate to the int limits instead of wrapping.
    EXPECT_EQ(CCalcEvaluator::DateSerial(INT_MAX, INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(CCalcEvaluator::DateSerial(INT_MIN, INT_MIN, INT_MIN), INT_MIN);
}

// YearFromSerial and MonthFromSerial return the year or month and leave the remaining day in their
// by-reference argument. Both are compared with the reference walks on every year's first day,
// around the end of February, on the last day, and at and below zero.
TEST(CalcEvaluator, SerialToDateEqualsTheYearByYearWalk) {
    int failures = 0;
    auto check = [&](double serial) {
        // One copy per call, because each call rewrites its argument.
        double a = serial, b = serial, c = serial, d = serial;
        const int year = CCalcEvaluator::YearFromSerial(a);
        const int refYear = RefYearFromSerial(b);
        const int month = CCalcEvaluator::MonthFromSerial(c);
        const int refMonth = RefMonthFromSerial(d);
        // The returned number and the remainder left behind must both match.
        if ((year != refYear || a != b || month != refMonth || c != d) && ++failures < 10) {
            ADD_FAILURE() << "serial " << serial << ": " << year << "/" << a << " " << month << "/" << c
                          << " against " << refYear << "/" << b << " " << refMonth << "/" << d;
        }
    };
    long long before = 0;
    for (int y = 0; y <= 10000; ++y) {
        const int length = 365 + RefLeap(y);
        // 59.5 and 60 straddle the end of February in leap years, where day 60 is February 29;
        // length is the year's last day.
        for (const double offset : {1.0, 59.5, 60.0, static_cast<double>(length)}) check(before + offset);
        before += length;
    }
    for (const double serial : {0.0, 0.5, -0.5, -1.0, -364.0, -365.0, -366.0, -1000.25, -800.0 * 365}) check(serial);
    EXPECT_EQ(failures, 0);

    // NaN gives year -1, as any non-positive serial does. Huge values give INT_MAX and month 12,
    // and huge negatives give -1.
    double nan = std::nan("");
    EXPECT_EQ(CCalcEvaluator::YearFromSerial(nan), -1);
    for (const double huge : {1e300, HUGE_VAL}) {
        double s = huge;
        EXPECT_EQ(CCalcEvaluator::YearFromSerial(s), INT_MAX);
        s = huge;
        EXPECT_EQ(CCalcEvaluator::MonthFromSerial(s), 12);
        s = -huge;
        EXPECT_EQ(CCalcEvaluator::YearFromSerial(s), -1);
    }
}

}  // namespace
