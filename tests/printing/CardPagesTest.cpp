// Card-form pages on the test printer: itemised cards of both views, card layouts with their
// rectangles, labels, check boxes, spacing and vertical writing, and the card loop's pages.
#include <climits>
#include <cstring>

#include "CpuTime.h"
#include "FormSet.h"
#include "ItemProperty.h"
#include "PrintFixture.h"

namespace {

using Kind = CTestPrinterDC::OutputKind;

// A card form whose controls stand at fixed places.
class FakeCardForm : public IQueltDocView {
public:
    // Tests hand this object to a print view as its cardForm or openedForm; it always reports the
    // card-form kind and draws nothing itself.
    int GetDocViewKind() const override { return kCardForm; }
    // Counts rebuilds so a test can tell whether a print run switched the layout and switched it
    // back (two rebuilds) or left it alone (none).
    void RebuildControls() override { ++rebuilt; }
    // Item n's label sits in a 20-pixel-high row 40 pixels below the previous one; item 1 gives
    // (10, 50, 90, 70), which is where the unstored "city:" is expected to print, scaled by ratio.
    CRect GetLabelRectInForm(int item) override { return CRect(10, 10 + 40 * item, 90, 30 + 40 * item); }
    // Same rows as the labels, from x 100 to 300; item 1 gives (100, 50, 300, 70), the place
    // expected for "Kobe".
    CRect GetValueRectInForm(int item) override { return CRect(100, 10 + 40 * item, 300, 30 + 40 * item); }
    int rebuilt = 0;
};

class CardPagesTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        CDC screen;
        // Scale from screen pixels to the 300-dpi test printer, by integer division: a 96-dpi
        // screen gives 300 / 96 = 3. Expected positions multiply form coordinates by this, so they
        // follow whatever screen the tests run on.
        ratio = 300 / screen.GetDeviceCaps(LOGPIXELSX);
    }
    // Card form with the given shape; every displayed card selected.
    void CardForm(int cardForm) {
        // CardForm -2 asks for itemised cards, -1 for the layout in use, and a non-negative value
        // for a stored layout, as the tests below use them.
        Prop().PrintForm = 2;
        Prop().CardForm = cardForm;
        // Cleared first so a second call does not select each card twice; the indices run from 0
        // to DisplayCardCount() - 1.
        view.selected.clear();
        for (int i = 0; i < doc.m_data.DisplayCardCount(); ++i) view.selected.push_back(static_cast<UINT>(i));
    }
    // Stored rectangles for item n on the card form (screen pixels).
    void Place(int n, CRect label, CRect value) {
        CItemProperty& p = doc.m_data.m_header.GetItemProperty(n);
        p.SetLabelRect(label);
        p.SetValueRect(value);
        // Without this flag an item has no stored place and prints where the open form's control
        // stands, as the unstored-rectangle test relies on.
        doc.m_data.m_header.SetItemPositioned(n, 1);
    }
    // The item's form properties (rectangles, type, font); Record gives its print settings
    // (IsItem, IsEnter, IsVert, CharSpace).
    CItemProperty& Item(int n) { return doc.m_data.m_header.GetItemProperty(n); }
    CPrintItemProp& Record(int i) { return *Prop().GetItemProp(i); }
    // The drawing rectangle's top-left corner of a page of the test printer.
    static CPoint Origin(CTestPrinterDC& dc) {
        // Integer division: pixels per millimetre is truncated before it is multiplied by the
        // 10-millimetre margin.
        const int perMmX = dc.GetDeviceCaps(HORZRES) / dc.GetDeviceCaps(HORZSIZE);
        const int perMmY = dc.GetDeviceCaps(VERTRES) / dc.GetDeviceCaps(VERTSIZE);
        return CPoint(perMmX * 10 - 47, perMmY * 10 - 47);
    }
    // The first text output equal to the UTF-8 string, on the given page or, with page 0, on any
    // page; nullptr when none matches.
    static const CTestPrinterDC::Output* Find(const CTestPrinterDC& dc, const char* utf8, int page = 0) {
        for (const auto& o : dc.outputs)
            if ((page == 0 || o.page == page) && o.kind == Kind::Text && U(o.text) == utf8) return &o;
        return nullptr;
    }
    static int Count(const CTestPrinterDC& dc, Kind kind, int page) {
        int n = 0;
        // The comparison yields 0 or 1, so the sum counts outputs of the kind on the page.
        for (const auto& o : dc.outputs) n += o.page == page && o.kind == kind;
        return n;
    }
    // Texts of one page in drawing order, converted to UTF-8 so they compare with string literals.
    std::vector<std::string> Texts(const CTestPrinterDC& dc, int page) {
        std::vector<std::string> out;
        for (const CString& t : dc.TextsOn(page)) out.push_back(U(t));
        return out;
    }
    int ratio = 3;
};

