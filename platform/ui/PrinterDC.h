#pragma once
// CPrinterDC: a device context on a printer (or a PDF file), in the printer's device pixels. The
// device is the printable area; GetDeviceCaps also reports the paper and the offset of the
// printable area from its corner. Output counts only while a page is open.
//
// The document's first page opens at the first StartPage, so that an orientation set after
// StartDoc (the views set it when printing begins) turns the first page too. A PDF file is
// written through the program's save routine: into a temporary beside the file, put in place
// only when every write and the close succeeded, so that a failed print leaves the old file as
// it was. A printer's queue is asked first whether it takes jobs, and the job's hand-over to it
// is checked.
#include <memory>

#include "Dc.h"

class QPageLayout;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
class PdfFileDevice;

class CPrinterDC : public CDC {
public:
    explicit CPrinterDC(std::shared_ptr<QPrinter> printer);
    ~CPrinterDC() override;

    int StartDoc(LPCTSTR lpszDocName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;
    // The paper's orientation (DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE): at once when no page is
    // open (the first page included), else from the next page on.
    void SetOrientation(int orientation);
    // Why StartDoc, StartPage or EndDoc failed: the file or printer, " - " and the reason; empty
    // when nothing failed or the device gave no reason.
    const CString& GetFailure() const { return m_failure; }

    QPrinter* Printer() const { return m_printer.get(); }

    // The paper of a page layout at a resolution: its size, and the printable area's offset
    // from its corner, in device pixels.
    static void PaperOf(const QPageLayout& layout, int resolution, CSize& paper, CPoint& offset);

private:
    std::shared_ptr<QPrinter> m_printer;
    // A PDF file's bytes and the writer that makes them; null when printing to a printer.
    std::unique_ptr<PdfFileDevice> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPagedPaintDevice* m_paper = nullptr;  // where the pages go: the writer or the printer
    bool m_docOpen = false;
    bool m_pageOpen = false;
    bool m_painting = false;  // the painter has begun: the document's first page exists
    int m_pendingOrientation = 0;
    CString m_failure;

    void ReadPaper();
    void TurnPaper(int orientation);
    int Fail(const CString& reason);
};
