/*
 * Checks the number-text helpers against tables of inputs and expected results. They cover parsing
 * text with a leading backslash and commas, telling number-like text from all-digit text, comma
 * formatting, saturating C-library readings, digit and letter pattern matching, and hex colours.
 * Each table row is tagged with its input, so a failing row names itself. One test switches the
 * whole process to a decimal-comma locale, checks that every helper still uses a point, and then
 * restores the saved locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "CalcEvaluator.h"
#include "Codec932.h"
#include "NumberText.h"
#include "TextSupport.h"

namespace {

TEST(NumberText, ParseNumber) {
    // A backslash counts only as the very first byte, and a sign cannot sit on either side of it.
    // A leading space, a second point or a full-width yen sign ends the reading, while commas are
    // skipped wherever they are.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"\\1,234.5", 1234.5}, {"-12abc", -12}, {"abc", 0}, {"+", 0}, {"+7", 7}, {"1.2.3", 1.2},
        {"", 0}, {" 12", 0}, {",,5", 5}, {"1,2,3", 123}, {"-\\5", 0}, {"\\-5", 0}, {".5", 0.5},
        {"￥100", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseNumber(S(c.text)), c.value) << c.text;
    // Only the first 100 bytes count.
    EXPECT_EQ(ParseNumber(std::string(99, '0').append("12").c_str()), 1);
    // 120 nines cut to 100 give 10^100 − 1, which rounds to the same double as 1e100.
    EXPECT_EQ(ParseNumber(std::string(120, '9').c_str()), 1e100);  // 100 nines, not 120
}

TEST(NumberText, IsNumberTextAndIsAllDigits) {
    // An empty text is all digits but no number, while a lone sign is a number. A sign inside the
    // text ("1-2") and full-width digits fail both checks.
    const struct {
        const char* text;
        bool number;
        bool digits;
    } cases[] = {
        {"-", true, false},     {"", false, true},      {"1.2.3", false, false}, {"1,2,3", true, false},
        {"￥100", false, false}, {"\\1,000", true, false}, {"+.5", true, false},   {"0123", true, true},
        {"1-2", false, false},  {"12a", false, false},  {"１２", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNumberText(S(c.text)), c.number) << c.text;
        EXPECT_EQ(IsAllDigits(S(c.text)), c.digits) << c.text;
    }
}

TEST(NumberText, FormatNumberWithCommas) {
    // The rows fit ten significant digits: 1234567890 still prints in full, while 12345678901
    // switches to exponent form and 0.1234567890123 drops its tail.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234567.25, "1,234,567.25"}, {-1234, "-1,234"}, {999, "999"}, {-999, "-999"}, {1000, "1,000"},
        {0.5, "0.5"}, {1234567890, "1,234,567,890"}, {12345678901.0, "1.23456789e+10"}, {1e-5, "1e-05"},
        {0.1234567890123, "0.123456789"}, {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumberWithCommas(c.value), c.text) << c.text;
}

TEST(NumberText, CLibraryReadingsSaturateAndNeverOverflow) {
    // Overflowing text clamps to INT_MAX or INT_MIN instead of wrapping, and "+-1" reads as 0.
    EXPECT_EQ(AtoiC(" -42x"), -42);
    EXPECT_EQ(AtoiC("99999999999999999999999999999"), INT_MAX);
    EXPECT_EQ(AtoiC("-99999999999999999999999999999"), INT_MIN);
    EXPECT_EQ(AtoiC("2147483647"), INT_MAX);
    EXPECT_EQ(AtoiC("-2147483648"), INT_MIN);
    EXPECT_EQ(AtoiC("+-1"), 0);
    EXPECT_EQ(AtofC("  -1.5e3x"), -1500);
    EXPECT_EQ(AtofC("--1"), 0);
    // Hex text, infinity on overflow and nan are read as strtod reads them.
    EXPECT_EQ(AtofC("0x10"), 16);
    EXPECT_EQ(AtofC("1e999"), HUGE_VAL);
    EXPECT_TRUE(std::isnan(AtofC("nan")));
    // The conversion truncates toward zero, clamps out-of-range values and turns NaN into 0.
    EXPECT_EQ(DoubleToInt32(-2.9), -2);
    EXPECT_EQ(DoubleToInt32(1e300), INT_MAX);
    EXPECT_EQ(DoubleToInt32(-1e300), INT_MIN);
    EXPECT_EQ(DoubleToInt32(std::nan("")), 0);
    EXPECT_EQ(FormatDoubleG(1234.5678, 15), "1234.5678");
}

// A desktop with a decimal comma changes nothing: numbers are read and written the C way.
TEST(NumberText, DecimalCommaLocaleChangesNothing) {
    // The name is copied at once, because the next setlocale call may overwrite the text behind
    // the returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Under de_DE the reading stops at the point and yields 1.0, which proves the locale really
    // took effect.
    EXPECT_EQ(std::atof("1.5"), 1.0) << "the locale should read a decimal comma";
    EXPECT_EQ(ParseNumber("\\1,234.5"), 1234.5);
    EXPECT_EQ(FormatNumberWithCommas(1234567.25), "1,234,567.25");
    EXPECT_EQ(FormatDoubleG(0.5, 15), "0.5");
    CCalcEvaluator eval;
    double value = 0;
    // A return of 1 is success. Worked out: 1.5*2 is 3 and round(2.25,1) is 2.3, so the result is
    // 5.3.
    EXPECT_EQ(eval.Evaluate("1.5*2+round(2.25,1)", value), 1);
    EXPECT_EQ(value, 5.3);
    // This restore is reached even after failed EXPECTs. A skip returns only when setlocale
    // failed, which left the locale unchanged.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, MatchDigitLetterPattern) {
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"2019/10/17", "####/##/##", true}, {"2019/1/17", "####/##/##", false}, {"12月3日", "##月#日", true},
        {"12月3日", "##月#", false},        {"AB-12", "&&-##", true},          {"A1", "&&", false},
        {"", "", true},                     {"１", "#", false},                 {"月", "&", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchDigitLetterPattern(S(c.text), S(c.pattern)), c.match) << c.text;
}

TEST(NumberText, HexDigitsAndColours) {
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('A'), 10);
    EXPECT_EQ(HexDigitValue('f'), 15);
    // Exactly six hex digits are required, with no leading '#'.
    EXPECT_TRUE(IsHexColor6("00ffAA"));
    EXPECT_FALSE(IsHexColor6("00ffA"));
    EXPECT_FALSE(IsHexColor6("#00ffA"));
    EXPECT_FALSE(IsHexColor6("00ffAG"));
    // Red, green and blue are written in that order, as two upper-case digits each.
    EXPECT_EQ(ColorRefToHex(RGB(0x12, 0xAB, 0x0F)), "12AB0F");
}

}  // namespace
