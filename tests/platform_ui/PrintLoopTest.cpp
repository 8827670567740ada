// The printer device and the view's print loop.
#include <gtest/gtest.h>

#include <QDir>
#include <cstring>
#include <QFile>
#include <QPrinter>
#include <string>
#include <vector>

#include "Font.h"
#include "PrinterDC.h"
#include "ScriptedHost.h"
#include "TestPrinterDC.h"
#include "View.h"

namespace {

// A view that prints a fixed number of pages and logs the overrides it gets.
class LoggingPrintView : public CView {
public:
    // The last page for which OnPrepareDC keeps printing. Page pageCount + 1 stops the loop.
    int pageCount = 5;
    std::vector<std::string> log;

    void OnDraw(CDC*) override {}
    void OnBeginPrinting(CDC*, CPrintInfo*) override { log.push_back("begin"); }
    void OnPrepareDC(CDC*, CPrintInfo* pInfo) override {
        log.push_back("prepare" + std::to_string(pInfo->m_nCurPage));
        // With pageCount 2, pages 1 and 2 continue, and prepare3 sets the flag false, so the loop
        // ends without print3.
        if (pInfo) pInfo->m_bContinuePrinting = static_cast<int>(pInfo->m_nCurPage) <= pageCount;
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        log.push_back("print" + std::to_string(pInfo->m_nCurPage));
        // One text output per page, so every page carries ink.
        pDC->TextOut(0, 0, "x", 1);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { log.push_back("end"); }
};

// 96 dpi, with paper 200 by 300 and a printable area from 10 to 190 by 10 to 290, which is 180 by
// 280.
CTestPrinterDC SmallPrinter() { return CTestPrinterDC(96, CSize(200, 300), CRect(10, 10, 190, 290)); }

TEST(PrintLoopTest, RunsOverridesInOrderUntilTheViewStops) {
    CScriptedHost host;
    LoggingPrintView view;
    view.pageCount = 2;
    CTestPrinterDC dc = SmallPrinter();
    CPrintInfo info;
    // RunPrintLoop returns TRUE when the run completes.
    EXPECT_TRUE(view.RunPrintLoop(&dc, &info));
    const std::vector<std::string> want = {"begin", "prepare1", "print1", "prepare2",
                                           "print2", "prepare3", "end"};
    EXPECT_EQ(view.log, want);
    EXPECT_EQ(dc.pages.size(), 2u);
    EXPECT_TRUE(dc.ended);
    // The drawing rectangle is the printable area placed at the origin: 180 by 280.
    EXPECT_EQ(info.m_rectDraw, CRect(0, 0, 180, 280));
}

TEST(PrintLoopTest, PrintsOnlyTheRangeAsked) {
    CScriptedHost host;
    LoggingPrintView view;
    view.pageCount = 9;
    CTestPrinterDC dc = SmallPrinter();
    CPrintInfo info;
    // Pages 3 to 5 give three pages. The first prepare is for page 3, at log[1] right after
    // "begin".
    info.m_nFromPage = 3;
    info.m_nToPage = 5;
    view.RunPrintLoop(&dc, &info);
    EXPECT_EQ(dc.pages.size(), 3u);
    ASSERT_GE(view.log.size(), 3u);
    EXPECT_EQ(view.log[1], "prepare3");
}

// A view that does not know its page count beforehand is printed to its last page, however
// many: a run never stops silently at page 65,535.
TEST(PrintLoopTest, AnUnknownPageCountIsNotCutAt65535) {
    CScriptedHost host;
    LoggingPrintView view;
    view.pageCount = 70'000;
    // A 4 by 4 page keeps 70,000 page images small.
    CTestPrinterDC dc(96, CSize(4, 4), CRect(0, 0, 4, 4));
    CPrintInfo info;
    EXPECT_TRUE(view.RunPrintLoop(&dc, &info));
    EXPECT_EQ(dc.pages.size(), 70'000u);
    // The last two entries are prepare70001, which stops the loop, then "end".
    EXPECT_EQ(view.log[view.log.size() - 2], "prepare70001");
}

TEST(PrintLoopTest, CopiesThePrinterCannotMakeRepeatTheRun) {
    CScriptedHost host;
    LoggingPrintView view;
    view.pageCount = 2;
    CTestPrinterDC dc = SmallPrinter();
    CPrintInfo info;
    // Three copies of two pages repeat the run inside one document: six pages from a single
    // StartDoc.
    info.m_nCopies = 3;
    EXPECT_TRUE(view.RunPrintLoop(&dc, &info));
    EXPECT_EQ(dc.pages.size(), 6u);
    EXPECT_EQ(dc.docsStarted, 1);
}

TEST(PrintLoopTest, CancelOnPageTwoAbortsAndStillEndsPrinting) {
    CScriptedHost host;
    // The progress host reports a cancel on reaching page 2. Only page 1 is printed, the document
    // is aborted rather than ended, OnEndPrinting still runs, and the progress is closed.
    host.CancelProgressAt(2);
    LoggingPrintView view;
    CTestPrinterDC dc = SmallPrinter();
    CPrintInfo info;
    EXPECT_FALSE(view.RunPrintLoop(&dc, &info));
    EXPECT_TRUE(dc.aborted);
    EXPECT_FALSE(dc.ended);
    EXPECT_EQ(dc.pages.size(), 1u);
    EXPECT_EQ(view.log.back(), "end");
    EXPECT_FALSE(host.ProgressActive());
}

TEST(PrintLoopTest, OutputWithoutAnOpenPageIsDroppedButMeasuringWorks) {
    CTestPrinterDC dc = SmallPrinter();
    // Measuring works before any document exists. Output before StartDoc, and between StartDoc and
    // StartPage, is dropped.
    EXPECT_GT(dc.GetTextExtent("abc", 3).cx, 0);
    dc.TextOut(0, 0, "abc", 3);
    dc.StartDoc("t");
    dc.TextOut(0, 0, "abc", 3);
    EXPECT_TRUE(dc.outputs.empty());
    dc.StartPage();
    dc.TextOut(0, 0, "abc", 3);
    dc.EndPage();
    // Only the output made inside a page is kept.
    EXPECT_EQ(dc.outputs.size(), 1u);
}

TEST(PrintLoopTest, TestPrinterReportsPaperAndPrintableArea) {
    // 300 dpi with a printable area from 50 to 2430 by 60 to 3448. HORZRES is 2430 - 50 = 2380,
    // and VERTRES is 3448 - 60 = 3388.
    CTestPrinterDC dc(300, CSize(2480, 3508), CRect(50, 60, 2430, 3448));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 2380);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 3388);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 2480);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 3508);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 50);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 60);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 202);  // 2380 px at 300 dpi: 201.5 mm
}

