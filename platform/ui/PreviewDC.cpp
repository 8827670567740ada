#include "PreviewDC.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

CPreviewDC::CPreviewDC(std::shared_ptr<QPrinter> printer) : m_printer(std::move(printer)) {
    AttachPrinterDevice(m_printer.get());
    const int res = m_printer->resolution();
    const QPageLayout layout = m_printer->pageLayout();
    const QRect full = layout.fullRectPixels(res);
    const QRect paint = layout.paintRectPixels(res);
    SetPaper(CSize(full.width(), full.height()), CPoint(paint.left(), paint.top()));
}

CPreviewDC::~CPreviewDC() { EndImage(); }

void CPreviewDC::BeginImage(QImage* image, double scale, QPoint from) {
    auto* painter = new QPainter(image);
    // The printable area stands at its offset on the paper.
    const CPoint offset(GetDeviceCaps(PHYSICALOFFSETX), GetDeviceCaps(PHYSICALOFFSETY));
    BeginClosed(painter);
    SetOutputScale(scale, QPointF(offset.x * scale - from.x(), offset.y * scale - from.y()));
    SetPageOpen(true);
}

void CPreviewDC::EndImage() {
    SetPageOpen(false);
    EndDocument();
}
