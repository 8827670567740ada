/*
 * Checks FormatHeaderFooter against one fixed time: "&p" becomes the page number, percent codes
 * become parts of the date or a literal percent, unknown or unfinished codes vanish, and long text
 * comes back whole.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "HeaderFooterFormat.h"
#include "TextSupport.h"

namespace {

CTime Noon() { return CTime(2024, 3, 5, 12, 30, 0); }

TEST(HeaderFooterFormatTest, FillsPageAndDate) {
    struct Case {
        const char* text;
        int page;
        const char* want;
    } cases[] = {
        {"&p", 12, "12"},
        {"- &p / &p -", 3, "- 3 / 3 -"},
        {"%Y/%m/%d", 1, "2024/03/05"},
        {"%#m月%#d日(%a) %p", 1, "3月5日(火) 午後"},
        {"100%%", 1, "100%"},
        {"end%", 1, "end"},
        {"%q", 1, ""},
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U(FormatHeaderFooter(S(c.text), c.page, Noon())), c.want) << c.text;
}

TEST(HeaderFooterFormatTest, LongTextIsNotCut) {
    const CString text(std::string(300, 'a').c_str());
    // 300 letters plus the single digit of page 7 make 301 characters; any cut would come out
    // shorter.
    EXPECT_EQ(FormatHeaderFooter(text + "&p", 7, Noon()).GetLength(), 301);
}

}  // namespace
