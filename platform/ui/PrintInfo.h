#pragma once
#include <algorithm>
// What the print loop tells a view's printing overrides, and what they tell it back: the pages
// asked for, the page printed now, whether to go on, and the printer chosen.
#include <memory>

#include "CString.h"
#include "Geometry.h"
#include "WinTypes.h"

class QPrinter;

struct CPrintInfo {
    BOOL m_bPreview = FALSE;
    // No print dialog: the default printer, or the named one.
    BOOL m_bDirect = FALSE;
    CString m_strPrinterName;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    // The pages the user asked for; 0 for the whole range.
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
    CRect m_rectDraw;
    // Copies the printer cannot make itself: the loop prints the pages this many times.
    UINT m_nCopies = 1;
    // The printer the print dialog chose (set by DoPreparePrinting).
    std::shared_ptr<QPrinter> m_printer;
    // Whether that printer writes a file (a PDF file) rather than paper.
    bool PrintsToFile() const;

    void SetMinPage(UINT n) { m_nMinPage = n; }
    void SetMaxPage(UINT n) { m_nMaxPage = n; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }
    // The last page the run may reach: the maximum, or no bound while the page count is
    // unknown (the maximum left at 0xFFFF), when the view ends the run by m_bContinuePrinting.
    UINT GetLastPage() const {
        const UINT last = m_nMaxPage == 0xFFFF ? 0xFFFFFFFEu : m_nMaxPage;
        return m_nToPage ? std::min(m_nToPage, last) : last;
    }
};

// The print preview's state, which frames keep while preview runs.
struct CPrintPreviewState;
