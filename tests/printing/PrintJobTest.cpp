// The print job on the test printer: pagination, margins, the printer font and list pages.
#include <cmath>
#include <limits>

#include <QImage>

#include "ItemProperty.h"
#include "SysColors.h"
#include "PrintFixture.h"
#include "PrintHost.h"
#include "PrintLabelList.h"

namespace {

using Kind = CTestPrinterDC::OutputKind;

// Drives the print job onto a CTestPrinterDC, which records each text and line drawn with its page
// and rectangle. The tests cover pagination, margins, the printer font, number columns, wrapping,
// ruled lines, headers and footers, pictures, label sheets and out-of-range settings. Most tests
// load a file through the fixture, change Prop() and print everything with PrintAll. They then
// compare recorded positions with metrics of a font built by CreatePrinterFont on the same device
// context. Find and CountLines read the recorded outputs back page by page, with pages counted
// from 1.
class PrintJobTest : public PrintFixture {
protected:
    // The first text drawn on a page that equals the given one.
    static const CTestPrinterDC::Output* Find(const CTestPrinterDC& dc, int page, const char* utf8) {
        // Scans outputs in recording order, so when a text repeats, the earliest drawn wins. It
        // returns null when nothing matches, which callers assert against before dereferencing.
        for (const auto& o : dc.outputs)
            if (o.page == page && o.kind == Kind::Text && U(o.text) == utf8) return &o;
        return nullptr;
    }
    static int CountLines(const CTestPrinterDC& dc, int page) {
        int n = 0;
        // Adds the bool of the match directly, so only ruled-line outputs on that page are
        // counted.
        for (const auto& o : dc.outputs) n += o.page == page && o.kind == Kind::Line;
        return n;
    }
};

TEST_F(PrintJobTest, PrinterFontIsAThirdOfTheStoredHeightScaledToThePrinter) {
    // A 600 dpi device with A4-sized paper in pixels and a printable area inset 83 pixels from
    // each edge.
    CTestPrinterDC dc(600, CSize(4961, 7016), CRect(83, 83, 4875, 6930));
    FontDescription desc;
    desc.faceName = "IPAGothic";
    desc.height = 36;
    LOGFONT lf{};
    CPrintJob::CreatePrinterFont(desc, &dc, TRUE)->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 75);  // 12 at 96 dpi is 75 at 600 dpi
    // FALSE keeps the full stored height: 36 at 96 dpi is 36 * 600 / 96 = 225 at 600 dpi.
    CPrintJob::CreatePrinterFont(desc, &dc, FALSE)->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 225);
    // Zero and both extremes of LONG must not overflow into a huge font; the magnitude stays
    // within 16384 in every case.
    const LONG heights[] = {0, std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min()};
    for (LONG h : heights) {
        desc.height = h;
        CPrintJob::CreatePrinterFont(desc, &dc, TRUE)->GetLogFont(&lf);
        EXPECT_LE(std::abs(lf.lfHeight), 16384) << h;
    }
}

TEST_F(PrintJobTest, MarginsCountWholePixelsPerMmFromThePaperEdge) {
    LoadNumbered(3);
    // 4792 pixels over 203 mm: 23.6 pixels per mm, used as 23.
    CTestPrinterDC dc(600, CSize(4958, 7016), CRect(83, 83, 4875, 6933));
    ASSERT_EQ(dc.GetDeviceCaps(HORZSIZE), 203);
    ASSERT_TRUE(PrintAll(dc));
    const auto* heading = Find(dc, 1, "a");
    ASSERT_NE(heading, nullptr);
    TEXTMETRIC tm{};
    auto font = CPrintJob::CreatePrinterFont(Prop().Font, &dc, TRUE);
    dc.SelectObject(font.get());
    dc.GetTextMetrics(&tm);
    // 230 is 10 mm at 23 whole pixels per mm, counted from the paper edge. Subtracting the
    // physical offset of 83 makes it relative to the printable area, and the heading sits half an
    // average character right of that.
    EXPECT_EQ(heading->rect.left, 230 - 83 + tm.tmAveCharWidth / 2);
    EXPECT_EQ(heading->rect.top, 230 - 83);
    // The horizontal scale is kept truncated, 23.0 rather than 23.6, so margins land on whole
    // pixels per millimetre.
    EXPECT_EQ(doc.m_dPrintScaleX2, 23.0);
}

