// Laying texts out line by line on the test printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Font.h"
#include "PrintTextRun.h"
#include "TestPrinterDC.h"
#include "TextSupport.h"

namespace {

// Draws texts with PrintTextRun::DrawInRect onto a 96 dpi CTestPrinterDC and reads back each drawn
// line with its top. SetUp opens a document and a page, selects a 20-pixel font and stores its
// line height with external leading in h. DrawInRect takes a rectangle and a start position,
// returns where it stopped and leaves the rectangle's bottom where drawing ended. ClipLine finds
// how much of a line fits a width.
class PrintTextRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dc.StartDoc("t");
        dc.StartPage();
        LOGFONT lf{};
        lf.lfHeight = 20;
        std::strcpy(lf.lfFaceName, "IPAGothic");
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        h = tm.tmHeight + tm.tmExternalLeading;
    }
    std::vector<std::pair<std::string, int>> Lines() const {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& o : dc.outputs)
            if (o.kind == CTestPrinterDC::OutputKind::Text) out.emplace_back(U(o.text), o.rect.top);
        return out;
    }
    int Width(const char* utf8) { return dc.GetTextExtent(S(utf8)).cx; }

    CTestPrinterDC dc{96, CSize(800, 1000), CRect(0, 0, 800, 1000)};
    CFont font;
    int h = 0;
};

TEST_F(PrintTextRunTest, EmptyTextOrStartAtTheEndDrawsNothing) {
    for (const char* text : {"", "abc"}) {
        PrintTextRun run(S(text));
        CRect r(10, 10, 200, 200);
        // Starting at the text's length draws nothing, returns that length and collapses the
        // rectangle to zero height; for the empty text both values are 0.
        EXPECT_EQ(run.DrawInRect(&dc, r, static_cast<int>(std::strlen(text))), static_cast<int>(std::strlen(text)));
        EXPECT_EQ(r.Height(), 0);
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(PrintTextRunTest, CarriageReturnsEndLinesAndAnEmptyLineTakesOnePlainHeight) {
    PrintTextRun run(S("one\r\n\r\nthree\nstill"));
    CRect r(0, 0, 400, 400);
    // 18 is the whole length: 3 + 2 + 2 + 5 + 1 + 5.
    EXPECT_EQ(run.DrawInRect(&dc, r, 0), 18);
    // Each CR LF advances h plus a quarter line, and an empty line also takes that step. A bare LF
    // does not end a line, so three\nstill is drawn as one text.
    const std::vector<std::pair<std::string, int>> want = {{"one", 0}, {"three\nstill", h + h / 4 + h}};
    EXPECT_EQ(Lines(), want);
    EXPECT_EQ(r.bottom, 2 * (h + h / 4) + h);
}

TEST_F(PrintTextRunTest, WrapsAtBlanksOrWhereALongRunNoLongerFits) {
    struct Case {
        const char* text;
        const char* fits;  // what the rectangle is as wide as
        std::vector<std::string> lines;
    } cases[] = {
        {"first second", "first s", {"first", "second"}},
        {"abcdefgh", "abc", {"abc", "def", "gh"}},
        {"あいうえお", "あいう", {"あいう", "えお"}},
        {"あいうえお", "あい.", {"あい", "うえ", "お"}},
    };
    // Widths come from measuring fits: "first s" breaks at the blank, "abc" cuts a run without
    // blanks every three characters, and "あい." is wider than two wide characters but narrower than
    // three.
    for (const Case& c : cases) {
        dc.outputs.clear();
        PrintTextRun run(S(c.text));
        CRect r(0, 0, Width(c.fits), 400);
        run.DrawInRect(&dc, r, 0);
        std::vector<std::string> got;
        for (const auto& line : Lines()) got.push_back(line.first);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST_F(PrintTextRunTest, CutLinesKeepTheCharacterCutByTheEdge) {
    PrintTextRun run(S("あいうえお"));
    // With wrapping off, the line is cut at the edge but keeps the wide character the edge
    // crosses, so a width 3 pixels past two characters shows three.
    run.m_wordWrap = 0;
    CRect r(0, 0, Width("あい") + 3, 400);
    run.DrawInRect(&dc, r, 0);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].first, "あいう");
}

TEST_F(PrintTextRunTest, ARectangleNarrowerThanACharacterOnlyMovesDown) {
    PrintTextRun run(S("abc"));
    CRect r(0, 0, 1, 10 * h);
    run.DrawInRect(&dc, r, 0);
    EXPECT_TRUE(Lines().empty());
    // Nothing fits a one-pixel width, yet the run still uses up the rectangle: its bottom ends
    // within one line of 10 * h.
    EXPECT_GT(r.bottom + h, 10 * h);
}

TEST_F(PrintTextRunTest, ClipLineFindsTheLongestPrefixThatFits) {
    const CString text = S("ab\tcあいd efg");
    const int tab = 8 * Width(" ");
    // Every 3 pixels from 0 to past the full width, ClipLine must match a linear scan for the
    // longest prefix whose tabbed width fits.
    for (int maxWidth = 0; maxWidth < Width("ab") + tab + Width("cあいd efg") + 5; maxWidth += 3) {
        int linear = 0;
        for (int p = 0; p < text.GetLength();) {
            // Bytes from 0x81 to 0x9F are treated as the first of two, so the reference scan never
            // splits such a character.
            const int next = p + ((static_cast<unsigned char>(text[p]) >= 0x81 && static_cast<unsigned char>(text[p]) <= 0x9F) ? 2 : 1);
            // Tab stops every eight spaces, the same stops passed to ClipLine.
            if (dc.GetTabbedTextExtent(text.GetString(), next, 1, &tab).cx > maxWidth) break;
            linear = p = next;
        }
        EXPECT_EQ(PrintTextRun::ClipLine(&dc, maxWidth, tab, text, 0, text.GetLength()), linear) << maxWidth;
    }
}

}  // namespace
