// Drawing through CDC onto an image, checked by pixels at computed places.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

#include "Brush.h"
#include "Codec932.h"
#include "Dc.h"
#include "Font.h"
#include "GdiData.h"

namespace {

// Each test draws into a 400 by 200 white image through a CDC holding a 16-pixel Gothic font and a
// transparent text background, so only glyphs and shapes darken pixels.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        image = QImage(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = std::make_unique<CDC>(&image);
        LOGFONT lf{};
        // A negative height is the em height, so tmHeight less the internal leading comes to 16.
        lf.lfHeight = -16;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        std::strcpy(lf.lfFaceName, SJ("ＭＳ ゴシック").GetString());
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        dc->SelectObject(&font);
        // Without this, text would paint its background rectangle, and Ink would find the whole
        // text cell dark.
        dc->SetBkMode(TRANSPARENT);
    }
    void TearDown() override { dc.reset(); }

    // Whether any pixel of a rectangle is darker than mid grey.
    bool Ink(int l, int t, int r, int b) const {
        // The rectangle is clipped to the image, with right and bottom excluded, so an empty or
        // outside rectangle finds no ink. A pixel counts as ink when its grey level is below 128.
        for (int y = std::max(t, 0); y < std::min(b, image.height()); ++y)
            for (int x = std::max(l, 0); x < std::min(r, image.width()); ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    }

    QImage image;
    std::unique_ptr<CDC> dc;
    CFont font;
};

TEST_F(Drawing, LogFontHeightsWithTheIpaFonts) {
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc->GetTextMetrics(&tm));
    // A negative height is the em height.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
    // The requested face is mapped to this installed family.
    EXPECT_EQ(QFontInfo(font.m_hObject->font).family(), QStringLiteral("IPAGothic"));
    // A fixed-pitch Gothic: a double-byte character is two single-byte ones wide.
    EXPECT_EQ(dc->GetTextExtent(SJ("あ")).cx, 2 * dc->GetTextExtent("a").cx);

    // A positive height is the cell height.
    for (const int cell : {12, 20, 33}) {
        LOGFONT lf{};
        font.GetLogFont(&lf);
        lf.lfHeight = cell;
        CFont f;
        ASSERT_TRUE(f.CreateFontIndirect(&lf));
        // The fixture's font is put back after each size, so every pass starts from the same
        // selection.
        CFont* old = dc->SelectObject(&f);
        ASSERT_TRUE(dc->GetTextMetrics(&tm));
        // The cell may come out one pixel short, so a cell of 33 allows a tmHeight of 32 or 33.
        EXPECT_LE(tm.tmHeight, cell);
        EXPECT_GE(tm.tmHeight, cell - 1);
        dc->SelectObject(old);
    }
}

TEST_F(Drawing, FaceNamesMapWithoutRewritingTheStoredName) {
    const struct {
        const char* face;
        const char* family;
    } rows[] = {{"ＭＳ ゴシック", "IPAGothic"},
                {"ＭＳ Ｐゴシック", "IPAPGothic"},
                {"ＭＳ 明朝", "IPAMincho"},
                {"ＭＳ Ｐ明朝", "IPAPMincho"}};
    for (const auto& r : rows) {
        const CString face = CStringFromUtf8(r.face);
        // Each face maps to an installed family, while the font keeps the name it was asked for; a
        // face with no mapping gives null.
        EXPECT_STREQ(MapFaceName(face), r.family);
        CFont f;
        ASSERT_TRUE(f.CreatePointFont(90, face));
        LOGFONT lf{};
        f.GetLogFont(&lf);
        EXPECT_EQ(CString(lf.lfFaceName), face);
        EXPECT_EQ(lf.lfHeight, -12);  // 9 points at 96 dots per inch
    }
    EXPECT_EQ(MapFaceName("DejaVu Sans"), nullptr);
}