TEST_F(PrintJobTest, ListPageShowsHeadingsAndEveryRowInOrder) {
    Load("name,city\nAoki,Kobe\nBaba,Nara\n");
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    ASSERT_EQ(dc.pages.size(), 1u);
    std::vector<std::string> texts;
    for (const CString& t : dc.TextsOn(1)) texts.push_back(U(t));
    const std::vector<std::string> want = {"name", "city", "Aoki", "Kobe", "Baba", "Nara"};
    EXPECT_EQ(texts, want);
    // Printing leaves the document unmodified and reactivates the view exactly once.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.reactivated, 1);
}

TEST_F(PrintJobTest, PageThreeAlonePaginatesTheFirstTwoInvisibly) {
    LoadNumbered(300);
    CTestPrinterDC dc = A4At300();
    std::vector<UINT> starts;
    // A fixed clock makes any date in a header or footer the same in both runs.
    view.job.SetClock([] { return CTime(2024, 1, 2, 3, 4, 5); });
    CPrintInfo info;
    // Only page 3 is requested, so pages 1 and 2 must be laid out without being drawn to learn
    // where page 3 starts.
    info.m_nFromPage = info.m_nToPage = 3;
    ASSERT_TRUE(view.RunPrintLoop(&dc, &info));
    ASSERT_EQ(dc.pages.size(), 1u);
    // The page shows the rows that follow two full pages.
    const auto texts = dc.TextsOn(1);
    ASSERT_GT(texts.size(), 4u);
    // texts[2] is read as the number of the page's first card; exceeding 2 shows that earlier
    // cards went to the pages not printed.
    const int first = std::atoi(texts[2].GetString());
    EXPECT_GT(first, 2);
    // A second run over everything: page 3 starts with the same card.
    CTestPrinterDC all = A4At300();
    ASSERT_TRUE(PrintAll(all));
    ASSERT_GE(all.pages.size(), 3u);
    // Matching the full run shows that the undrawn pagination broke at the same places as the
    // drawn one.
    EXPECT_EQ(U(all.TextsOn(3)[2]), U(texts[2]));
}

TEST_F(PrintJobTest, CardsEndingExactlyAtAPageEndGiveNoEmptyPage) {
    LoadNumbered(200);
    CTestPrinterDC probe = A4At300();
    ASSERT_TRUE(PrintAll(probe));
    ASSERT_GE(probe.pages.size(), 2u);
    // Page 2's first card number minus one is the number of cards on page 1; for example, a page 2
    // starting at card 41 means 40 per page.
    const int perPage = std::atoi(probe.TextsOn(2)[2].GetString()) - 1;
    ASSERT_GT(perPage, 1);
    // Exactly two full pages of cards; a third page would be an empty one started after the last
    // card filled page 2.
    LoadNumbered(2 * perPage);
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    EXPECT_EQ(dc.pages.size(), 2u);
}

TEST_F(PrintJobTest, NumberColumnIsAsWideAsTheCountOr55AndAFullWidthSpace) {
    for (int cards : {3, 1000}) {
        LoadNumbered(cards);
        Prop().SetNumberMode(1);
        CTestPrinterDC dc = A4At300();
        auto font = CPrintJob::CreatePrinterFont(Prop().Font, &dc, TRUE);
        dc.SelectObject(font.get());
        // Below 55 cards the column is sized for "55", otherwise for the count's own digits, each
        // followed by a full-width space; 1000 cards gives "1000" plus the space.
        const CString text = S(cards < 55 ? "55　" : "1000　");
        // The width is queried between OnBeginPrinting and OnEndPrinting, with the printer font
        // selected as printing would select it.
        view.job.OnBeginPrinting(&dc, nullptr);
        EXPECT_EQ(view.job.GetNumberColumnWidth(&dc), dc.GetTextExtent(text).cx) << cards;
        view.job.OnEndPrinting(&dc, nullptr);
    }
}

