// Label-sheet pages on the test printer: labels row by row, the page's rows, names, pictures,
// and sheets with measures no dialog would accept.
#include <QImage>

#include <cmath>
#include <limits>

#include "CpuTime.h"
#include "ItemProperty.h"
#include "PrintFixture.h"
#include "PrintHost.h"
#include "PrintLabelList.h"

namespace {

using Kind = CTestPrinterDC::OutputKind;

// The program's label sheets: one sheet, the default "標準" unless a test changes it.
struct OneSheet : IPrintHost {
    // The same list is returned by every call, so a sheet changed through Sheet() is the one
    // LoadLabelDefinitions hands out next.
    CPrintLabelList labels;
    // An empty list gets one default-built sheet; later calls find it there and leave it, and any
    // changes to it, as they are.
    CPrintLabelList& LoadLabelDefinitions() override {
        if (labels.GetSize() == 0) labels.Labels().resize(1);
        return labels;
    }
};

class LabelPagesTest : public PrintFixture {
protected:
    // The host is installed before any print and the previous one kept for TearDown to restore;
    // Sheet() then makes the default sheet exist before a test changes it.
    void SetUp() override {
        PrintFixture::SetUp();
        previous = SetPrintHost(&host);
        Sheet();
    }
    void TearDown() override {
        SetPrintHost(previous);
        PrintFixture::TearDown();
    }
    CPrintLabel& Sheet() { return host.LoadLabelDefinitions()[0]; }
    void Labels() {
        Prop().PrintForm = 1;
        Prop().TackPrint = 0;
    }
    CPrintItemProp& Record(int i) { return *Prop().GetItemProp(i); }
    // Gives the first text output equal to the UTF-8 string, on the given page or, with page 0, on
    // any page; nullptr when none matches, so callers that dereference it assume the text was
    // printed.
    static const CTestPrinterDC::Output* Find(const CTestPrinterDC& dc, const char* utf8, int page = 0) {
        for (const auto& o : dc.outputs)
            if ((page == 0 || o.page == page) && o.kind == Kind::Text && U(o.text) == utf8) return &o;
        return nullptr;
    }
    // Device pixels per millimetre, truncated by integer division; the expected offsets below are
    // built from these same truncated figures.
    int PerMmX(CTestPrinterDC& dc) { return dc.GetDeviceCaps(HORZRES) / dc.GetDeviceCaps(HORZSIZE); }
    int PerMmY(CTestPrinterDC& dc) { return dc.GetDeviceCaps(VERTRES) / dc.GetDeviceCaps(VERTSIZE); }
    // The height of one line in the print setting's font as this printer renders it, measured on
    // "x" after the font is selected into the DC.
    int LineHeight(CTestPrinterDC& dc) {
        auto font = CPrintJob::CreatePrinterFont(Prop().Font, &dc, TRUE);
        dc.SelectObject(font.get());
        return dc.GetTextExtent("x").cy;
    }

