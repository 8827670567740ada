#include "PrinterDC.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "QtText.h"

CPrinterDC::CPrinterDC(std::shared_ptr<QPrinter> printer) : m_printer(std::move(printer)) {
    AttachPrinterDevice(m_printer.get());
    ReadPaper();
}

CPrinterDC::~CPrinterDC() {
    if (m_docOpen) AbortDoc();
}

void CPrinterDC::ReadPaper() {
    const int res = m_printer->resolution();
    const QPageLayout layout = m_printer->pageLayout();
    const QRect full = layout.fullRectPixels(res);
    const QRect paint = layout.paintRectPixels(res);
    SetPaper(CSize(full.width(), full.height()), CPoint(paint.left(), paint.top()));
}

int CPrinterDC::StartDoc(LPCTSTR lpszDocName) {
    if (m_docOpen) return -1;
    if (lpszDocName) m_printer->setDocName(ToQString(CString(lpszDocName)));
    // The painter opens the document and its first page; pages are opened by StartPage.
    auto* painter = new QPainter;
    if (!painter->begin(m_printer.get())) {
        delete painter;
        return -1;
    }
    BeginClosed(painter);
    m_docOpen = true;
    m_pagesDone = 0;
    return 1;
}

int CPrinterDC::StartPage() {
    if (!m_docOpen) return -1;
    if (m_pendingOrientation) {
        m_printer->setPageOrientation(m_pendingOrientation == DMORIENT_LANDSCAPE
                                          ? QPageLayout::Landscape
                                          : QPageLayout::Portrait);
        m_pendingOrientation = 0;
        ReadPaper();
    }
    if (m_pagesDone > 0 && !m_printer->newPage()) return -1;
    SetPageOpen(true);
    return 1;
}

int CPrinterDC::EndPage() {
    if (!m_docOpen) return -1;
    SetPageOpen(false);
    ++m_pagesDone;
    return 1;
}

int CPrinterDC::EndDoc() {
    if (!m_docOpen) return -1;
    SetPageOpen(false);
    m_docOpen = false;
    EndDocument();
    return m_printer->printerState() == QPrinter::Error ? -1 : 1;
}

int CPrinterDC::AbortDoc() {
    if (!m_docOpen) return -1;
    SetPageOpen(false);
    m_printer->abort();
    m_docOpen = false;
    EndDocument();
    return 1;
}

void CPrinterDC::SetOrientation(int orientation) {
    if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE) return;
    if (!m_docOpen) {
        m_printer->setPageOrientation(orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
        ReadPaper();
    } else {
        m_pendingOrientation = orientation;
    }
}