TEST_F(CardPagesTest, ItemisedCardsOfTheListViewPutEveryItemOnItsLineWithAFullWidthColon) {
    Load("name,city\nAoki,Kobe\nBaba,Nara\n");
    CardForm(-2);
    // The list view ignores IsItem and IsEnter, so every name still prints on its own line;
    // half-width colons belong to the card form view.
    Record(0).IsItem = 0;  // the list view shows every name anyway
    Record(0).IsEnter = 0;
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    ASSERT_EQ(dc.pages.size(), 1u);
    const std::vector<std::string> want = {"name：", "Aoki", "city：", "Kobe", "name：", "Baba", "city：", "Nara"};
    EXPECT_EQ(Texts(dc, 1), want);
    const auto* name = Find(dc, "name：");
    const auto* city = Find(dc, "city：");
    const auto* aoki = Find(dc, "Aoki");
    EXPECT_GT(city->rect.top, name->rect.top);
    EXPECT_EQ(city->rect.left, name->rect.left);
    // Values stand after the widest name.
    EXPECT_EQ(aoki->rect.left, name->rect.left + std::max(name->rect.Width(), city->rect.Width()));
    // Printing must not mark the document as changed.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CardPagesTest, ItemisedCardsOfTheCardFormFollowIsItemAndIsEnter) {
    Load("name,city,zip\nAoki,Kobe,650\n");
    FakePrintView cardView(&doc, FALSE);
    Prop().PrintForm = 2;
    Prop().CardForm = -2;
    // With IsEnter 0, "city:" starts at Aoki's right edge on the same line; with IsItem 0, "650"
    // prints alone at the left margin of a new line.
    Record(0).IsEnter = 0;  // city follows name on its line
    Record(2).IsItem = 0;   // zip without its name
    CTestPrinterDC dc = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&dc, &info));
    const std::vector<std::string> want = {"name:", "Aoki", "city:", "Kobe", "650"};
    EXPECT_EQ(Texts(dc, 1), want);
    const auto* aoki = Find(dc, "Aoki");
    const auto* city = Find(dc, "city:");
    const auto* zip = Find(dc, "650");
    EXPECT_EQ(city->rect.top, aoki->rect.top);
    EXPECT_EQ(city->rect.left, aoki->rect.right);
    EXPECT_GT(zip->rect.top, aoki->rect.top);
    EXPECT_EQ(zip->rect.left, Origin(dc).x);
}

TEST_F(CardPagesTest, TheShapeFollowsCardFormAndTheViewsCardForm) {
    Load("name\nAoki\n");
    Place(0, CRect(0, 0, 40, 20), CRect(50, 0, 200, 20));
    FakeCardForm form;
    // Itemised output is recognised by its colon: full-width in the list view, half-width in the
    // card form view.
    struct Case {
        BOOL list;
        int cardForm;
        bool formOpen;
        const char* first;  // the first text: a layout label or an itemised name
    } cases[] = {
        {TRUE, -2, true, "name："},  {FALSE, -2, false, "name:"}, {FALSE, -1, false, "name:"},
        {TRUE, -1, false, "name："}, {TRUE, -1, true, "name:"},
        {FALSE, 7, false, "name:"},  // a layout the file does not have: the layout in use
    };
    for (const Case& c : cases) {
        FakePrintView v(&doc, c.list);
        v.cardForm = c.formOpen ? &form : nullptr;
        v.selected = {0};
        Prop().PrintForm = 2;
        Prop().CardForm = c.cardForm;
        CTestPrinterDC dc = A4At300();
        CPrintInfo info;
        ASSERT_TRUE(v.RunPrintLoop(&dc, &info));
        const auto texts = Texts(dc, 1);
        ASSERT_EQ(texts.size(), 2u) << c.list << c.cardForm;
        EXPECT_EQ(texts[0], c.first) << c.list << c.cardForm;
        const auto* value = Find(dc, "Aoki");
        // Itemised output of the card form view also has "name:", hence the -2 check before
        // testing the layout's position.
        const bool layout = std::string(c.first) == "name:" && c.cardForm != -2;
        if (layout) {
            EXPECT_EQ(value->rect.left, Origin(dc).x + 50 * ratio) << c.list << c.cardForm;
        }
    }
    EXPECT_EQ(Prop().CardForm, 7);  // the setting keeps its value
}

