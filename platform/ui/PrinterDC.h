#pragma once
// CPrinterDC: a device context on a printer (or a PDF file), in the printer's device pixels. The
// device is the printable area; GetDeviceCaps also reports the paper and the offset of the
// printable area from its corner. A document's painter lives from StartDoc to EndDoc; output
// counts only while a page is open.
#include <memory>

#include "Dc.h"

class QPrinter;

class CPrinterDC : public CDC {
public:
    explicit CPrinterDC(std::shared_ptr<QPrinter> printer);
    ~CPrinterDC() override;

    int StartDoc(LPCTSTR lpszDocName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;
    // The paper's orientation (DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE) from the next page on.
    void SetOrientation(int orientation);

    QPrinter* Printer() const { return m_printer.get(); }

private:
    std::shared_ptr<QPrinter> m_printer;
    bool m_docOpen = false;
    int m_pagesDone = 0;
    int m_pendingOrientation = 0;

    void ReadPaper();
};
