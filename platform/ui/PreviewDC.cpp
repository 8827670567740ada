/*
 * Draws a printer's pages onto images. The constructor attaches the printer, so measurements match
 * it. ReadPaper copies the paper size and offset, and each BeginImage–EndImage pair paints one
 * scaled image.
 */
#include "PreviewDC.h"

#include "PrinterDC.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

CPreviewDC::CPreviewDC(std::shared_ptr<QPrinter> printer) : m_printer(std::move(printer)) {
    AttachPrinterDevice(m_printer.get());
    ReadPaper();
}

void CPreviewDC::ReadPaper() {
    CSize paper;
    CPoint offset;
    CPrinterDC::PaperOf(m_printer->pageLayout(), m_printer->resolution(), paper, offset);
    SetPaper(paper, offset);
}

void CPreviewDC::SetOrientation(int orientation) {
    // Any other value is ignored and leaves the paper as it was.
    if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE) return;
    m_printer->setPageOrientation(orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                    : QPageLayout::Portrait);
    // The paper size and offset are read again, since the page layout has changed.
    ReadPaper();
}

// Ends any image still open.
CPreviewDC::~CPreviewDC() { EndImage(); }

void CPreviewDC::BeginImage(QImage* image, double scale, QPoint from) {
    auto* painter = new QPainter(image);
    // The printable area stands at its offset on the paper.
    const CPoint offset(GetDeviceCaps(PHYSICALOFFSETX), GetDeviceCaps(PHYSICALOFFSETY));
    BeginClosed(painter);
    // Example: with scale 0.5, offset (50, 40) and from (10, 0), the printable origin lands at
    // (15, 20) on the image.
    SetOutputScale(scale, QPointF(offset.x * scale - from.x(), offset.y * scale - from.y()));
    SetPageOpen(true);
}

void CPreviewDC::EndImage() {
    SetPageOpen(false);
    EndDocument();
}
