#pragma once
// The print dialog on the toolkit's print dialog: the printer (a PDF file when there is none),
// the pages and the copies. It sets up the printer it is given; m_pd holds the answer.
#include <memory>

#include "CommonDialog.h"

class QPrinter;

// PD_PAGENUMS: the user chose a range of pages (nFromPage to nToPage), else all pages.
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_PAGENUMS = 0x00000002;

struct PRINTDLG {
    DWORD Flags = PD_ALLPAGES;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 1;
    WORD nMaxPage = 0xFFFF;
    WORD nCopies = 1;
};

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    CPrintDialog(std::shared_ptr<QPrinter> printer, CWnd* pParentWnd = nullptr);
    PRINTDLG m_pd;
    INT_PTR DoModal() override;

    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : 0; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : 0; }
    int GetCopies() const { return m_pd.nCopies; }
    // The chosen printer's name; empty for a PDF file.
    CString GetDeviceName() const;
    // The PDF file chosen; empty for a printer.
    CString GetFileName() const;
    const std::shared_ptr<QPrinter>& GetPrinter() const { return m_printer; }

    // Answers in the open dialog's controls, as the user would (tests and observers).
    // SetPageRange(0, 0) chooses all pages.
    void SetPageRange(int nFrom, int nTo);
    void SetCopies(int nCopies);
    // Chooses output into a PDF file of this name.
    void SetOutputFileName(LPCTSTR lpszPath);
    // The PDF file the dialog offers when the user chooses printing into a file (set before
    // DoModal; the toolkit would offer one in the working folder).
    void OfferFileName(const CString& path) { m_offered = path; }

protected:
    void Collect(QDialog* dialog) override;

private:
    std::shared_ptr<QPrinter> m_printer;
    CString m_offered;
};
