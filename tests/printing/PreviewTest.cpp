// The preview draws only the pages it shows, paginating the ones before them once.
#include <QImage>

#include "PrintFixture.h"
#include "PrintPreview.h"

namespace {

class PreviewTest : public PrintFixture {};

TEST_F(PreviewTest, OnlyShownPagesArePrintedAndEarlierOnesPaginatedOnce) {
    LoadNumbered(300);
    CPrintPreview preview(&view, nullptr);
    ASSERT_TRUE(preview.Begin());
    const QSize paper = preview.PaperSize();
    ASSERT_FALSE(paper.isEmpty());
    QImage image(paper.width() / 10, paper.height() / 10, QImage::Format_RGB32);
    ASSERT_TRUE(preview.RenderPage(1, image, 0.1));
    EXPECT_EQ(view.printed, 1);
    EXPECT_EQ(view.job.PageStarts().size(), 2u);
    ASSERT_TRUE(preview.RenderPage(3, image, 0.1));
    EXPECT_EQ(view.printed, 2);  // page 2 ran invisibly, not through the view
    EXPECT_EQ(view.job.PageStarts().size(), 4u);
    ASSERT_TRUE(preview.RenderPage(3, image, 0.1));
    EXPECT_EQ(view.job.PageStarts().size(), 4u);
    // Something was drawn on the page, scaled down.
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y)
        for (int x = 0; x < image.width() && !ink; ++x) ink = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(ink);
    // A part of the page from a point of it is that part of the whole page: the zoomed preview
    // draws only what it shows.
    QImage part(image.width() / 2, image.height() / 3, QImage::Format_RGB32);
    const QPoint from(image.width() / 3, image.height() / 4);
    ASSERT_TRUE(preview.RenderPage(3, part, 0.1, from));
    EXPECT_EQ(part, image.copy(QRect(from, part.size())));
    // Past the last page there is none.
    EXPECT_FALSE(preview.HasPage(1000));
    preview.End();
    EXPECT_FALSE(view.job.IsPrinting());
}

}  // namespace