TEST_F(CardPagesTest, ALayoutPrintsLabelsAndValuesAtTheFormsPlacesScaled) {
    Load("name,city,note,memo\nAoki,Kobe,n1,m1\n");
    CardForm(-1);
    FakePrintView cardView(&doc, FALSE);
    Place(0, CRect(0, 0, 40, 20), CRect(50, 0, 200, 20));
    Place(1, CRect(0, 30, 40, 50), CRect(50, 30, 200, 50));
    // Mode 1 drops "city:", mode 2 drops "n1", and IsItem 0 drops "memo:", leaving the five texts
    // expected.
    Item(1).m_labelViewMode = 1;  // value only
    Place(2, CRect(0, 60, 40, 80), CRect(50, 60, 200, 80));
    Item(2).m_labelViewMode = 2;  // label only
    Place(3, CRect(0, 90, 40, 110), CRect(50, 90, 200, 110));
    Record(3).IsItem = 0;  // no label
    CTestPrinterDC dc = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&dc, &info));
    const std::vector<std::string> want = {"name:", "Aoki", "Kobe", "note:", "m1"};
    EXPECT_EQ(Texts(dc, 1), want);
    const CPoint o = Origin(dc);
    EXPECT_EQ(Find(dc, "name:")->rect.TopLeft(), CPoint(o.x, o.y));
    EXPECT_EQ(Find(dc, "Kobe")->rect.TopLeft(), CPoint(o.x + 50 * ratio, o.y + 30 * ratio));
    // The document keeps the scale it printed with, equal to ratio on both axes.
    EXPECT_EQ(doc.m_dPrintScaleX, ratio);
    EXPECT_EQ(doc.m_dPrintScaleY, ratio);
}

