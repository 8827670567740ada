/*
 * Carries a printer device context through its document and pages on a Qt paged device: the
 * QPrinter itself, or for PDF output a QPdfWriter that writes into a PdfFileDevice. Three flags
 * hold the state. m_docOpen is set by StartDoc once the target passes its check. m_painting is set
 * by the first StartPage, which begins the painter and so opens the first page; each later
 * StartPage calls newPage. m_pageOpen spans StartPage to EndPage. EndDoc or AbortDoc ends the
 * painter, then commits or discards the file, or checks the queue's answer. The paper is read
 * again whenever the orientation turns. Every failure returns -1, and most also keep a reason for
 * GetFailure.
 */
#include "PrinterDC.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "Codec932.h"
#include "PdfFileDevice.h"
#include "PrintQueue.h"
#include "QtText.h"

CPrinterDC::CPrinterDC(std::shared_ptr<QPrinter> printer) : m_printer(std::move(printer)) {
    // Pages go to the printer unless the PDF branch below replaces this with the writer.
    m_paper = m_printer.get();
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        // The printer's paper and resolution, written by a writer whose bytes we save.
        m_file = std::make_unique<PdfFileDevice>();
        m_writer = std::make_unique<QPdfWriter>(m_file.get());
        // The writer takes the printer's resolution and layout, so its pages have the same pixel
        // size and margins as the printer's.
        m_writer->setResolution(m_printer->resolution());
        m_writer->setPageLayout(m_printer->pageLayout());
        m_writer->setCreator(m_printer->creator());
        m_paper = m_writer.get();
    }
    AttachPrinterDevice(m_paper);
    ReadPaper();
}

CPrinterDC::~CPrinterDC() {
    // A context destroyed with its document still open aborts it, so a PDF's bytes are discarded
    // and a started job is cancelled rather than finished.
    if (m_docOpen) AbortDoc();
    // The painter goes before the device it painted on.
    EndDocument();
}

void CPrinterDC::PaperOf(const QPageLayout& layout, int resolution, CSize& paper, CPoint& offset) {
    // The full rectangle is the whole sheet and the paint rectangle the printable part within it;
    // its top-left is the offset. For example, 5 mm margins at 600 dpi give an offset of about 118
    // pixels each way.
    const QRect full = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    paper = CSize(full.width(), full.height());
    offset = CPoint(paint.left(), paint.top());
}

void CPrinterDC::ReadPaper() {
    CSize paper;
    CPoint offset;
    // The vertical logical resolution is used for both axes.
    PaperOf(m_paper->pageLayout(), m_paper->logicalDpiY(), paper, offset);
    SetPaper(paper, offset);
}

int CPrinterDC::Fail(const CString& reason) {
    // Returns -1 so that callers can end with return Fail(...) as their failure result.
    m_failure = reason;
    return -1;
}

int CPrinterDC::StartDoc(LPCTSTR lpszDocName) {
    // A second StartDoc while a document is open fails and leaves the earlier failure text alone.
    if (m_docOpen) return -1;
    m_failure.Empty();
    const QString title = lpszDocName ? ToQString(CString(lpszDocName)) : QString();
    if (m_writer) {
        m_writer->setTitle(title);
        CString failure;
        // The file is opened here, so a path that cannot be written fails before any page is
        // drawn.
        if (!m_file->OpenFile(FromQString(m_printer->outputFileName()), failure)) return Fail(failure);
    } else {
        m_printer->setDocName(title);
        // A queue that would only hold the job, or refuse it, prints nothing.
        const CString name = FromQString(m_printer->printerName());
        // An empty answer means the queue takes jobs, or the server answers but does not know the
        // printer.
        const CString problem = PrintQueue::ProblemOf(name);
        if (!problem.IsEmpty()) return Fail(name + " - " + problem);
    }
    m_docOpen = true;
    m_painting = false;
    return 1;
}

int CPrinterDC::StartPage() {
    if (!m_docOpen || m_pageOpen) return -1;
    // An orientation set while the previous page was open takes effect here, before begin or
    // newPage makes the page.
    if (m_pendingOrientation) {
        TurnPaper(m_pendingOrientation);
        m_pendingOrientation = 0;
    }
    if (!m_painting) {
        // The document and its first page open now, on the paper asked for.
        auto* painter = new QPainter;
        // Beginning a painter on a paged device opens the document and its first page; on failure
        // the reason is only the file or printer name.
        if (!painter->begin(m_paper)) {
            delete painter;
            return Fail(m_writer ? FromQString(m_printer->outputFileName())
                                 : FromQString(m_printer->printerName()));
        }
        BeginClosed(painter);
        m_painting = true;
    } else if (!m_paper->newPage()) {
        return -1;
    }
    SetPageOpen(true);
    m_pageOpen = true;
    return 1;
}

int CPrinterDC::EndPage() {
    if (!m_docOpen || !m_pageOpen) return -1;
    SetPageOpen(false);
    m_pageOpen = false;
    return 1;
}

int CPrinterDC::EndDoc() {
    if (!m_docOpen) return -1;
    // A document without a page is one empty page, as it always was.
    if (!m_painting && StartPage() > 0) EndPage();
    SetPageOpen(false);
    m_pageOpen = false;
    m_docOpen = false;
    // Ending the painter writes the rest of the PDF, or hands the job to the printer's queue.
    EndDocument();
    m_painting = false;
    if (m_writer) {
        CString failure;
        // Commit puts the written bytes in place only when every write and the close succeeded;
        // otherwise its reason is kept.
        return m_file->Commit(failure) ? 1 : Fail(failure);
    }
    const CString name = FromQString(m_printer->printerName());
    // The server's reason is checked first because it says why; a printer in the error state gives
    // only its name.
    const CString refused = PrintQueue::LastError();
    if (!refused.IsEmpty()) return Fail(name + " - " + refused);
    return m_printer->printerState() == QPrinter::Error ? Fail(name) : 1;
}

int CPrinterDC::AbortDoc() {
    if (!m_docOpen) return -1;
    SetPageOpen(false);
    m_pageOpen = false;
    m_docOpen = false;
    if (m_writer) {
        // The painter ends before the bytes are discarded, so the writer cannot write into the
        // file afterwards.
        EndDocument();
        m_file->Discard();
    } else {
        // A job exists only once the painter has begun, so there is nothing to abort before the
        // first page.
        if (m_painting) m_printer->abort();
        EndDocument();
    }
    m_painting = false;
    return 1;
}

void CPrinterDC::TurnPaper(int orientation) {
    m_paper->setPageOrientation(orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
    ReadPaper();
}

void CPrinterDC::SetOrientation(int orientation) {
    // Any other value is ignored, so TurnPaper only ever gets one of the two.
    if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE) return;
    if (m_pageOpen) {
        // For example, landscape asked for while page 1 is open turns page 2 and the pages after
        // it.
        m_pendingOrientation = orientation;
    } else {
        // Clears an older deferred value so that it cannot override this one at the next
        // StartPage.
        m_pendingOrientation = 0;
        TurnPaper(orientation);
    }
}
