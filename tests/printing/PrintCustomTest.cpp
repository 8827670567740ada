// The custom print layout: where command ID_PRINT_CUSTOM_ADD_ITEM puts its parts, and how text parts draw across
// and down.
#include <QImage>

#include "PrintCustom.h"
#include "PrintFixture.h"
#include "PrintText.h"
#include "PrintTextItem.h"

namespace {

// Adds a custom-print font to the profile and a 96-dpi canvas the size of the page, both fresh for
// each test.
class PrintCustomTest : public PrintFixture {
protected:
    // The base set-up runs first, then the PrintCustFont section gets face IPAGothic at size -24
    // for the layouts the tests build.
    void SetUp() override {
        PrintFixture::SetUp();
        GetProfileStore().WriteProfileString("PrintCustFont", "FaceName", "IPAGothic");
        GetProfileStore().WriteProfileInt("PrintCustFont", "Size", -24);
    }
    // The ink of a page: the smallest rectangle around its dark pixels (empty without).
    static CRect Ink(const QImage& page) {
        // Starts inverted so the first dark pixel sets all four sides; with no dark pixel the rect
        // stays inverted and IsRectEmpty is true.
        CRect r(page.width(), page.height(), -1, -1);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    // Paints a layout on a 96-dpi canvas of the page's size.
    static void PaintOnCanvas(CPrintCustom& layout, CTestPrinterDC& dc) {
        // A one-page document, so what Paint draws lands in page 1 of the canvas.
        dc.StartDoc("layout");
        dc.StartPage();
        layout.Paint(&dc);
        dc.EndPage();
        dc.EndDoc();
    }
    // 800 by 1100 pixels at 96 dpi, with the whole sheet printable.
    CTestPrinterDC canvas{96, CSize(800, 1100), CRect(0, 0, 800, 1100)};
};

TEST_F(PrintCustomTest, AddItemStacksALabelAndAFieldBelowTheLowestPart) {
    Load("名前,住所\nA,B\n");
    CPrintCustom layout;
    layout.AttachData(doc.m_data);
    EXPECT_EQ(layout.GetPageSize(), CSize(740, 1047));
    EXPECT_EQ(layout.GetLowestBottom(), 0);
    layout.AddItem(0);
    layout.AddItem(0);
    ASSERT_EQ(layout.GetSize(), 4);
    // Each AddItem adds a label part and then a field part 20 units lower; the second call's pair
    // starts below the first pair's bottom of 95.
    const CRect want[] = {{30, 45, 2070, 75}, {30, 65, 2070, 95}, {30, 110, 2070, 140}, {30, 130, 2070, 160}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(layout.GetAt(i)->m_rect, want[i]) << i;
    EXPECT_EQ(layout.GetAt(0)->GetRect(), CRect(10, 15, 730, 26));  // truncated toward zero
    EXPECT_EQ(layout.GetLowestBottom(), 160);

    PaintOnCanvas(layout, canvas);
    std::vector<std::string> texts;
    for (const CString& t : canvas.TextsOn(1)) texts.push_back(U(t));
    // Label parts draw the item name and field parts draw the name in brackets, in the order the
    // parts were added.
    EXPECT_EQ(texts, (std::vector<std::string>{"名前", "[名前]", "名前", "[名前]"}));
}

TEST_F(PrintCustomTest, AnItemPartShowsItsPrefixBracketedNameAndSuffix) {
    Load("a\n1\n");
    CPrintCustom layout;
    layout.AttachData(doc.m_data);
    layout.AddItem(0);
    // Index 1 is the field part of the first AddItem; the cast yields null if that part is of
    // another type.
    auto* item = dynamic_cast<CPrintTextItem*>(layout.GetAt(1));
    ASSERT_NE(item, nullptr);
    item->m_prefix = "<";
    item->m_suffix = S("様");
    PaintOnCanvas(layout, canvas);
    EXPECT_EQ(U(canvas.TextsOn(1).back()), "<[a]様");
}

TEST_F(PrintCustomTest, ALongFirstLineIsClippedAtTheRightEdge) {
    CPrintText text(CString(200, 'W') + "\nx");
    text.m_rect = CRect(30, 30, 600, 300);  // pixels 10..211 across
    CPrintCustom layout;
    layout.AttachData(doc.m_data);
    CTestPrinterDC dc(96, CSize(800, 400), CRect(0, 0, 800, 400));
    dc.StartDoc("t");
    dc.StartPage();
    // Painted as the layout does, on this canvas.
    layout.Paint(&dc);
    text.Draw(layout);
    dc.EndPage();
    // The ink must start at the rect's left pixel or later and stop at its right edge, yet come
    // within 30 pixels of it, so the line reaches the edge and is cut there.
    const CRect ink = Ink(dc.pages[0]);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, text.GetRect().right);
    EXPECT_GT(ink.right, text.GetRect().right - 30);  // the line reaches the edge
}

TEST_F(PrintCustomTest, VerticalTextHasFullWidthDigitsAHalfWidthColonAndColumnsFromTheRight) {
    // The @ is added only once: a name that already starts with it comes back unchanged.
    EXPECT_EQ(CPrintText::VerticalFaceName("IPAGothic"), "@IPAGothic");
    EXPECT_EQ(CPrintText::VerticalFaceName("@IPAGothic"), "@IPAGothic");

    CTestPrinterDC dc(96, CSize(400, 400), CRect(0, 0, 400, 400));
    dc.StartDoc("t");
    dc.StartPage();
    LOGFONT lf{};
    lf.lfHeight = 24;
    std::strcpy(lf.lfFaceName, "IPAGothic");
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // Room for three characters down: "12：30" goes in two columns.
    const CRect rect(100, 20, 300, 20 + 3 * tm.tmHeight + tm.tmHeight / 2);
    CPrintText::DrawVertical(&dc, rect, S("12：30"));
    dc.EndPage();
    std::vector<std::string> columns;
    std::vector<LONG> xs;
    // Only text outputs are kept, in drawing order, each with the right edge of its box.
    for (const auto& o : dc.outputs)
        if (o.kind == CTestPrinterDC::OutputKind::Text) {
            columns.push_back(U(o.text));
            xs.push_back(o.rect.right);
        }
    // Digits come out full width and the full-width colon comes out half width, three characters
    // to a column.
    EXPECT_EQ(columns, (std::vector<std::string>{"１２:", "３０"}));
    const CRect ink = Ink(dc.pages[0]);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_LE(ink.right, rect.right);
    EXPECT_GE(ink.top, rect.top);
    EXPECT_GT(ink.Height(), ink.Width());  // written down, not across
    // Two columns side by side, the first at the right.
    if (xs.size() == 2) {
        EXPECT_GT(xs[0], xs[1]);
    }
}

}  // namespace