TEST_F(CardPagesTest, AnItemWithoutAStoredRectanglePrintsWhereItsControlStands) {
    Load("name,city\nAoki,Kobe\n");
    FakeCardForm form;
    // The list view without a card form opens one for a named layout, and its frame is
    // active again at the end.
    CFormSet named;
    // Two copies are added so that layout index 1 exists.
    doc.m_data.m_header.SaveFormLayout(named);
    doc.m_data.m_property.m_formSet.Add(new CFormSet(named));
    doc.m_data.m_property.m_formSet.Add(new CFormSet(named));
    CardForm(1);
    // The list view has no card form, so it opens this one for the named layout; formsOpened and
    // reactivated check that it opened once and gave the frame back once.
    view.openedForm = &form;
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    EXPECT_EQ(view.formsOpened, 1);
    EXPECT_EQ(view.reactivated, 1);
    const CPoint o = Origin(dc);
    // No Place call here, so both items print at the form's control rectangles: item 1's label at
    // (10, 50) and value at (100, 50).
    EXPECT_EQ(Find(dc, "city:")->rect.TopLeft(), CPoint(o.x + 10 * ratio, o.y + 50 * ratio));
    EXPECT_EQ(Find(dc, "Kobe")->rect.TopLeft(), CPoint(o.x + 100 * ratio, o.y + 50 * ratio));
    // The layout was switched for the run and given back, the form rebuilt both times.
    EXPECT_EQ(form.rebuilt, 2);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CardPagesTest, ANamedLayoutPrintsAndTheFormsOwnPlacesComeBack) {
    Load("name\nAoki\n");
    Place(0, CRect(0, 0, 40, 20), CRect(50, 0, 200, 20));
    CFormSet named;
    doc.m_data.m_header.SaveFormLayout(named);
    // The stored layout puts the value at x 120 while the form's unsaved place is 60, so the
    // printed x tells which was used.
    named.GetItemProp(0).SetValueRect(CRect(120, 0, 300, 20));
    doc.m_data.m_property.m_formSet.Add(new CFormSet(named));
    doc.m_data.m_property.m_formSet.Add(new CFormSet(named));
    doc.m_data.m_property.m_form = 0;
    // Places moved on the form but not stored in a layout yet.
    Item(0).SetValueRect(CRect(60, 0, 200, 20));
    FakeCardForm form;
    FakePrintView cardView(&doc, FALSE);
    cardView.cardForm = &form;
    Prop().PrintForm = 2;
    Prop().CardForm = 1;
    CTestPrinterDC dc = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&dc, &info));
    EXPECT_EQ(Find(dc, "Aoki")->rect.left, Origin(dc).x + 120 * ratio);
    // The unsaved place survives the switch to the stored layout and back.
    EXPECT_EQ(Item(0).GetRect(), CRect(60, 0, 200, 20));
    EXPECT_EQ(form.rebuilt, 2);
    // The layout in use is not switched.
    Prop().CardForm = 0;
    form.rebuilt = 0;
    CTestPrinterDC again = A4At300();
    ASSERT_TRUE(cardView.RunPrintLoop(&again, &info));
    EXPECT_EQ(Find(again, "Aoki")->rect.left, Origin(again).x + 60 * ratio);
    EXPECT_EQ(form.rebuilt, 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CardPagesTest, ACardTallerThanThePageIsCutAtTheBottomAndTheNextStartsANewPage) {
    Load("name\nAoki\nBaba\nChiba\n");
    // The value at y 5000 screen pixels lies past the page, so only the label prints, and each of
    // the two selected cards gets its own page.
    Place(0, CRect(0, 0, 40, 20), CRect(50, 5000, 200, 5020));  // far below the page
    CardForm(-1);
    FakePrintView cardView(&doc, FALSE);
    cardView.selected = {0, 1};
    Prop().PrintForm = 2;
    CTestPrinterDC dc = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&dc, &info));
    ASSERT_EQ(dc.pages.size(), 2u);
    EXPECT_EQ(Texts(dc, 1), std::vector<std::string>{"name:"});
    EXPECT_EQ(Texts(dc, 2), std::vector<std::string>{"name:"});
}

TEST_F(CardPagesTest, PagePerCardHoldsInTheCardFormViewOnly) {
    Load("name\nAoki\nBaba\nChiba\n");
    Prop().SetPageBreakPerCard(1);
    CardForm(-2);
    FakePrintView cardView(&doc, FALSE);
    cardView.selected = {0, 1, 2};
    CTestPrinterDC card = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&card, &info));
    // Three selected cards, one per page, in the card form view; the list view puts all three on
    // one page despite the same setting.
    EXPECT_EQ(card.pages.size(), 3u);
    EXPECT_EQ(Texts(card, 3), (std::vector<std::string>{"name:", "Chiba"}));
    CTestPrinterDC list = A4At300();
    ASSERT_TRUE(PrintAll(list));
    EXPECT_EQ(list.pages.size(), 1u);
}

TEST_F(CardPagesTest, ACheckBoxIsASquareCrossedOnlyForOne) {
    Load("done\n1\n0\n");
    Item(0).m_type = CItemProperty::kTypeCheck;
    // The check text prints beside the square for both values; only the value "1" crosses it.
    Item(0).m_checkText = S("済み");
    Place(0, CRect(0, 0, 40, 20), CRect(50, 0, 200, 20));
    CardForm(-1);
    Record(0).IsItem = 0;
    FakePrintView cardView(&doc, FALSE);
    cardView.selected = {0, 1};
    CTestPrinterDC dc = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&dc, &info));
    EXPECT_EQ(Texts(dc, 1), (std::vector<std::string>{"済み", "済み"}));
    std::vector<const CTestPrinterDC::Output*> squares, lines;
    for (const auto& o : dc.outputs) {
        if (o.kind == Kind::Rectangle) squares.push_back(&o);
        if (o.kind == Kind::Line) lines.push_back(&o);
    }
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(squares[0]->rect.Width(), squares[0]->rect.Height());
    // The square is inset 3 printer pixels from the value rectangle's top-left corner.
    EXPECT_EQ(squares[0]->rect.TopLeft(), Origin(dc) + CPoint(50 * ratio + 3, 3));
    // Two diagonals in the first square, none in the second.
    auto inside = [&](const CRect& square) {
        // Grown by one pixel, so diagonals drawn from corner to corner still count as inside;
        // lines are normalised because a diagonal may run right to left or bottom to top.
        CRect bounds = square;
        bounds.InflateRect(1, 1);
        int n = 0;
        for (const auto* l : lines) {
            CRect r = l->rect;
            r.NormalizeRect();
            n += r.left >= bounds.left && r.right <= bounds.right && r.top >= bounds.top && r.bottom <= bounds.bottom;
        }
        return n;
    };
    EXPECT_EQ(inside(squares[0]->rect), 2);
    EXPECT_EQ(inside(squares[1]->rect), 0);
    EXPECT_GT(Find(dc, "済み")->rect.left, squares[0]->rect.right);
}

