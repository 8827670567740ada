// Pages of fixture files against reviewed images of them: a list page, an itemised card page,
// a card layout page and a label page, on the test printer and printed to PDF and read back.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ItemProperty.h"
#include "PrintFixture.h"
#include "PrintHost.h"
#include "PrintLabelList.h"
#include "PrinterDC.h"

namespace {

const QString kGolden = QStringLiteral(QUELT_FIXTURES "/printing/members-page1.png");

// Pages are compared in grey at a quarter of their size, so that a pixel's edge does not count.
constexpr int kReduction = 4;
QImage Reduced(const QImage& page) {
    return page.convertToFormat(QImage::Format_Grayscale8)
        .scaled(page.width() / kReduction, page.height() / kReduction, Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation);
}

// A reduced pixel darker than this (0-255) is ink.
constexpr int kInk = 128;

// The height of the bands a reduced page is compared in: one line of the print setting's font,
// so that a line of print missing from a band is most of that band's ink. The setting keeps the
// font's height in screen pixels (96 an inch), three times over while the font zoom is on (the
// default); the pages are printed at 300 dots an inch.
int LineBand(const CPrintProp& prop) {
    constexpr double kZoom = 3, kScreenDpi = 96, kPrinterDpi = 300;
    const double line = std::abs(prop.Font.height) / kZoom * kPrinterDpi / kScreenDpi / kReduction;
    return std::max(1, static_cast<int>(std::lround(line)));
}

// How far the ink of a page may be from its reviewed image: on the test printer, whose pages the
// images were made from, and read back from a PDF file, which another renderer draws. In its
// worst band, a test printer's page differs by about 15, the PDF renderer's by up to about 35; a
// band whose line of print is missing differs by 150 or more.
constexpr double kPrinterTolerance = 32;
constexpr double kPdfTolerance = 56;

// The difference of pixel (x, y) of one page from the nearest match within a pixel of it on the
// other, so that print moved by a pixel's edge does not count.
int NearestDifference(const QImage& from, const QImage& to, int x, int y) {
    const int v = from.constScanLine(y)[x];
    int best = 255;
    for (int ty = std::max(0, y - 1); ty <= std::min(to.height() - 1, y + 1); ++ty) {
        const uchar* row = to.constScanLine(ty);
        for (int tx = std::max(0, x - 1); tx <= std::min(to.width() - 1, x + 1); ++tx)
            best = std::min(best, std::abs(v - int(row[tx])));
    }
    return best;
}

// How far the ink of two reduced pages differs, 0-255: the mean difference over the pixels that
// are ink in either page, taken band by band down the page (bands of the given height), the worst
// band counting. The white paper is left out, so that a page that lacks its print, or a line of
// it, differs by about as much as the missing ink is dark, however much paper surrounds it. A band
// counts at least as many pixels as it is high, the ink of the narrowest character (a stroke one
// line high): the edge of a glyph that just reaches into a band, a pixel or two, is not a line.
double InkDifference(const QImage& a, const QImage& b, int band) {
    if (a.size() != b.size()) return 255;
    double worst = 0;
    for (int top = 0; top < a.height(); top += band) {
        double sum = 0;
        long ink = 0;
        for (int y = top; y < std::min(a.height(), top + band); ++y) {
            const uchar* pa = a.constScanLine(y);
            const uchar* pb = b.constScanLine(y);
            for (int x = 0; x < a.width(); ++x) {
                if (pa[x] >= kInk && pb[x] >= kInk) continue;
                sum += std::max(NearestDifference(a, b, x, y), NearestDifference(b, a, x, y));
                ++ink;
            }
        }
        if (ink) worst = std::max(worst, sum / double(std::max<long>(ink, band)));
    }
    return worst;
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
    EXPECT_LT(InkDifference(Reduced(paper), golden, LineBand(Prop())), kPrinterTolerance);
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
    EXPECT_LT(InkDifference(Reduced(flat), golden, LineBand(Prop())), kPdfTolerance);
}

// The whole paper of a test printer's page.
QImage OnPaper(const QImage& page) {
    QImage paper(2480, 3508, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(47, 47, page);
    return paper;
}

// Compares a page with its reviewed image; without one, the page is saved for review.
void ExpectLikeGolden(const QImage& paper, const char* name, double tolerance, int band) {
    const QString path = QStringLiteral(QUELT_FIXTURES "/printing/") + QString::fromUtf8(name);
    const QImage golden(path);
    if (golden.isNull()) {
        Reduced(paper).save(QString::fromUtf8(name));
        FAIL() << "no reviewed image; this run's page is in " << name;
    }
    EXPECT_LT(InkDifference(Reduced(paper), golden, band), tolerance) << name;
}

// One page of cards.csv: itemised cards, a card layout (own fonts, frames, a check box,
// vertical writing, a picture, character spacing) or labels with a picture.
class CardGoldenTest : public PrintFixture {
protected:
    struct DefaultSheet : IPrintHost {
        CPrintLabelList labels;
        CPrintLabelList& LoadLabelDefinitions() override {
            if (labels.GetSize() == 0) labels.Labels().resize(1);
            return labels;
        }
    };
    enum Form { kItemised, kLayout, kLabels };

    void SetUp() override {
        PrintFixture::SetUp();
        previous = SetPrintHost(&host);
    }
    void TearDown() override {
        SetPrintHost(previous);
        PrintFixture::TearDown();
    }
    void SetUpJob(Form form) {
        // A picture of the test's own: a dark disc on a light square.
        const std::string picture = dir + "/face.png";
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(QColor(230, 230, 230));
        {
            QPainter painter(&image);
            painter.setBrush(QColor(60, 60, 60));
            painter.drawEllipse(20, 20, 80, 80);
        }
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
        QFile csv(QStringLiteral(QUELT_FIXTURES "/printing/cards.csv"));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        std::string text = csv.readAll().toStdString();
        for (std::size_t at; (at = text.find("@PICTURE@")) != std::string::npos;) text.replace(at, 9, picture);
        Load(text);
        CItemCard& header = doc.m_data.m_header;
        auto place = [&](int n, CRect label, CRect value) {
            header.GetItemProperty(n).SetLabelRect(label);
            header.GetItemProperty(n).SetValueRect(value);
            header.SetItemPositioned(n, 1);
        };
        place(0, CRect(10, 10, 70, 30), CRect(80, 10, 260, 36));
        place(1, CRect(10, 46, 70, 66), CRect(80, 46, 200, 66));
        place(2, CRect(280, 10, 330, 30), CRect(280, 34, 320, 150));
        place(3, CRect(10, 76, 70, 96), CRect(80, 76, 200, 196));
        place(5, CRect(10, 206, 70, 226), CRect(80, 206, 420, 226));
        CItemProperty& name = header.GetItemProperty(0);
        name.m_isFont = 1;
        name.m_font.faceName = "IPAGothic";
        name.m_font.height = -20;
        name.m_font.weight = 700;
        header.GetItemProperty(1).m_type = CItemProperty::kTypeCheck;
        header.GetItemProperty(1).m_checkText = S("会員");
        header.GetItemProperty(3).m_type = CItemProperty::kTypePreview;
        header.GetItemProperty(3).m_previewItem = 4;
        CItemProperty& memo = header.GetItemProperty(5);
        memo.m_isItemFont = 1;
        memo.m_itemFont.faceName = "IPAGothic";
        memo.m_itemFont.height = -14;
        memo.m_itemFont.italic = 1;
        CPrintProp& p = Prop();
        p.ClearItems();
        for (UINT n : {0u, 1u, 2u, 3u, 5u}) p.AddItem(n, new CPrintItemProp);
        p.GetItemProp(0)->Options = 1;   // a frame around the name
        p.GetItemProp(1)->IsEnter = 0;   // the time follows on the member's line
        p.GetItemProp(2)->IsVert = 1;
        p.GetItemProp(3)->Options = 1;
        p.GetItemProp(4)->CharSpace = 6;
        p.GetItemProp(4)->FirstStr = S("【");
        p.GetItemProp(4)->EndStr = S("】");
        p.SetRuleEachCard(1);
        p.Header[0] = S("会員カード");
        p.Footer[1] = S("- &p -");
        view.job.SetClock([] { return CTime(2024, 3, 5, 9, 0, 0); });
        switch (form) {
            case kItemised:
                p.PrintForm = 2;
                p.CardForm = -2;
                break;
            case kLayout:
                p.PrintForm = 2;
                p.CardForm = -1;
                break;
            case kLabels:
                p.PrintForm = 1;
                p.ClearItems();
                // The picture last: it fills the rest of the label.
                for (UINT n : {0u, 5u, 3u}) p.AddItem(n, new CPrintItemProp);
                p.GetItemProp(2)->IsItem = 0;
                break;
        }
    }
    // Card pages print from the card form view, labels from the list view.
    FakePrintView& ViewFor(Form form) {
        cardView.selected = {0, 1, 2};
        cardView.job.SetClock([] { return CTime(2024, 3, 5, 9, 0, 0); });
        return form == kLabels ? view : cardView;
    }

    FakePrintView cardView{&doc, FALSE};
    DefaultSheet host;
    IPrintHost* previous = nullptr;
};

struct GoldenCase {
    int form;
    const char* image;
};
constexpr GoldenCase kCardPages[] = {
    {0, "cards-itemised.png"}, {1, "cards-layout.png"}, {2, "cards-labels.png"}};

TEST_F(CardGoldenTest, TestPrinterPagesMatchTheReviewedImages) {
    for (const GoldenCase& c : kCardPages) {
        const auto form = static_cast<Form>(c.form);
        SetUpJob(form);
        CTestPrinterDC dc(300, CSize(2480, 3508), CRect(47, 47, 2433, 3461));
        CPrintInfo info;
        ASSERT_TRUE(ViewFor(form).RunPrintLoop(&dc, &info));
        ASSERT_EQ(dc.pages.size(), 1u) << c.image;
        ExpectLikeGolden(OnPaper(dc.pages[0]), c.image, kPrinterTolerance, LineBand(Prop()));
    }
}

TEST_F(CardGoldenTest, PdfPagesReadBackMatchTheReviewedImages) {
    for (const GoldenCase& c : kCardPages) {
        const auto form = static_cast<Form>(c.form);
        SetUpJob(form);
        const QString path = QString::fromStdString(dir + "/cards.pdf");
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setResolution(300);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
        {
            CPrinterDC dc(printer);
            CPrintInfo info;
            ASSERT_TRUE(ViewFor(form).RunPrintLoop(&dc, &info));
        }
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
        ASSERT_EQ(pdf.pageCount(), 1) << c.image;
        const QImage page = pdf.render(0, QSize(2480, 3508));
        QImage flat(page.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, page);
        ExpectLikeGolden(flat, c.image, kPdfTolerance, LineBand(Prop()));
    }
}

// The comparison itself: a blank page, each reviewed image with the lower half of its print
// painted white (from halfway between its first and its last inked row), and each with one line of
// its print painted white (a strip one line high across the row that has half of the page's ink
// above it, wherever the bands fall), are far from the reviewed image, farther than either
// tolerance allows.
TEST_F(GoldenPageTest, ABlankPageOrAPageWithoutPartOfItsPrintIsNotLikeTheReviewedImage) {
    SetUpJob();
    const int band = LineBand(Prop());
    for (const char* name : {"members-page1.png", "cards-itemised.png", "cards-layout.png", "cards-labels.png"}) {
        const QImage reviewed = QImage(QStringLiteral(QUELT_FIXTURES "/printing/") + QString::fromUtf8(name))
                                    .convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(reviewed.isNull()) << name;
        QImage blank(reviewed.size(), QImage::Format_Grayscale8);
        blank.fill(255);
        std::vector<long> inkAbove(static_cast<std::size_t>(reviewed.height()) + 1, 0);
        int first = -1, last = -1;
        for (int y = 0; y < reviewed.height(); ++y) {
            const uchar* p = reviewed.constScanLine(y);
            const long ink = std::count_if(p, p + reviewed.width(), [](uchar v) { return v < kInk; });
            inkAbove[y + 1] = inkAbove[y] + ink;
            if (ink) {
                if (first < 0) first = y;
                last = y;
            }
        }
        ASSERT_GE(first, 0) << name;
        auto without = [&](int from, int to) {
            QImage page = reviewed.copy();
            for (int y = std::max(0, from); y < std::min(page.height(), to); ++y)
                std::memset(page.scanLine(y), 255, static_cast<std::size_t>(page.width()));
            return page;
        };
        const int middle = static_cast<int>(
            std::lower_bound(inkAbove.begin(), inkAbove.end(), inkAbove.back() / 2) - inkAbove.begin());
        EXPECT_EQ(InkDifference(reviewed, reviewed, band), 0) << name;
        EXPECT_GT(InkDifference(blank, reviewed, band), kPdfTolerance) << name;
        EXPECT_GT(InkDifference(without((first + last + 1) / 2, reviewed.height()), reviewed, band), kPdfTolerance)
            << name;
        EXPECT_GT(InkDifference(without(middle - band / 2, middle - band / 2 + band), reviewed, band), kPdfTolerance)
            << name;
    }
}

}  // namespace