TEST_F(PrintJobTest, NumbersFollowTheDisplayOrFilePositionAfterASort) {
    Load("v\nc\nb\na\n");
    // Shown in reverse file order, as a sort would.
    ASSERT_EQ(doc.m_data.DisplayCardCount(), 3);
    // Swapping display positions 0 and 2 turns the file's c, b, a into a, b, c on display.
    doc.m_data.DisplayCards().SwapPositions(0, 2);
    doc.m_data.DisplayReordered();
    struct Case {
        int mode;
        std::vector<std::string> want;
    } cases[] = {{1, {"v", "1", "a", "2", "b", "3", "c"}}, {2, {"v", "3", "a", "2", "b", "1", "c"}}};
    for (const Case& c : cases) {
        Prop().SetNumberMode(c.mode);
        CTestPrinterDC dc = A4At300();
        ASSERT_TRUE(PrintAll(dc));
        std::vector<std::string> texts;
        for (const CString& t : dc.TextsOn(1)) texts.push_back(U(t));
        EXPECT_EQ(texts, c.want) << c.mode;
    }
}

TEST_F(PrintJobTest, WidthsFollowTheGridColumnsInScreenCharacters) {
    Load("a,b\nx,y\n");
    Prop().SetListWidthFollowsScreen(1);
    view.gridColumnWidth = 96;
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    CDC screen;
    TEXTMETRIC tm{};
    screen.GetTextMetrics(&tm);
    // Screen pixels divided by the screen font's average width give whole characters; for example,
    // an average width of 8 turns 96 into 12.
    const int chars = 96 / tm.tmAveCharWidth;
    EXPECT_EQ(doc.GetListPrintWidth(0), chars);
    auto font = CPrintJob::CreatePrinterFont(Prop().Font, &dc, TRUE);
    dc.SelectObject(font.get());
    dc.GetTextMetrics(&tm);
    const auto* a = Find(dc, 1, "a");
    const auto* b = Find(dc, 1, "b");
    ASSERT_TRUE(a && b);
    // The second column starts one character past the first one's width, with both measured in the
    // printer's average character width.
    EXPECT_EQ(b->rect.left - a->rect.left, (chars + 1) * tm.tmAveCharWidth);
}

TEST_F(PrintJobTest, WrapGrowsTheRowWhileASingleLineIsCut) {
    Load("a,b\n" + std::string("w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w") + ",z\nnext,q\n");
    CTestPrinterDC plain = A4At300();
    ASSERT_TRUE(PrintAll(plain));
    // next is the row right after z, so this gap is one unwrapped row's height.
    const int plainGap = Find(plain, 1, "next")->rect.top - Find(plain, 1, "z")->rect.top;
    Prop().SetListWrap(1);
    CTestPrinterDC wrapped = A4At300();
    ASSERT_TRUE(PrintAll(wrapped));
    const int wrapGap = Find(wrapped, 1, "next")->rect.top - Find(wrapped, 1, "z")->rect.top;
    // The thirty words need more than two wrapped lines in the cell, so the wrapped row is over
    // twice as tall; unwrapped, the cell is cut to one line.
    EXPECT_GT(wrapGap, 2 * plainGap);
}

// The card form view lays wrapped cells out a quarter line apart: its page breaks measure them
// so too, so that a pagination that draws nothing (a preview's) finds the pages the printer
// prints, and no row runs past the body's bottom into the clip.
TEST_F(PrintJobTest, CardFormWrappedRowsBreakWherePaginationDoesAndStayInTheBody) {
    std::string text = "a,b\n";
    for (int i = 1; i <= 30; ++i) {
        text += "row" + std::to_string(i) + ",";
        // Each row gets 6 to 10 words (6 + i % 5), so wrapped row heights vary from row to row.
        for (int w = 0; w < 6 + i % 5; ++w) text += "word ";
        text += "\n";
    }
    Load(text);
    // A width of six characters for item 1 makes its words wrap.
    Prop().GetItemProp(1)->Width = 6;
    Prop().SetListWrap(1);
    FakePrintView form(&doc, FALSE);
    CTestPrinterDC measured = A4At300();
    CPrintInfo info;
    form.OnBeginPrinting(&measured, &info);
    // A current page far past the last makes OnPrepareDC paginate through every card without
    // drawing, which fills PageStarts.
    info.m_nCurPage = 0xFFFF;
    form.OnPrepareDC(&measured, &info);
    const std::vector<UINT> starts = form.job.PageStarts();
    form.OnEndPrinting(&measured, &info);
    ASSERT_GE(starts.size(), 2u);

    CTestPrinterDC dc = A4At300();
    CPrintInfo all;
    ASSERT_TRUE(form.RunPrintLoop(&dc, &all));
    ASSERT_EQ(dc.pages.size(), starts.size());
    // Whole pixels per millimetre vertically, truncated the same way as the margins.
    const int perMmY = dc.GetDeviceCaps(VERTRES) / dc.GetDeviceCaps(VERTSIZE);
    // The body's bottom: the printable height less 10 mm measured from the paper edge, shifted by
    // the physical offset into printable coordinates.
    const int bottom = dc.GetDeviceCaps(VERTRES) - (perMmY * 10 - dc.GetDeviceCaps(PHYSICALOFFSETY));
    for (std::size_t p = 0; p < starts.size(); ++p) {
        // starts holds zero-based card indices while row names count from 1, so index 0 is row1.
        const std::string first = "row" + std::to_string(starts[p] + 1);
        EXPECT_NE(Find(dc, static_cast<int>(p) + 1, first.c_str()), nullptr) << "page " << p + 1;
    }
    for (const auto& o : dc.outputs)
        if (o.kind == Kind::Text) EXPECT_LE(o.rect.bottom, bottom) << U(o.text) << " on page " << o.page;
}