TEST(PrintLoopTest, PdfPrinterAt600DpiReportsQtsDefaultMargins) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(600);
    printer->setPageSize(QPageSize(QPageSize::A4));
    CPrinterDC dc(printer);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    // The paper is 4958 pixels wide and each side margin is 83, so HORZRES is 4958 - 2 × 83 =
    // 4792. Integer division gives 4792 / 203 = 23.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4792);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 203);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES) / dc.GetDeviceCaps(HORZSIZE), 23);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 83);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 4958);
}

// The paper turns at once while no page is open (the first page included: the document opens
// no page before the first StartPage), and from the next page while one is.
TEST(PrintLoopTest, PdfPagesTurnAtOnceBetweenPagesAndFromTheNextPageWhileOneIsOpen) {
    // The PDF goes to a temporary file, which is removed at the end.
    const QString path = QDir::temp().filePath("quelt-orient-test.pdf");
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(600);
    printer->setPageSize(QPageSize(QPageSize::A4));
    CPrinterDC dc(printer);
    ASSERT_GT(dc.StartDoc("t"), 0);
    // No page is open yet, so landscape applies at once.
    dc.SetOrientation(DMORIENT_LANDSCAPE);
    EXPECT_GT(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(PHYSICALHEIGHT));
    dc.StartPage();
    const int landscapeWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
    dc.TextOut(0, 0, "1", 1);
    // A page is open, so portrait only takes effect from the next StartPage, and this page keeps
    // its landscape width.
    dc.SetOrientation(DMORIENT_PORTRAIT);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), landscapeWidth);
    dc.EndPage();
    dc.StartPage();
    EXPECT_LT(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(PHYSICALHEIGHT));
    dc.TextOut(0, 0, "2", 1);
    dc.EndPage();
    // Between pages, landscape again applies at once to the next page.
    dc.SetOrientation(DMORIENT_LANDSCAPE);
    dc.StartPage();
    dc.TextOut(0, 0, "3", 1);
    dc.EndPage();
    EXPECT_GT(dc.EndDoc(), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The pages in the order written: landscape, portrait, landscape.
    const int first = pdf.indexOf("/MediaBox [0 0 842");
    // Each search starts from the previous match, so the order is enforced. The count of 3 rules
    // out any extra page.
    const int second = pdf.indexOf("/MediaBox [0 0 595", first);
    const int third = pdf.indexOf("/MediaBox [0 0 842", second);
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
    EXPECT_EQ(pdf.count("/MediaBox"), 3);
    file.remove();
}

}  // namespace