TEST_F(CardPagesTest, VerticalValuesRunInFullWidthFromTheRightEdgeWithAHalfWidthColon) {
    Load("time,memo\n12:30,ab\n");
    Place(0, CRect(0, 0, 40, 20), CRect(50, 0, 100, 200));
    // Ten screen pixels are less than one character, so "ab" prints nothing and only the time
    // appears.
    Place(1, CRect(0, 0, 0, 0), CRect(150, 0, 200, 10));  // shorter than one line
    Record(0).IsItem = 0;
    Record(0).IsVert = 1;
    Record(1).IsItem = 0;
    Record(1).IsVert = 1;
    CardForm(-1);
    FakePrintView cardView(&doc, FALSE);
    CTestPrinterDC dc = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&dc, &info));
    // Digits turn full-width in vertical writing while the colon stays half-width.
    const std::vector<std::string> want = {"１２:３０"};
    EXPECT_EQ(Texts(dc, 1), want);
    const auto* column = Find(dc, "１２:３０");
    EXPECT_EQ(column->rect.right, Origin(dc).x + 100 * ratio);
    EXPECT_EQ(column->rect.top, Origin(dc).y);
    EXPECT_GT(column->rect.Height(), column->rect.Width());
}

TEST_F(CardPagesTest, VerticalTextBreaksColumnsAtLineFeedsAndStopsAtTheLeftEdge) {
    CTestPrinterDC dc = A4At300();
    ASSERT_EQ(dc.StartDoc("v"), 1);
    ASSERT_EQ(dc.StartPage(), 1);
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = 40;
    std::strcpy(lf.lfFaceName, "IPAGothic");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    // 3 characters per column, columns 50 apart, room for 3 columns.
    CPrintJob::DrawVerticalText(&dc, CRect(0, 0, 200, 130), S("ab\ncdefghijklmno"), 40, 50);
    std::vector<std::string> columns;
    for (const auto& o : dc.outputs) columns.push_back(U(o.text));
    EXPECT_EQ(columns, (std::vector<std::string>{"ａｂ", "ｃｄｅ", "ｆｇｈ"}));
    EXPECT_EQ(dc.outputs[1].rect.right, 150);
    // Any rectangle and width: it ends.
    dc.outputs.clear();
    // A spacing of 0 never reaches the left edge, so the loop ends through the text alone: 100
    // tall holds 2 characters, giving 100000 / 2 = 50000 columns.
    CPrintJob::DrawVerticalText(&dc, CRect(-(1 << 24), 0, 1 << 24, 100), CString(std::string(100000, 'x').c_str()), 40, 0);
    // 39 is less than one 40-high character, so this call adds nothing.
    CPrintJob::DrawVerticalText(&dc, CRect(0, 0, 200, 39), S("abc"), 40, 50);
    EXPECT_EQ(dc.outputs.size(), 50000u);
    dc.EndPage();
    dc.EndDoc();
}