    OneSheet host;
    IPrintHost* previous = nullptr;
};

TEST_F(LabelPagesTest, TheDefaultSheetHoldsTwoAcrossAndSixRowsAPage) {
    // Fourteen cards, two across and six down: twelve fill page 1, so cards 13 and 14 open page 2
    // in its first row.
    LoadNumbered(14);
    Labels();
    Record(0).IsItem = 0;
    Record(1).IsItem = 0;
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    ASSERT_EQ(dc.pages.size(), 2u);
    const auto* one = Find(dc, "1");
    const auto* two = Find(dc, "2");
    const auto* three = Find(dc, "3");
    const int h = LineHeight(dc);
    // Label 1 at the sheet's start, its content one line down.
    EXPECT_EQ(one->rect.left, PerMmX(dc) * 10 - 47);
    EXPECT_EQ(one->rect.top, PerMmY(dc) * 10 - 47 + h);
    EXPECT_EQ(two->rect.top, one->rect.top);
    // The second label sits one column pitch, 88 mm, to the right on the same row; the third
    // starts the next row, 38 mm lower, back at the left edge.
    EXPECT_EQ(two->rect.left - one->rect.left, 88 * PerMmX(dc));
    EXPECT_EQ(three->rect.top - one->rect.top, 38 * PerMmY(dc));
    EXPECT_EQ(three->rect.left, one->rect.left);
    EXPECT_EQ(Find(dc, "12")->page, 1);
    EXPECT_EQ(Find(dc, "13")->page, 2);
    EXPECT_EQ(Find(dc, "13")->rect.top, one->rect.top);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(LabelPagesTest, ValuesAreIndentedByTheWidestNameAndIsEnterPairsShareALine) {
    Load("n,longer name,c\nv1,v2,v3\n");
    Labels();
    Record(0).IsItem = 0;
    Record(0).IsEnter = 0;  // v1 and longer name: v2 on one line
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    // Page 1's output in order: v1 has IsEnter 0, so the next record's name and value follow on
    // its line; each name ends in a full-width colon.
    const std::vector<std::string> texts = {"v1", "longer name：", "v2", "c：", "v3"};
    std::vector<std::string> got;
    for (const CString& t : dc.TextsOn(1)) got.push_back(U(t));
    EXPECT_EQ(got, texts);
    const auto* v1 = Find(dc, "v1");
    const auto* name = Find(dc, "longer name：");
    const auto* v2 = Find(dc, "v2");
    const auto* c = Find(dc, "c：");
    const auto* v3 = Find(dc, "v3");
    const int left = PerMmX(dc) * 10 - 47;
    const int nw = name->rect.Width();
    // IsItem 0: the value at the label's left edge, even though others show names.
    EXPECT_EQ(v1->rect.left, left);
    EXPECT_EQ(name->rect.top, v1->rect.top);
    EXPECT_EQ(name->rect.left, v1->rect.right);
    // A value after a name starts the widest name's width past where its name starts: v2 at v1's
    // right plus nw, v3 at the left edge plus nw, though "c：" is narrower.
    EXPECT_EQ(v2->rect.left, v1->rect.right + nw);
    EXPECT_EQ(c->rect.left, left);
    EXPECT_GT(c->rect.top, v1->rect.top);
    EXPECT_EQ(v3->rect.left, left + nw);
}

// The picture's name in full, or in the card file's folder.
class LabelPicture : public LabelPagesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LabelPicture, FillsTheLabelAndTheNextItemsGoBelowIt) {
    const std::string picture = dir + "/face.png";
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    const bool relative = GetParam();
    // True gives the picture's bare file name, found through the folder of the document path set
    // below; false gives the full path. Baba's card names a file that does not exist.
    Load("photo,file,name\n," + (relative ? std::string("face.png") : picture) + ",Aoki\n,missing.png,Baba\n");
    doc.SetPathName((dir + "/cards.csv").c_str(), FALSE);
    CItemProperty& p = doc.m_data.m_header.GetItemProperty(0);
    p.m_type = CItemProperty::kTypePreview;
    p.m_previewItem = 1;
    Prop().ClearItems();
    for (UINT n : {0u, 2u}) {
        auto* record = new CPrintItemProp;
        record->IsItem = 0;
        Prop().AddItem(n, record);
    }
    Labels();
    Sheet().Row = 1;
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    const int h = LineHeight(dc);
    const int top = PerMmY(dc) * 10 - 47;
    // With Row 1 there is one label across, so labels stack down the page; H is one label's
    // height, 33 mm, and the next label starts 5 mm below it.
    const int H = 33 * PerMmY(dc);
    // The first label: the picture from one line down, the name one label height lower.
    EXPECT_EQ(Find(dc, "Aoki")->rect.top, top + H + h);
    const QImage& page = dc.pages[0];
    const int left = PerMmX(dc) * 10 - 47;
    EXPECT_EQ(page.pixelColor(left + 5, top + h + 5), QColor(Qt::black));
    // The second: no picture, the name where the picture would start.
    const int second = top + H + 5 * PerMmY(dc);
    EXPECT_EQ(Find(dc, "Baba")->rect.top, second + h);
}

INSTANTIATE_TEST_SUITE_P(FullOrRelative, LabelPicture, ::testing::Bool());

TEST_F(LabelPagesTest, AShortPaperEndsThePageEarlyAndTheNextGoesOnWithTheNextRow) {
    LoadNumbered(10);
    Labels();
    Record(0).IsItem = 0;
    Record(1).IsItem = 0;
    // Paper for about three rows of 38 mm.
    CTestPrinterDC dc(300, CSize(2480, 1650), CRect(47, 47, 2433, 1603));
    ASSERT_TRUE(PrintAll(dc));
    ASSERT_GE(dc.pages.size(), 2u);
    int rowsOnFirst = 0;
    // With two across, each odd card starts a row, so counting odd cards on page 1 counts its
    // rows.
    for (int card = 1; card <= 10; card += 2) rowsOnFirst += Find(dc, std::to_string(card).c_str())->page == 1;
    EXPECT_GT(rowsOnFirst, 1);
    EXPECT_LT(rowsOnFirst, 5);
    // The first card after page 1's rows must open page 2 at the height card 1 had on page 1.
    const std::string next = std::to_string(2 * rowsOnFirst + 1);
    const auto* first = Find(dc, next.c_str());
    EXPECT_EQ(first->page, 2);
    EXPECT_EQ(first->rect.top, Find(dc, "1")->rect.top);
}

TEST_F(LabelPagesTest, SheetsNoDialogWouldAcceptPrintWithinThePageInBoundedTime) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int row, col;
        double cx, cy, xspace, yspace;
    } cases[] = {
        {0, 6, 84, 33, 4, 5},           // Row 0: one column
        {1000000, 0, 84, 33, 4, 5},     // a million across, Col 0
        {2, -5, nan, -33, 1e300, nan},  // no usable measure
        {2, 6, 1e9, 1e9, 1e9, 1e9},     // larger than the paper
    };
    // The first card's value is 100 KB of words.
    std::string text = "a,b\n1,";
    for (int i = 0; i < 10000; ++i) text += "abcdefghi ";
    text += "\n";
    for (int i = 2; i <= 30; ++i) text += std::to_string(i) + ",x\n";
    Load(text);
    Labels();
    Record(0).IsItem = 0;
    Record(1).IsItem = 0;
    for (const Case& c : cases) {
        Sheet().Row = c.row;
        Sheet().Col = c.col;
        Sheet().Cx = c.cx;
        Sheet().Cy = c.cy;
        Sheet().XSpace = c.xspace;
        Sheet().YSpace = c.yspace;
        const double start = ProcessCpuSeconds();
        CTestPrinterDC dc = A4At300();
        ASSERT_TRUE(PrintAll(dc));
        // Each sheet must print in under ten CPU seconds, on at least one page and at most 30, as
        // many as there are cards.
        EXPECT_LT(ProcessCpuSeconds() - start, 10.0) << c.row;
        EXPECT_GE(dc.pages.size(), 1u);
        EXPECT_LE(dc.pages.size(), 30u);
        // No output may start 2^25 pixels or more from the left, whatever the huge or NaN measures
        // give.
        for (const auto& o : dc.outputs) EXPECT_LT(o.rect.left, 1 << 25) << c.row;
        if (c.row == 0) {
            // One label across: every card at the left edge, one below the other.
            EXPECT_EQ(Find(dc, "2")->rect.left, Find(dc, "1")->rect.left);
            EXPECT_GT(Find(dc, "2")->rect.top, Find(dc, "1")->rect.top);
        }
    }
}

}  // namespace

namespace {

TEST_F(LabelPagesTest, AnHtmlItemPrintsItsStoredMarkupAsText) {
    Load("page\n<p>a &amp; b</p>\n");
    doc.m_data.m_header.GetItemProperty(0).m_type = CItemProperty::kTypeHtml;
    Labels();
    Record(0).IsItem = 0;
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    // The markup comes out as stored: the tags stay and "&amp;" is not turned into "&".
    EXPECT_NE(Find(dc, "<p>a &amp; b</p>"), nullptr);
}

}  // namespace