TEST_F(Drawing, WordBreakBetweenDoubleByteCharacters) {
    // The width of one double-byte character, which holds for all ten characters since the font is
    // fixed-pitch.
    const int w = dc->GetTextExtent(SJ("あ")).cx;  // 16
    ASSERT_GT(w, 0);
    const CString text = CStringFromUtf8("あいうえおかきくけこ");
    // There is room for five characters and 3 pixels but not six, so the ten characters break
    // after five with no blank needed.
    CRect r(0, 0, 5 * w + 3, 200);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    CRect calc = r;
    // DT_CALCRECT draws nothing. It returns the height of the two lines and sets right to the
    // widest line, 5 * w.
    EXPECT_EQ(dc->DrawText(text, &calc, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(calc.right, 5 * w);
    dc->DrawText(text, &r, DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_TRUE(Ink(0, 0, 5 * w, tm.tmHeight));
    EXPECT_TRUE(Ink(0, tm.tmHeight, 5 * w, 2 * tm.tmHeight));
    EXPECT_FALSE(Ink(5 * w, 0, 400, 200));            // nothing past five characters
    EXPECT_FALSE(Ink(0, 2 * tm.tmHeight, 400, 200));  // no third line
}

TEST_F(Drawing, WordBreakAtBlanksKeepsLongWordsWhole) {
    // In the fixed-pitch font every single-byte character is a pixels wide.
    const int a = dc->GetTextExtent("a").cx;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const struct {
        const char* text;
        int width;
        int lines;
        int right;
    } cases[] = {
        {"abc def", 5 * a, 2, 3 * a},       // breaks at the blank
        {"abcdefghij", 4 * a, 1, 10 * a},   // one word: never cut
        {"ab\r\ncd\r\nef", 100, 3, 2 * a},  // line breaks
        {"abc", 100, 1, 3 * a},
    };
    // "abc def" is 7 a wide, too wide for 5 a, so it breaks at the blank into two 3 a lines. A
    // word wider than the rectangle stays whole and widens right to 10 a. Each CR LF starts a new
    // line.
    for (const auto& c : cases) {
        CRect r(0, 0, c.width, 0);
        EXPECT_EQ(dc->DrawText(c.text, -1, &r, DT_WORDBREAK | DT_CALCRECT), c.lines * tm.tmHeight)
            << c.text;
        EXPECT_EQ(r.right, c.right) << c.text;
    }
    // A single line ignores line breaks.
    CRect r(0, 0, 100, 0);
    // DT_SINGLELINE keeps CR LF from starting lines, so the height is one line.
    EXPECT_EQ(dc->DrawText("ab\r\ncd", -1, &r, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
}

TEST_F(Drawing, TabsExpandToEightAverageCharacters) {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    CRect calc(0, 0, 400, 0);
    dc->DrawText("a\tb", -1, &calc, DT_EXPANDTABS | DT_CALCRECT);
    // a ends before the first tab stop at 8 average widths, so b begins there and the line ends at
    // that stop plus b's width.
    EXPECT_EQ(calc.right, 8 * tm.tmAveCharWidth + dc->GetTextExtent("b").cx);
    CRect r(0, 0, 400, 100);
    dc->DrawText("a\tb", -1, &r, DT_EXPANDTABS);
    const int tabStop = 8 * tm.tmAveCharWidth;
    EXPECT_TRUE(Ink(0, 0, tm.tmAveCharWidth, tm.tmHeight));
    // One pixel is left off each side of the gap so the edges of a and b don't count.
    EXPECT_FALSE(Ink(tm.tmAveCharWidth + 1, 0, tabStop - 1, tm.tmHeight));
    EXPECT_TRUE(Ink(tabStop, 0, tabStop + tm.tmAveCharWidth, tm.tmHeight));
}

TEST_F(Drawing, PrefixUnderlinesUnlessNoPrefix) {
    CRect a(0, 0, 200, 0), b(0, 0, 200, 0);
    // The & is dropped from the measured width because it underlines F; with DT_NOPREFIX it is
    // measured as a character. "&&" gives a single &.
    dc->DrawText("&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    dc->DrawText("&File", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(a.right, dc->GetTextExtent("File").cx);
    EXPECT_EQ(b.right, dc->GetTextExtent("&File").cx);
    CRect c(0, 0, 200, 0);
    dc->DrawText("a&&b", -1, &c, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(c.right, dc->GetTextExtent("a&b").cx);
}

TEST_F(Drawing, AlignmentAndVerticalCentreInASingleLine) {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    CRect r(0, 0, 200, 100);
    dc->DrawText("ii", -1, &r, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    const int top = (100 - tm.tmHeight) / 2;
    // In the fixed-pitch font the two right-aligned characters fill the last two average widths of
    // the 200, so no ink lies to their left or above the line.
    EXPECT_FALSE(Ink(0, 0, 200 - 2 * tm.tmAveCharWidth, 100));
    EXPECT_TRUE(Ink(200 - 2 * tm.tmAveCharWidth, top, 200, top + tm.tmHeight));
    EXPECT_FALSE(Ink(0, 0, 200, top));
}

TEST_F(Drawing, ExtTextOutFillsAndClips) {
    dc->SetBkColor(RGB(0, 0, 255));
    CRect r(10, 10, 30, 30);
    // ETO_OPAQUE fills r with the background colour even in transparent mode. ETO_CLIPPED cuts the
    // text at r, which is 20 pixels wide while five 16-pixel characters need 80.
    dc->ExtTextOut(10, 10, ETO_OPAQUE | ETO_CLIPPED, &r, CStringFromUtf8("あいうえお"));
    EXPECT_EQ(image.pixelColor(12, 28), QColor(0, 0, 255));  // the opaque rectangle
    EXPECT_FALSE(Ink(31, 0, 400, 200));                      // clipped at its right edge
}

TEST_F(Drawing, ShapesFollowTheWindowsEdgeRules) {
    CBrush red(RGB(255, 0, 0));
    CRect r(10, 10, 20, 20);
    // The fill covers 10 to 19 in both directions because right and bottom are excluded.
    dc->FillRect(&r, &red);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(19, 19), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 255, 255));  // right and bottom excluded
    dc->MoveTo(0, 50);
    // Drawn with the default black pen, stopping before the end point.
    dc->LineTo(10, 50);
    EXPECT_EQ(image.pixelColor(9, 50), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(10, 50), QColor(255, 255, 255));  // the end point is not drawn
    // A focus rectangle drawn twice leaves nothing.
    CRect f(50, 50, 60, 60);
    // The focus rectangle is drawn by inverting pixels, so drawing it a second time turns them
    // back to white.
    dc->DrawFocusRect(&f);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 0));
    dc->DrawFocusRect(&f);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 255, 255));
    // Save and restore bring the selected objects back.
    const int saved = dc->SaveDC();
    CBrush blue(RGB(0, 0, 255));
    CBrush* old = dc->SelectObject(&blue);
    EXPECT_NE(old, &blue);
    dc->RestoreDC(saved);
    EXPECT_NE(dc->GetCurrentBrush(), &blue);
}

TEST_F(Drawing, ClippingAndRectVisible) {
    // The clip covers device pixels 0 to 49.
    dc->IntersectClipRect(0, 0, 50, 50);
    const CRect inside(10, 10, 20, 20), outside(60, 60, 70, 70);
    EXPECT_TRUE(dc->RectVisible(&inside));
    EXPECT_FALSE(dc->RectVisible(&outside));
    // Logical 0 to 5 now lands on device 40 to 45, inside the clip; logical 20 to 30 lands on 60
    // to 70, outside it.
    dc->SetViewportOrg(40, 40);  // logical (0, 0) at device (40, 40)
    EXPECT_TRUE(dc->RectVisible(CRect(0, 0, 5, 5)));
    EXPECT_FALSE(dc->RectVisible(CRect(20, 20, 30, 30)));
    // Logical 0 to 100 lands on device 40 to 140 and is cut at 50 by the clip, so only 40 to 49
    // turns green.
    dc->FillSolidRect(0, 0, 100, 100, RGB(0, 255, 0));
    EXPECT_EQ(image.pixelColor(45, 45), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(55, 55), QColor(255, 255, 255));
    // 96 dots per inch, the same resolution the point-size conversion above relies on.
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 96);
}

}  // namespace