TEST_F(CardPagesTest, CharacterSpacingWidensTheOneLineValueAndOwnFontsPrintScaled) {
    Load("name,city\nAoki,Kobe\n");
    Place(0, CRect(0, 0, 40, 20), CRect(50, 0, 300, 20));
    Place(1, CRect(0, 30, 40, 50), CRect(50, 30, 300, 50));
    Record(0).CharSpace = 10;
    Item(1).m_isFont = 1;
    Item(1).m_font.faceName = "IPAGothic";
    // A negative height sets the character height, 20 screen pixels, printed at 20 * ratio.
    Item(1).m_font.height = -20;
    CardForm(-1);
    FakePrintView cardView(&doc, FALSE);
    CTestPrinterDC dc = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&dc, &info));
    const auto* spaced = Find(dc, "Aoki");
    const auto* plain = Find(dc, "name:");
    ASSERT_NE(spaced, nullptr);
    auto printFont = CPrintJob::CreatePrinterFont(Prop().Font, &dc, TRUE);
    dc.SelectObject(printFont.get());
    // CharSpace 10 widens each of Aoki's 4 characters, adding 40 to the plain text width.
    EXPECT_EQ(spaced->rect.Width(), dc.GetTextExtent("Aoki").cx + 4 * 10);
    EXPECT_EQ(plain->rect.Height(), dc.GetTextExtent("name:").cy);
    // The own font: 20 screen pixels, 20 * ratio printer pixels.
    EXPECT_GE(Find(dc, "Kobe")->rect.Height(), 20 * ratio);
}

TEST_F(CardPagesTest, FramesAndTheItemFrameOption) {
    Load("name,city\nAoki,Kobe\n");
    Place(0, CRect(0, 0, 40, 20), CRect(50, 0, 300, 20));
    Place(1, CRect(0, 30, 40, 50), CRect(50, 30, 300, 50));
    Record(0).Options = 1;  // a frame around the value
    CardForm(-1);
    FakePrintView cardView(&doc, FALSE);
    for (int frameOption : {0, 1}) {
        Prop().SetItemFrame(frameOption);
        for (FakePrintView* v : {&cardView, &view}) {
            FakeCardForm form;
            // Cleared at the end of each pass because form lives only in this loop.
            v->cardForm = &form;
            CTestPrinterDC dc = A4At300();
            CPrintInfo info;
            ASSERT_TRUE(v->RunPrintLoop(&dc, &info));
            // The item-frame option frames every value in the card form view only (the framed
            // value gets its second frame inside the first).
            const int want = frameOption && v == &cardView ? 3 : 1;
            EXPECT_EQ(Count(dc, Kind::Rectangle, 1), want) << frameOption;
            v->cardForm = nullptr;
        }
    }
}

TEST_F(CardPagesTest, AnHtmlItemPrintsItsStoredMarkupAsText) {
    Load("page\n<b>bold</b>\n");
    Item(0).m_type = CItemProperty::kTypeHtml;
    Place(0, CRect(0, 0, 40, 20), CRect(50, 0, 300, 20));
    CardForm(-1);
    FakePrintView cardView(&doc, FALSE);
    CTestPrinterDC dc = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&dc, &info));
    // The HTML item's stored markup prints as it stands, tags included.
    EXPECT_NE(Find(dc, "<b>bold</b>"), nullptr);
}

TEST_F(CardPagesTest, CraftedLayoutsPrintWithinThePageInBoundedTime) {
    std::string big(100000, 'x');
    Load("a,b,c\n" + big + "," + big + "," + big + "\n");
    // Rectangles at the int limits, huge spacing and line counts, and a font of INT_MIN height
    // must print on one page.
    Place(0, CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    Place(1, CRect(0, 0, 10, 10), CRect(0, 0, 400, 400));
    Place(2, CRect(0, 0, 10, 10), CRect(0, 0, 400, 20));
    Record(0).IsVert = 1;
    Record(1).IsVert = 1;
    Record(2).CharSpace = 1000000000;
    Record(2).IsLine = INT_MAX;
    Item(0).m_isFont = 1;
    Item(0).m_font.height = INT_MIN;
    CardForm(-1);
    FakePrintView cardView(&doc, FALSE);
    const double start = ProcessCpuSeconds();
    CTestPrinterDC dc = A4At300();
    CPrintInfo info;
    ASSERT_TRUE(cardView.RunPrintLoop(&dc, &info));
    EXPECT_EQ(dc.pages.size(), 1u);
    // Itemised, with every line count and spacing at its extreme.
    Prop().CardForm = -2;
    CTestPrinterDC itemised = A4At300();
    ASSERT_TRUE(cardView.RunPrintLoop(&itemised, &info));
    EXPECT_GE(itemised.pages.size(), 1u);
    // One CPU limit covers both runs, counted from before the first.
    EXPECT_LT(ProcessCpuSeconds() - start, 20.0);
}

}  // namespace