TEST_F(PrintJobTest, ARowTallerThanTheBodyTakesItsOwnPageAndTheRunEnds) {
    std::string tall;
    for (int i = 0; i < 400; ++i) tall += "w ";
    Load("a\n" + tall + "\nnext\n");
    // A one-character width wraps the 400 words into a row taller than the whole body.
    Prop().GetItemProp(0)->Width = 1;
    Prop().SetListWrap(1);
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    // The tall row fills page 1 and next still reaches page 2, so the run finishes with two pages.
    ASSERT_EQ(dc.pages.size(), 2u);
    EXPECT_NE(Find(dc, 2, "next"), nullptr);
}

TEST_F(PrintJobTest, ABodyLowerThanOneRowStillPrintsARowPerPage) {
    LoadNumbered(4);
    Prop().YohakuBottom = 303.0;  // leaves a body lower than one row
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    // Each of the four cards takes its own page instead of none fitting.
    EXPECT_EQ(dc.pages.size(), 4u);
}

TEST_F(PrintJobTest, RuledLinesFrameTheTableAndSeparateRowsAndColumns) {
    Load("a,b\n1,2\n3,4\n");
    Prop().Keisen = 1;
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    // Top, under the heading, under each of two rows, bottom, two column lines, right edge.
    EXPECT_EQ(CountLines(dc, 1), 8);
    Prop().Keisen = 0;
    CTestPrinterDC plain = A4At300();
    ASSERT_TRUE(PrintAll(plain));
    // Under the heading, and the footer's line.
    EXPECT_EQ(CountLines(plain, 1), 2);
}

TEST_F(PrintJobTest, HeaderAndFooterCarryPageAndTheClocksDate) {
    LoadNumbered(2);
    Prop().Header[1] = S("%Y年%#m月%#d日");
    Prop().Footer[2] = S("- &p -");
    view.job.SetClock([] { return CTime(2024, 3, 5, 9, 0, 0); });
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    const auto* header = Find(dc, 1, "2024年3月5日");
    const auto* footer = Find(dc, 1, "- 1 -");
    ASSERT_TRUE(header && footer);
    // The footer lies below the last card's text "2".
    EXPECT_GT(footer->rect.top, Find(dc, 1, "2")->rect.top);
    // The footer entry at index 2 ends further right than the header entry at index 1.
    EXPECT_GT(footer->rect.right, header->rect.right);
}

