// The separator label drawn onto images: a vertical etched line, and a horizontal one with its
// caption centred, right-aligned or left-aligned over it.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "Separator.h"
#include "SysColors.h"
#include "TextSupport.h"

namespace {

class SeparatorDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
    }
    void TearDown() override { top.DestroyWindow(); }
    QImage Draw(CSeparator& separator, const char* utf8, DWORD style, const CRect& rect) {
        EXPECT_TRUE(separator.Create(S(utf8), WS_CHILD | WS_VISIBLE | style, rect, &top, 228));
        return separator.GetWidget()->grab().toImage();
    }
    static QRgb Rgb(int index) {
        const COLORREF c = GetSysColor(index);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // The columns in which some pixel is darker than the button shadow (the caption's ink).
    static std::pair<int, int> InkColumns(const QImage& image) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 90) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    CWnd top;
};

TEST_F(SeparatorDrawing, NarrowerThanTallIsAVerticalEtchedLine) {
    CSeparator separator;
    const QImage image = Draw(separator, "見出し", SS_LEFT, CRect(10, 10, 20, 110));
    ASSERT_EQ(image.width(), 10);
    for (int y : {0, 50, 99}) {
        EXPECT_EQ(image.pixel(4, y), Rgb(COLOR_BTNSHADOW)) << y;
        EXPECT_EQ(image.pixel(5, y), Rgb(COLOR_BTNHIGHLIGHT)) << y;
    }
    EXPECT_EQ(InkColumns(image).first, -1) << "no caption on a vertical line";
}

TEST_F(SeparatorDrawing, TheCaptionSitsOverTheLineByItsStyle) {
    const int width = 300;
    const struct {
        DWORD style;
        int from, to;  // where the caption's ink lies
    } cases[] = {
        {SS_LEFT, 0, width / 3},
        {SS_CENTER, width / 3, 2 * width / 3},
        {SS_RIGHT, 2 * width / 3, width},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        CSeparator separator;
        const QImage image = Draw(separator, "検索語の選択肢", c.style, CRect(0, 0, width, 20));
        // The line runs at half the height, under the caption where there is none.
        EXPECT_EQ(image.pixel(c.style == SS_LEFT ? width - 1 : 0, 9), Rgb(COLOR_BTNSHADOW));
        EXPECT_EQ(image.pixel(c.style == SS_LEFT ? width - 1 : 0, 10), Rgb(COLOR_BTNHIGHLIGHT));
        const auto [first, last] = InkColumns(image);
        ASSERT_GE(first, 0) << "the caption is drawn";
        EXPECT_GE(first, c.from);
        EXPECT_LE(last, c.to);
        // Two blanks on the padded side keep the caption off the edge.
        if (c.style == SS_LEFT) {
            EXPECT_LT(first, 4);
        }
        if (c.style == SS_RIGHT) {
            EXPECT_GT(last, width - 5);
        }
        // The caption's background hides the line behind it.
        EXPECT_NE(image.pixel((first + last) / 2, 9), Rgb(COLOR_BTNSHADOW));
    }
}

TEST_F(SeparatorDrawing, NoPrefixShowsTheAmpersand) {
    CSeparator plain, noPrefix;
    const auto withPrefix = InkColumns(Draw(plain, "A&&B&C", SS_LEFT, CRect(0, 0, 300, 20)));
    const auto shown = InkColumns(Draw(noPrefix, "A&&B&C", SS_LEFT | SS_NOPREFIX, CRect(0, 30, 300, 50)));
    EXPECT_GT(shown.second, withPrefix.second) << "every '&' is drawn as it is";
}

}  // namespace