namespace {

// An "@" face at escapement 2700 writes down a column that hangs left of the output point.
TEST(PrintLoopTest, AtFaceWritesVertically) {
    // Escapement is in tenths of a degree, so 2700 is 270°. The text starts at (200, 20).
    CTestPrinterDC dc(96, CSize(400, 400), CRect(0, 0, 400, 400));
    dc.StartDoc("t");
    dc.StartPage();
    LOGFONT lf{};
    lf.lfHeight = 24;
    lf.lfEscapement = 2700;
    std::strcpy(lf.lfFaceName, "@IPAGothic");
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.TextOut(200, 20, "12:30", 5);
    dc.EndPage();
    ASSERT_EQ(dc.pages.size(), 1u);
    const QImage& page = dc.pages[0];
    // These starting values are the bounds of the dark pixels. If no ink is found, right stays -1.
    int left = 400, right = -1, top = 400, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    // The column must lie within one font height (24 px) left of x = 200, start at or below y =
    // 20, and be more than twice as tall as it is wide.
    EXPECT_LE(right, 200);
    EXPECT_GE(left, 200 - 24);
    EXPECT_GE(top, 20);
    EXPECT_GT(bottom - top, 2 * (right - left));  // a tall, narrow column
}


// Text is measured on a printer as it prints there (the unhinted outlines at the printer's
// resolution): a character after a long run stands where the run's measured width puts it.
TEST(PrintLoopTest, PrintedTextIsAsLongAsItMeasures) {
    CTestPrinterDC dc(600, CSize(4800, 300), CRect(0, 0, 4800, 300));
    LOGFONT lf{};
    // A negative lfHeight asks for a character height of 75 px.
    lf.lfHeight = -75;
    std::strcpy(lf.lfFaceName, "IPAPGothic");
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    std::string run;
    // A 160-character run of narrow glyphs, so any per-glyph difference between measuring and
    // printing adds up.
    for (int i = 0; i < 40; ++i) run += "ilj1";
    const int width = dc.GetTextExtent(run.c_str(), static_cast<int>(run.size())).cx;
    dc.StartDoc("t");
    dc.StartPage();
    // The top half holds the run followed by a W in one call. The bottom half holds a W alone at
    // the measured width.
    dc.TextOut(0, 0, (run + "W").c_str(), static_cast<int>(run.size()) + 1);
    dc.TextOut(width, 150, "W", 1);
    dc.EndPage();
    ASSERT_EQ(dc.pages.size(), 1u);
    const QImage& page = dc.pages[0];
    // Scans columns from the right and returns the first x with a dark pixel in rows top up to
    // bottom, or -1 when there is none.
    auto rightInk = [&](int top, int bottom) {
        for (int x = page.width() - 1; x >= 0; --x)
            for (int y = top; y < bottom; ++y)
                if (qGray(page.pixel(x, y)) < 128) return x;
        return -1;
    };
    const int printed = rightInk(0, 150);
    // The W's right edge lies past the run. Both W's must end within 2 px of each other.
    ASSERT_GT(printed, width);
    EXPECT_NEAR(printed, rightInk(150, 300), 2);
}

}  // namespace