TEST_F(PrintJobTest, CraftedSettingsAreClampedWhereUsed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double margin;
        int sotowaku;
        LONG height;
        int width;
    } cases[] = {{nan, 0, 0, 1000000000},
                 {inf, 1000000000, std::numeric_limits<LONG>::max(), 5},
                 {1e9, -3, std::numeric_limits<LONG>::min(), -7},
                 {-5, 5, 36, 10}};
    for (const Case& c : cases) {
        LoadNumbered(20);
        CPrintProp& p = Prop();
        // NaN, infinity, a huge and a negative margin are combined with extreme frame widths, font
        // heights, item widths and an out-of-range CardForm; printing must still end with at most
        // one page per card.
        p.YohakuTop = p.YohakuLeft = p.YohakuRight = p.YohakuBottom = c.margin;
        p.Sotowaku = c.sotowaku;
        p.Font.height = c.height;
        p.Keisen = 1;
        p.SetNumberMode(1);
        p.GetItemProp(0)->Width = c.width;
        p.CardForm = 1000000;
        CTestPrinterDC dc = A4At300();
        PrintAll(dc);
        EXPECT_LE(dc.pages.size(), 20u) << c.margin;
        // The stored margin is left as set: clamping happens where the value is used, not by
        // rewriting the property.
        EXPECT_TRUE(std::isnan(p.YohakuTop) || p.YohakuTop == c.margin);
    }
    // Ten thousand printed items, most of them past the file's items.
    LoadNumbered(3);
    // i % 7 cycles item numbers 0 to 6; the job has to skip numbers it cannot map and still fit
    // three cards on one page.
    for (int i = 0; i < 10000; ++i) Prop().AddItem(static_cast<UINT>(i % 7), new CPrintItemProp);
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    EXPECT_EQ(dc.pages.size(), 1u);
}

TEST_F(PrintJobTest, ImageCellsShowThePictureOrStayEmptyWhenItIsMissing) {
    const std::string png = dir + "/red.png";
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(png)));
    Load("pic,path\n," + png + "\n,/nowhere/missing.png\nlast,x\n");
    CItemProperty& item = doc.m_data.m_header.GetItemProperty(0);
    item.m_type = CItemProperty::kTypePreview;
    item.m_previewItem = 1;
    // A value rectangle 100 screen pixels tall sets the picture row's height.
    item.SetValueRect(CRect(0, 0, 40, 100));
    CTestPrinterDC dc = A4At300();
    ASSERT_TRUE(PrintAll(dc));
    // The heading shows the item's name; the picture is its rectangle times the printer's width
    // over the screen's, drawn in its own proportions.
    ASSERT_NE(Find(dc, 1, "pic"), nullptr);
    const auto* shown = Find(dc, 1, png.c_str());
    const auto* missing = Find(dc, 1, "/nowhere/missing.png");
    const auto* last = Find(dc, 1, "x");
    ASSERT_TRUE(shown && missing && last);
    // An integer ratio of printer width to screen width, used to scale screen pixels to printer
    // pixels.
    const int ratio = dc.GetDeviceCaps(HORZRES) / GetSystemMetrics(SM_CXSCREEN);
    EXPECT_EQ(missing->rect.top - shown->rect.top, 100 * ratio);
    TEXTMETRIC tm{};
    auto font = CPrintJob::CreatePrinterFont(Prop().Font, &dc, TRUE);
    dc.SelectObject(font.get());
    dc.GetTextMetrics(&tm);
    // A missing picture leaves its row only one text line tall.
    EXPECT_EQ(last->rect.top - missing->rect.top, tm.tmHeight);
    const QImage& page = dc.pages[0];
    const int y = shown->rect.top + 10;
    bool painted = false;
    for (int x = 0; x < 600 && !painted; ++x) painted = page.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(painted);
}

TEST_F(PrintJobTest, ASheetNumberPastTheLabelSheetsBecomesTheFirst) {
    struct TwoSheets : IPrintHost {
        CPrintLabelList labels;
        CPrintLabelList& LoadLabelDefinitions() override {
            // Two label definitions, so only sheet numbers 0 and 1 exist.
            if (labels.GetSize() == 0) labels.Labels().resize(2);
            return labels;
        }
    } host;
    IPrintHost* previous = SetPrintHost(&host);
    LoadNumbered(2);
    // Sheet 5 is past both sheets and is reset to 0, while sheet 1 is within range and kept.
    Prop().TackPrint = 5;
    CTestPrinterDC dc = A4At300();
    EXPECT_TRUE(PrintAll(dc));
    EXPECT_EQ(Prop().TackPrint, 0);
    Prop().TackPrint = 1;
    EXPECT_TRUE(PrintAll(dc));
    EXPECT_EQ(Prop().TackPrint, 1);
    // Restores the previous host so later tests do not see this one.
    SetPrintHost(previous);
}

TEST_F(PrintJobTest, ASettingWithoutPrintedItemsPrintsNothing) {
    LoadNumbered(2);
    Prop().ClearItems();
    CPrintInfo info;
    // Preparing fails, so the print loop never starts.
    EXPECT_FALSE(view.OnPreparePrinting(&info));
}

}  // namespace
