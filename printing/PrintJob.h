#pragma once
// CPrintJob: the printing of one view of a card file, in the current print setting: the
// printer font, margins, header and footer, pagination one page at a time, and the pages of the
// list form (PrintJobList.cpp), the card form (PrintJobCard.cpp) and label sheets
// (PrintJobLabel.cpp). Both views' print overrides delegate here.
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
class CFormSet;
class CPen;
class CPrintItemProp;
class CPrintLabel;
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

    // Card form.
    int PrintItemisedCard(CDC* pDC, int y, const CRect& rect, int card);
    int MeasureItemisedCard(CDC* pDC, const CRect& rect, int card);
    int DrawCardLayout(CDC* pDC, int y, const CRect& rect, int card);
    int MeasureCardLayout(CDC* pDC);
    // An item's label and value rectangle on the card form in screen pixels: the stored one,
    // else where its control stands.
    CRect GetLayoutLabelRect(int item);
    CRect GetLayoutValueRect(int item);
    // A rectangle of the card form in printer pixels (whole printer-to-screen ratios).
    CRect ScaleFormRect(const CRect& rect, CDC* pDC);
    // The text in the vertical form of the selected font, columns of h from the rectangle's
    // right edge leftwards, w apart.
    static void DrawVerticalText(CDC* pDC, const CRect& rect, const CString& text, int h, int w);

    // Label sheets: one card on one label; the advance to the next label row, else 0.
    int PrintLabel(CDC* pDC, int y, const CRect& rect, int card);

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

    // The card layout of the run, measured once: per printed item its scaled rectangles.
    struct LayoutItem {
        int n;
        const CPrintItemProp* record;
        CRect label;
        CRect value;
    };
    std::vector<LayoutItem> m_layout;
    BOOL m_layoutReady = FALSE;
    int m_layoutHeight = 0;
    int m_cardForm = -1;  // the setting's CardForm as the run uses it
    std::unique_ptr<CFormSet> m_savedLayout;  // the form's layout before the run switched it
    // The widest printed name with its separator, over all printed items and over those that
    // show their name; -1 until measured in the run.
    int m_nameWidthAll = -1;
    int m_nameWidthShown = -1;

    CQueltDoc& Doc();
    CPrintProp& Prop();
    int EntryCount();
    void ComputeColumns(CDC* pDC, int a);
    void PrintHeadingBlock(CDC* pDC, CPen* framePen, BOOL headerPrinted, int h);
    void PrintListBody(CDC* pDC, CRect& rect);
    void CloseListTable(CDC* pDC, const CRect& rect, int y, int h);
    int LastColumnEdge(const CRect& rect) const;
    void ForgetRunCaches();
    // Card form.
    void PrintCardBody(CDC* pDC, CRect& rect);
    BOOL PrintsCardLayout();
    // Printed item i's item number, -1 when the file has no such item; its record.
    int PrintedItem(int i);
    const CPrintItemProp& RecordOf(int i);
    // A text laid into a box with word breaks: its height (drawn only when the box is
    // visible), its width.
    static int FlowText(CDC* pDC, const CString& text, const CRect& box);
    static int FlowWidth(CDC* pDC, const CString& text, const CRect& box);
    static int FlowHeight(CDC* pDC, const CString& text, const CRect& box);
    int NameWidth(CDC* pDC, BOOL shownOnly);
    CString NameWithSeparator(int n);
    const std::vector<LayoutItem>& Layout(CDC* pDC);
    void SwitchCardLayout();
    void RestoreCardLayout();
    // Label sheets.
    void PrintLabelBody(CDC* pDC, CRect& rect);
    // One label laid out from the top of its row, drawn or only measured: the lowest edge of what
    // it holds.
    long long LayLabel(CDC* pDC, long long top, const CRect& rect, int card, bool draw);
    // The lowest edge of a label row starting with this card: its labels, or their contents
    // where those run past them.
    long long RowBottom(CDC* pDC, long long top, const CRect& rect, int first);
    const CPrintLabel& CurrentLabel();
};
