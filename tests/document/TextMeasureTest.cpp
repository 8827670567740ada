// The device context measures for the card database: a header card's item name in the item's
// own label font.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "Codec932.h"
#include "Dc.h"
#include "Font.h"
#include "ItemCard.h"

namespace {

TEST(TextMeasure, ItemNamesMeasureInTheirOwnFont) {
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc(&image);
    CFont base;
    LOGFONT lf{};
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, SJ("ＭＳ ゴシック").GetString());
    base.CreateFontIndirect(&lf);
    dc.SelectObject(&base);

    CItemCard header;
    header.ParseLine(CStringFromUtf8("氏名,電話番号"), FALSE);
    const int plain = header.GetTextWidth(dc, 0);
    EXPECT_EQ(plain, dc.GetTextExtent(CStringFromUtf8("氏名")).cx);
    EXPECT_EQ(plain, 24);  // two double-byte characters of a 12-pixel fixed font

    CItemProperty& prop = header.GetItemProperty(0);
    prop.m_isItemFont = 1;
    prop.m_itemFont.faceName = SJ("ＭＳ ゴシック");
    prop.m_itemFont.height = -24;
    prop.m_itemFont.weight = FW_NORMAL;
    EXPECT_EQ(header.GetTextWidth(dc, 0), 48);
    // The device's own font is back afterwards.
    EXPECT_EQ(dc.GetCurrentFont(), &base);
    EXPECT_EQ(header.GetTextWidth(dc, 1), dc.GetTextExtent(CStringFromUtf8("電話番号")).cx);
}

}  // namespace
