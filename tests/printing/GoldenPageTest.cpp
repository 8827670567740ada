// A list page of a fixture file against a reviewed image of it: on the test printer, and printed
// to PDF and read back.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include "PrintFixture.h"
#include "PrinterDC.h"

namespace {

const QString kGolden = QStringLiteral(QUELT_FIXTURES "/printing/members-page1.png");

// The page in grey at a quarter of its size, so that a pixel's edge does not count.
QImage Reduced(const QImage& page) {
    return page.convertToFormat(QImage::Format_Grayscale8)
        .scaled(page.width() / 4, page.height() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean difference of two reduced pages, 0-255.
double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) sum += std::abs(int(pa[x]) - int(pb[x]));
    }
    return sum / (double(a.width()) * a.height());
}

class GoldenPageTest : public PrintFixture {
protected:
    void SetUpJob() {
        QFile csv(QStringLiteral(QUELT_FIXTURES "/printing/members.csv"));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        Load(csv.readAll().toStdString());
        CPrintProp& p = Prop();
        p.GetItemProp(0)->Width = 4;
        p.GetItemProp(1)->Width = 10;
        p.GetItemProp(2)->Width = 8;
        p.GetItemProp(3)->Width = 30;
        p.Keisen = 1;
        p.SetNumberMode(1);
        p.SetListWrap(1);
        p.Header[0] = S("会員名簿");
        p.Header[2] = S("%Y/%m/%d");
        p.Footer[1] = S("- &p -");
        view.job.SetClock([] { return CTime(2024, 3, 5, 9, 0, 0); });
    }
};

TEST_F(GoldenPageTest, TestPrinterPageMatchesTheReviewedImage) {
    SetUpJob();
    CTestPrinterDC dc(300, CSize(2480, 3508), CRect(47, 47, 2433, 3461));
    ASSERT_TRUE(PrintAll(dc));
    ASSERT_EQ(dc.pages.size(), 1u);
    // The whole paper, as the reviewed image shows it.
    QImage paper(2480, 3508, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(47, 47, dc.pages[0]);
    const QImage golden(kGolden);
    if (golden.isNull()) {
        Reduced(paper).save(QStringLiteral("members-page1.png"));
        FAIL() << "no reviewed image; this run's page is in members-page1.png";
    }
    EXPECT_LT(MeanDifference(Reduced(paper), golden), 1.0);
}

TEST_F(GoldenPageTest, PdfPageReadBackMatchesTheReviewedImage) {
    SetUpJob();
    const QString path = QString::fromStdString(dir + "/members.pdf");
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(300);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
    CPrinterDC dc(printer);
    CPrintInfo info;
    ASSERT_TRUE(view.RunPrintLoop(&dc, &info));
    // The fonts travel with the file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/FontFile2"));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);
    const QImage page = pdf.render(0, QSize(2480, 3508));
    QImage flat(page.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, page);
    const QImage golden(kGolden);
    ASSERT_FALSE(golden.isNull());
    EXPECT_LT(MeanDifference(Reduced(flat), golden), 2.0);
}

}  // namespace
