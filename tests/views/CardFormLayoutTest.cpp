// The card form's layout as pure functions: rectangles, widths, edit styles, visibility, the
// HTML item's page, and the figures kept between layouts.
#include <gtest/gtest.h>

#include "CardFormLayout.h"
#include "Codec932.h"
#include "ItemProperty.h"
#include "ItemStatsCache.h"
#include "QueltData.h"
#include "WinUser.h"

namespace {

// Text height 16 and average width 8: a line is 20 pixels, a line and a quarter 25.
ValueRectInput Input() {
    // The client area is 600 by 500 and values start at left 100, top 10; the checks below expect
    // 10 pixels per width character and a right edge clipped 8 pixels inside the client, so
    // widthChars 14 ends at 240 and 200 ends at 592.
    ValueRectInput in;
    in.metrics = {16, 8};
    in.client = CRect(0, 0, 600, 20 * 25);
    in.top = 10;
    in.left = 100;
    return in;
}

// Setting m_isProperty is what makes the stored rectangle count; the same rectangle without it is
// ignored (see notOwn below).
CItemProperty Own(const CRect& rect, int type = CItemProperty::kTypeText, int multiLine = 0) {
    CItemProperty p;
    p.m_isProperty = 1;
    p.m_rect = rect;
    p.m_type = type;
    p.m_multiLine = multiLine;
    return p;
}

TEST(CardFormLayout, AutomaticValueHeights) {
    struct Case {
        const char* what;
        int widthChars, maxLines, noEnterSingle, lineCount;
        int height, tall;
    };
    // Each expected height is lines × 20 + 5, so one line is 25 and the cap of 8 lines is 165;
    // tall is 1 exactly in the cases taller than 25.
    const Case cases[] = {
        {"12 lines against View/MaxTate 8", 14, 12, 0, 0, 8 * 20 + 5, 1},
        {"LineCount 3 whatever the content", 14, 12, 0, 3, 3 * 20 + 5, 1},
        {"LineCount 1 makes a tall value short", 14, 12, 0, 1, 25, 0},
        {"a wide value wraps onto lines", 200, 1, 0, 0, 5 * 20 + 5, 1},
        {"System/NoEnterSingle keeps it one line", 200, 1, 1, 0, 25, 0},
        {"NoEnterSingle leaves real line breaks alone", 14, 3, 1, 0, 3 * 20 + 5, 1},
        {"a short one-line value", 12, 1, 0, 0, 25, 0},
    };
    for (const Case& c : cases) {
        CItemProperty p;
        p.m_valueLines = c.lineCount;
        ValueRectInput in = Input();
        in.widthChars = c.widthChars;
        in.maxLineCount = c.maxLines;
        in.noEnterSingle = c.noEnterSingle;
        // Starting from -1 shows that CalcValueRectFor writes tall in every case, not just when it
        // is set.
        int tall = -1;
        const CRect r = CalcValueRectFor(p, in, tall);
        EXPECT_EQ(r.Height(), c.height) << c.what;
        EXPECT_EQ(tall, c.tall) << c.what;
        EXPECT_EQ(r.left, 100) << c.what;
        EXPECT_EQ(r.top, 10) << c.what;
        // For example, widthChars 200 gives 2100, which is clipped to 592.
        EXPECT_EQ(r.right, std::min(100 + 10 * c.widthChars, 600 - 8)) << c.what;
    }
}

TEST(CardFormLayout, StoredRectanglesAndDefaultSizes) {
    ValueRectInput in = Input();
    in.maxLineCount = 2;
    int tall = 0;
    // Lower than a line and a quarter: raised to it.
    EXPECT_EQ(CalcValueRectFor(Own(CRect(10, 10, 100, 15)), in, tall), CRect(10, 10, 100, 35));
    // A stored height of 5 becomes 25 (bottom 35), and with multiLine 0 and maxLineCount 2 the
    // value still counts as tall.
    EXPECT_EQ(tall, 1);
    EXPECT_EQ(CalcValueRectFor(Own(CRect(10, 10, 100, 15), 0, 1), in, tall), CRect(10, 10, 100, 35));
    EXPECT_EQ(tall, 0) << "single line";
    // A stored rectangle already taller than a line is kept unchanged.
    EXPECT_EQ(CalcValueRectFor(Own(CRect(10, 10, 100, 90)), in, tall), CRect(10, 10, 100, 90));

    // A rectangle without own settings does not count.
    CItemProperty notOwn = Own(CRect(10, 10, 100, 15));
    notOwn.m_isProperty = 0;
    // Left 100 is the automatic left edge from Input(), so the stored rectangle was ignored.
    EXPECT_EQ(CalcValueRectFor(notOwn, in, tall).left, 100);

    // HTML and image previews without a rectangle: their default sizes, within the window.
    CItemProperty html;
    html.m_type = CItemProperty::kTypeHtml;
    // The HTML default spans to the clipped edge 592 and is 300 high; the preview is 300 by 300.
    EXPECT_EQ(CalcValueRectFor(html, in, tall), CRect(100, 10, 592, 310));
    CItemProperty preview;
    preview.m_type = CItemProperty::kTypePreview;
    EXPECT_EQ(CalcValueRectFor(preview, in, tall), CRect(100, 10, 400, 310));

    // A choice list of its own settings is one line.
    in.widthChars = 200;
    // Even at 200 characters wide, which wraps a text value onto several lines, a choice list
    // stays one line of 25.
    EXPECT_EQ(CalcValueRectFor(Own(CRect(), CItemProperty::kTypeChoice), in, tall).Height(), 25);
}

TEST(CardFormLayout, NarrowAndShortWindowsAndForeignValuesStayInRange) {
    ValueRectInput in = Input();
    // Here the right edge cannot fit the requested width; the result must still not turn inside
    // out or lose its one-line height.
    in.client = CRect(0, 0, 100, 10);  // as wide as the left edge, shorter than two lines
    in.widthChars = 50;
    in.maxLineCount = 1;
    CItemProperty p;
    int tall = 0;
    CRect r = CalcValueRectFor(p, in, tall);
    EXPECT_GE(r.right, r.left);
    EXPECT_EQ(r.Height(), 25);

    in.client = CRect(0, 0, 600, 500);
    // Coordinates far outside the 16-bit range must be clamped to ±30000, and the 5-pixel height
    // raised above zero.
    CItemProperty foreign = Own(CRect(-99999, 5, 99999999, 10));
    r = CalcValueRectFor(foreign, in, tall);
    EXPECT_GE(r.left, -30000);
    EXPECT_LE(r.right, 30000);
    EXPECT_GT(r.Height(), 0);

    CItemProperty lines;
    // A huge line count must not overflow the height computation into a negative or out-of-range
    // bottom.
    lines.m_valueLines = 1000000000;
    r = CalcValueRectFor(lines, in, tall);
    EXPECT_GT(r.Height(), 0);
    EXPECT_LE(r.bottom, 30000);
    // Width characters times average width would overflow an int; the right edge must still not
    // fall left of the left edge.
    in.widthChars = 2000000000;
    in.metrics.aveCharWidth = 2000000000;
    r = CalcValueRectFor(CItemProperty(), in, tall);
    EXPECT_GE(r.right, r.left);
}

TEST(CardFormLayout, LabelRectangles) {
    CItemProperty p;
    // The default label takes its top from the last argument (30) and the text height 16 as its
    // height.
    EXPECT_EQ(CalcLabelRectFor(p, 40, {16, 8}, 30), CRect(5, 30, 53, 46));
    p.m_labelRect = CRect(200, 20, 260, 40);
    // A stored label rectangle is used only once m_isProperty is set.
    EXPECT_EQ(CalcLabelRectFor(p, 40, {16, 8}, 30), CRect(5, 30, 53, 46)) << "not own settings";
    p.m_isProperty = 1;
    EXPECT_EQ(CalcLabelRectFor(p, 40, {16, 8}, 30), CRect(200, 20, 260, 40));
}

TEST(CardFormLayout, ValueWidthInCharacters) {
    // The first argument picks the source: in these cases 0 gives two more than the larger of the
    // second and last arguments (4 and 10 give 12), 1 and 2 give the third or fourth plus two, 3
    // gives the last as it is, and 4 gives 0.
    EXPECT_EQ(ValueWidthChars(0, 4, 1, 2, 10), 12);
    EXPECT_EQ(ValueWidthChars(0, 30, 1, 2, 10), 32);
    EXPECT_EQ(ValueWidthChars(1, 30, 15, 20, 10), 17);
    EXPECT_EQ(ValueWidthChars(2, 30, 15, 20, 10), 22);
    EXPECT_EQ(ValueWidthChars(3, 30, 15, 20, 7), 7);
    EXPECT_EQ(ValueWidthChars(4, 30, 15, 20, 7), 0);
}

TEST(CardFormLayout, EditStyles) {
    constexpr DWORD base = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    constexpr DWORD single = ES_AUTOHSCROLL | ES_MULTILINE;
    constexpr DWORD multi = WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
    struct Case {
        const char* what;
        EditStyleInput in;
        DWORD style;
    };
    // multiLine, tall, align, enterMode, maxLineCount, computed, hiddenItem, labelViewMode
    const Case cases[] = {
        {"automatic, short", {0, 0, 0, 0, 1, 0, 0, 0}, base | single},
        {"automatic, tall, one-line values", {0, 1, 0, 0, 1, 0, 0, 0}, base | multi},
        {"automatic, tall, line breaks", {0, 1, 0, 0, 3, 0, 0, 0}, base | multi | ES_WANTRETURN},
        {"Enter means next item", {0, 1, 0, 1, 3, 0, 0, 0}, base | multi},
        {"Enter means line break", {0, 1, 0, 2, 1, 0, 0, 0}, base | multi | ES_WANTRETURN},
        {"single line", {1, 1, 0, 0, 3, 0, 0, 0}, base | single},
        {"multi-line", {2, 0, 0, 0, 1, 0, 0, 0}, base | multi},
        {"unknown mode", {7, 0, 0, 0, 1, 0, 0, 0}, base},
        {"centred", {0, 0, 1, 0, 1, 0, 0, 0}, base | single | ES_CENTER},
        {"right-aligned single", {0, 0, 2, 0, 1, 0, 0, 0}, base | ES_AUTOHSCROLL | ES_RIGHT},
        {"right-aligned tall", {0, 1, 2, 0, 3, 0, 0, 0},
         base | WS_VSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_RIGHT},
        {"right-aligned multi-line keeps it", {2, 0, 2, 0, 1, 0, 0, 0}, base | multi | ES_RIGHT},
        {"computed", {0, 0, 0, 0, 1, 1, 0, 0}, base | single | ES_READONLY},
        {"hidden item", {0, 0, 0, 0, 1, 0, 1, 0}, (base & ~WS_VISIBLE) | single},
        {"label only", {0, 0, 0, 0, 1, 0, 0, 2}, (base & ~WS_VISIBLE) | single},
        {"no label", {0, 0, 0, 0, 1, 0, 0, 1}, base | single},
    };
    // Right alignment drops ES_MULTILINE unless the mode is explicitly multi-line, an unknown mode
    // adds no edit styles, ES_WANTRETURN needs more than one line or enterMode 2 and is lost with
    // enterMode 1, and only a hidden item or labelViewMode 2 clears WS_VISIBLE.
    for (const Case& c : cases) EXPECT_EQ(EditControlStyle(c.in), c.style) << c.what;
}

TEST(CardFormLayout, Visibility) {
    struct Case {
        int type, isView, labelViewMode;
        BOOL hide;
        bool label, value;
    };
    // Columns are type, isView, labelViewMode, hide, then the expected label and value visibility:
    // with isView 0 both show only when hide is FALSE, labelViewMode 1 hides the label, and
    // labelViewMode 2 hides the value except for types 4 and 5.
    const Case cases[] = {
        {0, 1, 0, TRUE, true, true},   {0, 1, 1, TRUE, false, true},
        {0, 1, 2, TRUE, true, false},  {1, 1, 2, TRUE, true, false},
        {2, 1, 2, TRUE, true, false},  {4, 1, 2, TRUE, true, true},
        {5, 1, 2, TRUE, true, true},   {4, 0, 0, TRUE, false, false},
        {4, 0, 0, FALSE, true, true},  {0, 0, 0, TRUE, false, false},
        {0, 0, 0, FALSE, true, true},  {5, 0, 1, FALSE, false, true},
    };
    for (const Case& c : cases) {
        CItemProperty p;
        p.m_type = c.type;
        p.m_isView = c.isView;
        p.m_labelViewMode = c.labelViewMode;
        // The four inputs are streamed one after another so a failing row can be identified.
        EXPECT_EQ(IsLabelVisible(p, c.hide), c.label) << c.type << c.isView << c.labelViewMode << c.hide;
        EXPECT_EQ(IsValueVisible(p, c.hide), c.value) << c.type << c.isView << c.labelViewMode << c.hide;
    }
}

TEST(CardFormLayout, HtmlPageQuotesItsBase) {
    // The base path holds a space, quotes, a > and a non-ASCII character, all of which must be
    // percent-encoded so the base href attribute stays well-formed.
    const CString page = MakeHtmlItemPage(CStringFromUtf8("/home/u/a \"b\">カ.csv"), "<b>x</b>");
    EXPECT_EQ(std::string(page),
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
              "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
              "<html><head><base href=\"file:///home/u/a%20%22b%22%3E%E3%82%AB.csv\"></head>"
              "<body style=\"margin: 5px;padding: 0px;\"><b>x</b></body></html>");
}

TEST(CardFormLayout, ItemFiguresAreComputedOncePerChange) {
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText(SJ("名前,メモ\n山田,x\nabc,y\n"), FALSE));
    // A two-line value in card 0, item 1: it yields maxLineCount 2 and maxLength 6.
    data.WritableCardAt(0)->SetValue(1, SJ("一\r\n二"));
    CItemStatsCache cache;
    const ItemStats first = cache.Get(data, 1);
    EXPECT_EQ(first.maxLineCount, 2);
    EXPECT_EQ(first.maxLength, 6);
    // A second Get with no change in between must reuse the stored figures, so the count stays 1.
    cache.Get(data, 1);
    EXPECT_EQ(cache.ComputeCount(), 1);

    // Changing a value forces a recomputation, which now finds three lines.
    data.WritableCardAt(1)->SetValue(1, "a\r\nb\r\nc");
    EXPECT_EQ(cache.Get(data, 1).maxLineCount, 3);
    EXPECT_EQ(cache.ComputeCount(), 2);
    data.DeleteCard(1);
    // Deleting the card that held the three-line value drops the maximum back to 2 and costs one
    // more computation.
    EXPECT_EQ(cache.Get(data, 1).maxLineCount, 2);
    EXPECT_EQ(cache.ComputeCount(), 3);
}

}  // namespace
