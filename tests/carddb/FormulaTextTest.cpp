#include <gtest/gtest.h>

#include <string>

#include "FormulaText.h"

namespace {

using formula_text::npos;

// The searches stop only at character boundaries: a two-byte character whose second byte is the
// pattern's first letter hides it, however far into a long single-byte run it stands.
TEST(FormulaText, SearchesFindOnlyWholeCharacters) {
    const std::string run(13, 'x');
    struct Case {
        std::string text;
        std::size_t find;        // Find(text, "SUM(")
        std::size_t findNoCase;  // FindNoCase(text, "SUM(")
    };
    const Case cases[] = {
        {run + "SUM(", 13, 13},
        {run + "sum(", npos, 13},
        {run + "\x83" "SUM(" + run + "Sum(", npos, 31},  // 0x83 'S': one character
        {run + "\x83\x83SUM(", 15, 15},                  // two whole characters, then the call
        {"\x83" + run + "SUM(", 14, 14},                 // 0x83 'x' is a character; the run goes on
        {run + "SU", npos, npos},
        {run + "\x83", npos, npos},
        {"", npos, npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formula_text::Find(c.text, "SUM("), c.find) << c.text;
        EXPECT_EQ(formula_text::FindNoCase(c.text, "SUM("), c.findNoCase) << c.text;
    }
    EXPECT_EQ(formula_text::Find(run + "SUM(" + run + "SUM(", "SUM(", 14), 30u);

    std::string text = run + "%[a]" + run + "%[a]";
    std::string spare = "left over";
    EXPECT_EQ(formula_text::ReplaceAll(text, "%[a]", "12", spare), 2u);
    EXPECT_EQ(text, run + "12" + run + "12");
    EXPECT_EQ(formula_text::ReplaceAll(text, "12", "345", spare), 2u);
    EXPECT_EQ(text, run + "345" + run + "345");
}

}  // namespace
