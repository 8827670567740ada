#pragma once
// CPrintJob: the printing of one view of a card file, in the current print setting: the
// printer font, margins, header and footer, pagination one page at a time, and the pages of the
// list form. Both views' print overrides delegate here. Card-form and label-sheet pages are not
// drawn yet: their body prints nothing, which ends the run after one page.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Collections.h"
#include "Font.h"
#include "Geometry.h"
#include "PrintInfo.h"
#include "TextMeasure.h"
#include "Time.h"

class CDC;
class CPen;
class CView;
class CImageKit;
class CPrintProp;
class CQueltDoc;
class IPrintJobView;

class CPrintJob {
public:
    explicit CPrintJob(IPrintJobView& view);
    ~CPrintJob();
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // The view's print overrides.
    BOOL OnPreparePrinting(CPrintInfo* pInfo);
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
    void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

    // Page services.
    // Runs the pages before the one asked for invisibly; FALSE when it cannot be reached.
    BOOL PaginateTo(CDC* pDC, CPrintInfo* pInfo);
    void SetPageMargins(CDC* pDC, CPrintInfo* pInfo);
    void PrintHeader(CDC* pDC, CPrintInfo* pInfo);
    void PrintFooter(CDC* pDC, CPrintInfo* pInfo);
    void PrintBody(CDC* pDC, CRect& rect);
    // A font from a description, its height divided by 3 when Print\FontZoom is on, scaled
    // from the screen's resolution to the device's.
    static std::unique_ptr<CFont> CreatePrinterFont(const FontDescription& desc, CDC* pDC,
                                                    BOOL zoom);

    // List form.
    int GetNumberColumnWidth(CDC* pDC);
    int PrintListRow(CDC* pDC, int y, int card, BOOL centre, BOOL measure);
    // An image item's picture size in printer pixels: its rectangle on the card form (or the
    // preview size) times the printer's width over the screen's.
    CSize GetPrintImageSize(CDC* pDC, int item);

    // The first entry of every page found so far.
    const std::vector<UINT>& PageStarts() const { return m_pageStarts; }
    BOOL IsPrinting() const { return m_printing; }
    // The clock headers and footers read (tests fix it).
    void SetClock(std::function<CTime()> clock) { m_clock = std::move(clock); }
    // Fills a setting's printed items when it has none (the print item dialog); FALSE cancels.
    // Without one, a setting without printed items prints nothing.
    using ItemPrompt = std::function<BOOL(CQueltDoc& doc, CPrintProp& prop, CView* view)>;
    static void SetItemPrompt(ItemPrompt prompt);

private:
    IPrintJobView& m_view;
    std::function<CTime()> m_clock;
    BOOL m_printing = FALSE;
    std::vector<UINT> m_pageStarts;
    int m_next = 0;
    CUIntArray m_cardSet;
    std::unique_ptr<CFont> m_font;
    std::vector<int> m_columns;
    int m_headingY = 0;
    CRect m_rect;  // the page's drawing rectangle
    std::map<CString, std::shared_ptr<CImageKit>> m_pictures;  // by path, for the run

    // The picture of an image cell, loaded once per run; null when it cannot be loaded.
    CImageKit* PictureFor(int card, int item);

    CQueltDoc& Doc();
    CPrintProp& Prop();
    int EntryCount();
    void ComputeColumns(CDC* pDC, int a);
    void PrintHeadingBlock(CDC* pDC, CPen* framePen, BOOL headerPrinted, int h);
    void PrintListBody(CDC* pDC, CRect& rect);
    void CloseListTable(CDC* pDC, const CRect& rect, int y, int h);
    int LastColumnEdge(const CRect& rect) const;
};
