/*
 * Runs one print run of a card file's view through the framework's print overrides.
 * OnPreparePrinting makes sure the current setting has printed items, asking the installed prompt
 * if it has none. OnBeginPrinting resets the run: list column widths from the grid, the card set
 * and card layout for the card form, the label sheet index, a recalculation, and the page starts
 * reset to one page at entry 0. OnPrint draws one page in a fixed order: font, margins, header,
 * body by form, then footer. Each of these shrinks or reads the shared m_rect, and OnPrint then
 * records where the next page starts. OnPrepareDC reaches a page not yet found by printing the
 * earlier ones into an empty clip, and OnEndPrinting clears the run and restores the card layout.
 */
#include "PrintJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Dc.h"
#include "FormSet.h"
#include "Pen.h"
#include "PrintHost.h"
#include "PrintJobView.h"
#include "PrintLabelList.h"
#include "PrintProp.h"
#include "ImageKit.h"
#include "PrinterDC.h"
#include "PreviewDC.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "View.h"
#include "HeaderFooterFormat.h"

namespace {
// One prompt is shared by every job. It lives in a function-local static, so it exists before
// first use, and SetItemPrompt replaces it.
CPrintJob::ItemPrompt& ItemPromptSlot() {
    static CPrintJob::ItemPrompt prompt;
    return prompt;
}

// A margin in mm as used: a crafted value (NaN, infinite, negative, past any paper) counts as
// 0 or as 1000 mm; the value stored in the setting stays as it is.
double UsableMargin(double mm) {
    // For example, -3 gives 0, 12.5 stays 12.5, and 2500 gives 1000.
    if (!std::isfinite(mm) || mm < 0) return 0;
    return std::min(mm, 1000.0);
}

// The setting's orientation (0 as the printer is set, 1 portrait, 2 landscape) given to the
// printer, or to the preview, whose pages then turn alike.
void TurnPaper(CDC* pDC, int orientation) {
    // Any value other than 1 or 2 leaves the device's orientation untouched.
    if (orientation != 1 && orientation != 2) return;
    const int paper = orientation == 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // Only printer and preview devices are turned; any other device is left as it is.
    if (auto* printer = dynamic_cast<CPrinterDC*>(pDC))
        printer->SetOrientation(paper);
    else if (auto* preview = dynamic_cast<CPreviewDC*>(pDC))
        preview->SetOrientation(paper);
}

// A scaled height is pinned within ±16384 before narrowing to int. For example, 20000 gives 16384
// and -30000 gives -16384.
int ClampFontHeight(long long h) { return static_cast<int>(std::clamp(h, -16384LL, 16384LL)); }
}  // namespace

// Headers and footers read the time through m_clock, which defaults to CTime::GetCurrentTime until
// SetClock replaces it.
CPrintJob::CPrintJob(IPrintJobView& view) : m_view(view), m_clock([] { return CTime::GetCurrentTime(); }) {}

CPrintJob::~CPrintJob() = default;

void CPrintJob::SetItemPrompt(ItemPrompt prompt) { ItemPromptSlot() = std::move(prompt); }

// Precondition: the view has a print document; the returned pointer is dereferenced without a
// check.
CQueltDoc& CPrintJob::Doc() { return *m_view.GetPrintDocument(); }
// The setting is looked up again on every call rather than held, so every step of a page reads the
// document's current print setting.
CPrintProp& CPrintJob::Prop() { return Doc().GetData().GetCurrentPrintProp(); }

int CPrintJob::EntryCount() {
    // On the card form pages step through positions in m_cardSet, so the count is the set's size.
    // Other forms count the displayed cards.
    if (Prop().PrintForm == 2) return static_cast<int>(m_cardSet.GetSize());
    return Doc().GetData().DisplayCardCount();
}

// ---- Overrides -----------------------------------------------------------------------------

BOOL CPrintJob::OnPreparePrinting(CPrintInfo* pInfo) {
    // Outside the list print view, the view's write-back runs before the setting's items are
    // checked.
    if (!m_view.IsListPrintView()) m_view.WriteBackForPrint();
    CPrintProp& prop = Prop();
    // With no printed items the prompt is asked. No prompt, a cancel, or a prompt that still
    // leaves no items ends the print before DoPreparePrinting.
    if (prop.GetItemCount() == 0) {
        const ItemPrompt& prompt = ItemPromptSlot();
        if (!prompt || !prompt(Doc(), prop, m_view.GetPrintView())) return FALSE;
        if (prop.GetItemCount() == 0) return FALSE;
    }
    return m_view.GetPrintView()->DoPreparePrinting(pInfo);
}

void CPrintJob::OnBeginPrinting(CDC* pDC, CPrintInfo*) {
    CQueltDoc& doc = Doc();
    CQueltData& data = doc.GetData();
    CPrintProp& prop = Prop();
    if (m_view.IsListPrintView()) {
        // The list widths follow the grid's columns, in characters of the grid's font.
        CDC screen;
        if (CFont* font = m_view.GetGridFont()) screen.SelectObject(font);
        TEXTMETRIC tm{};
        screen.GetTextMetrics(&tm);
        // The average width is at least 1, so the division below never divides by zero. For
        // example, a 90-pixel column with an average width of 8 gives 11 characters.
        const int a = std::max(1, static_cast<int>(tm.tmAveCharWidth));
        CUIntArray widths;
        // No more widths than the document's width table holds; a negative grid width counts as 0.
        const int items = std::min(data.GetItemCount(), CQueltDoc::kWidthTableSize);
        widths.SetSize(items);
        for (int i = 0; i < items; ++i)
            widths[i] = static_cast<UINT>(std::max(0, m_view.GetGridColumnWidth(i)) / a);
        doc.SetColumnWidths(widths);
    }
    // Each run starts with an empty card set and with no layout or name-width measurements left
    // from a previous run.
    m_cardSet.RemoveAll();
    ForgetRunCaches();
    if (prop.PrintForm == 2) {
        // With no selected rows, the card view prints only its active card, provided any card is
        // displayed. The list view with no selection prints no card.
        if (m_view.GetSelectedPrintRows(m_cardSet) == 0 && !m_view.IsListPrintView() &&
            data.DisplayCardCount() > 0)
            m_cardSet.Add(static_cast<UINT>(doc.ActiveCardIndex()));
        // A named layout the file no longer has prints the layout in use.
        m_cardForm = prop.CardForm;
        // Values below -1 are kept as they are, and PrintsCardLayout then prints the cards
        // itemised instead of in a layout.
        if (m_cardForm >= data.m_property.m_formSet.GetSize()) m_cardForm = -1;
        // A valid layout number switches the form's layout for this run; OnEndPrinting puts the
        // old one back.
        if (m_cardForm >= 0) SwitchCardLayout();
    }
    // The list view turns its paper in OnPrepareDC instead, once for every page.
    if (!m_view.IsListPrintView()) TurnPaper(pDC, prop.GetOrientation());
    // The label sheets; a sheet number past them prints on the first (and is kept so).
    if (IPrintHost* host = GetPrintHost()) {
        // Without a host TackPrint stays as set, and SetPageMargins then gives the label form no
        // margins at all.
        const CPrintLabelList& labels = host->LoadLabelDefinitions();
        if (prop.TackPrint < 0 || prop.TackPrint >= labels.GetSize()) prop.TackPrint = 0;
    }
    // Computed items once for the run: the pages print current formula values.
    data.RecalculateFrom(0);
    // Page 1 always starts at entry 0. OnPrint appends each later start as pages are first
    // printed, so the vector holds one start per page found.
    m_pageStarts.assign(1, 0);
    m_next = 0;
    // m_printing gates OnPrepareDC and OnPrint, so calls outside a run do nothing.
    m_printing = TRUE;
}

void CPrintJob::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    // The framework also calls OnPrepareDC without print info; nothing happens then, nor outside a
    // run.
    if (!pInfo || !m_printing) return;
    if (m_view.IsListPrintView()) TurnPaper(pDC, Prop().GetOrientation());
    // m_pageStarts.size() is the number of pages whose start is known. If page 5 is asked for with
    // 3 known, PaginateTo prints pages 3 and 4 unseen; if that fails the run stops.
    if (pInfo->m_nCurPage > m_pageStarts.size() && !PaginateTo(pDC, pInfo))
        pInfo->m_bContinuePrinting = FALSE;
}

BOOL CPrintJob::PaginateTo(CDC* pDC, CPrintInfo* pInfo) {
    // The caller's page number and drawing rectangle are kept and restored afterwards. The empty
    // clip makes the earlier pages' drawing invisible, and the body's RectVisible tests then only
    // measure.
    const CRect keepRect = pInfo->m_rectDraw;
    const UINT wanted = pInfo->m_nCurPage;
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(0, 0, 0, 0);
    // Pagination starts at the last known page, because printing that page is what appends the
    // next start.
    UINT page = static_cast<UINT>(m_pageStarts.size());
    while (page < wanted) {
        pInfo->m_nCurPage = page;
        // With m_nCurPage equal to the known count, OnPrepareDC does not recurse into PaginateTo;
        // it only turns a list view's paper.
        OnPrepareDC(pDC, pInfo);
        // Each unseen pass lays out on the device's whole printable area in pixels.
        pInfo->m_rectDraw.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
        OnPrint(pDC, pInfo);
        // No new start means the entries ran out or the page moved none, so the wanted page cannot
        // be reached.
        if (m_pageStarts.size() == page) break;
        ++page;
    }
    const BOOL reached = page == wanted;
    pDC->RestoreDC(saved);
    pInfo->m_nCurPage = wanted;
    pInfo->m_rectDraw = keepRect;
    return reached;
}

std::unique_ptr<CFont> CPrintJob::CreatePrinterFont(const FontDescription& desc, CDC* pDC,
                                                    BOOL zoom) {
    CDC screen;
    // The screen resolution is at least 1, so the scaling never divides by zero.
    const int screenY = std::max(1, screen.GetDeviceCaps(LOGPIXELSY));
    const long long printerY = pDC->GetDeviceCaps(LOGPIXELSY);
    long long height = desc.height;
    // With zoom on, a stored height of -36, for example, becomes -12 before scaling.
    if (zoom) height /= 3;
    // Multiply, then divide to the nearest integer (halves away from zero).
    auto scale = [](long long v, long long num, long long den) {
        const long long p = v * num;
        return p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
    };
    LOGFONT lf{};
    // For example, -12 at a 600 dpi printer over a 96 dpi screen gives -7200 / 96 = -75.
    lf.lfHeight = ClampFontHeight(scale(height, printerY, screenY));
    lf.lfWidth = 0;  // the setting keeps no width
    lf.lfWeight = std::clamp(static_cast<int>(desc.weight), 0, 1000);
    lf.lfItalic = desc.italic;
    lf.lfUnderline = desc.underline;
    lf.lfCharSet = desc.charSet;
    // At most LF_FACESIZE-1 bytes are copied into the zeroed lf, so the face name always stays
    // terminated.
    std::strncpy(lf.lfFaceName, desc.faceName.GetString(), LF_FACESIZE - 1);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    return font;
}

void CPrintJob::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (!m_printing || m_pageStarts.empty()) return;
    const int saved = pDC->SaveDC();
    // FontZoom counts as on when the profile has no value for it.
    const BOOL zoom = GetProfileStore().GetProfileInt("Print", "FontZoom", 1) != 0;
    // The font is rebuilt for every page and held in m_font, so it stays alive while selected, up
    // to RestoreDC and beyond, until the next page or OnEndPrinting.
    m_font = CreatePrinterFont(Prop().Font, pDC, zoom);
    pDC->SelectObject(m_font.get());
    // The page is pinned to the known pages. Page 0 prints as page 1, and a page past the known
    // ones prints the last known page's entries.
    const UINT page = std::clamp<UINT>(pInfo->m_nCurPage, 1, static_cast<UINT>(m_pageStarts.size()));
    const int start = static_cast<int>(m_pageStarts[page - 1]);
    // m_next is the body's cursor: the body moves it past each entry it prints.
    m_next = start;
    // m_rect begins as the full drawing rectangle. Margins, then header, then footer reservation
    // shrink it before the body reads it, so this order must hold.
    m_rect = pInfo->m_rectDraw;
    SetPageMargins(pDC, pInfo);
    PrintHeader(pDC, pInfo);
    // After the body, only the last known page appends the next start, so printing a page again
    // adds none.
    PrintBody(pDC, m_rect);
    PrintFooter(pDC, pInfo);
    // A page that moved no entry on adds no page: the run ends rather than repeating it.
    if (page == m_pageStarts.size() && m_next < EntryCount() && m_next > start)
        m_pageStarts.push_back(static_cast<UINT>(m_next));
    pDC->RestoreDC(saved);
}

void CPrintJob::OnEndPrinting(CDC*, CPrintInfo*) {
    // Every per-run state is cleared. The layout SwitchCardLayout replaced goes back before the
    // layout caches are dropped.
    m_pageStarts.clear();
    m_cardSet.RemoveAll();
    m_font.reset();
    m_pictures.clear();
    RestoreCardLayout();
    ForgetRunCaches();
    m_printing = FALSE;
    if (m_view.IsListPrintView()) m_view.ReactivatePrintFrame();
}

// ---- Page services -------------------------------------------------------------------------

void CPrintJob::SetPageMargins(CDC* pDC, CPrintInfo*) {
    // Pixels per millimetre, truncated to whole numbers: 4960 pixels over 210 mm gives 23.
    const int perMmX = pDC->GetDeviceCaps(HORZRES) / std::max(1, pDC->GetDeviceCaps(HORZSIZE));
    const int perMmY = pDC->GetDeviceCaps(VERTRES) / std::max(1, pDC->GetDeviceCaps(VERTSIZE));
    CQueltDoc& doc = Doc();
    // The document receives these whole-number scales; ScaleFormRect sets the document's other
    // scale pair.
    doc.m_dPrintScaleX2 = perMmX;
    doc.m_dPrintScaleY2 = perMmY;
    // Margins count from the paper's edge while device coordinates start at the printable area, so
    // the physical offset is subtracted. For example, 10 mm at 23 px/mm with offset 100 moves the
    // top by 130.
    const int ox = pDC->GetDeviceCaps(PHYSICALOFFSETX);
    const int oy = pDC->GetDeviceCaps(PHYSICALOFFSETY);
    const CPrintProp& prop = Prop();
    IPrintHost* host = GetPrintHost();
    // A label sheet moves only the top and left by its start offsets. The other edges stay at the
    // drawing rectangle.
    if (prop.PrintForm == 1 && host) {
        const CPrintLabelList& labels = host->LoadLabelDefinitions();
        if (prop.TackPrint >= 0 && prop.TackPrint < labels.GetSize()) {
            const CPrintLabel& label = labels[prop.TackPrint];
            m_rect.top += static_cast<int>(perMmY * UsableMargin(label.YStart)) - oy;
            m_rect.left += static_cast<int>(perMmX * UsableMargin(label.XStart)) - ox;
        }
    } else if (prop.PrintForm != 1) {
        m_rect.top += static_cast<int>(perMmY * UsableMargin(prop.YohakuTop)) - oy;
        m_rect.left += static_cast<int>(perMmX * UsableMargin(prop.YohakuLeft)) - ox;
        m_rect.right -= static_cast<int>(perMmX * UsableMargin(prop.YohakuRight)) - ox;
        m_rect.bottom -= static_cast<int>(perMmY * UsableMargin(prop.YohakuBottom)) - oy;
    }
    // Margins past the paper leave an empty rectangle, where nothing prints.
    if (m_rect.right < m_rect.left) m_rect.right = m_rect.left;
    if (m_rect.bottom < m_rect.top) m_rect.bottom = m_rect.top;
    // The clip is set before the header reserves footer room, so the footer, drawn below the later
    // m_rect.bottom, still falls inside the clip.
    pDC->IntersectClipRect(&m_rect);
    pDC->SetBkMode(TRANSPARENT);
}

void CPrintJob::PrintHeader(CDC* pDC, CPrintInfo* pInfo) {
    const CPrintProp& prop = Prop();
    // The frame pen is 1 to 100 device units wide, whatever Sotowaku holds.
    CPen framePen(PS_SOLID, std::clamp(prop.Sotowaku, 1, 100), RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&framePen);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    // Columns are computed on every form, including labels, before the label form's early return.
    ComputeColumns(pDC, std::max(1, static_cast<int>(tm.tmAveCharWidth)));
    // The label form prints no header; its frame pen is deselected before returning.
    if (prop.PrintForm == 1) {
        pDC->SelectObject(oldPen);
        return;
    }
    static const UINT kAlign[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    BOOL anyHeader = FALSE;
    // The time is read once per page, so all three slots show the same moment.
    const CTime now = m_clock();
    for (int slot = 0; slot < 3; ++slot) {
        if (prop.Header[slot].IsEmpty()) continue;
        anyHeader = TRUE;
        // Each slot spans the full width on one line and is aligned left, centre or right by its
        // index.
        CRect r(m_rect.left, m_rect.top, m_rect.right, m_rect.top + h);
        pDC->DrawText(FormatHeaderFooter(prop.Header[slot], static_cast<int>(pInfo->m_nCurPage), now),
                      &r, kAlign[slot] | DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
    }
    // One line is taken once, however many slots printed.
    if (anyHeader) m_rect.top += h;
    // On the card form a rule sits a quarter line below the header, with another quarter line
    // after it. With h 40, for example, the top moves down 40 + 10 + 10.
    if (prop.PrintForm == 2) {
        if (anyHeader) {
            m_rect.top += h / 4;
            pDC->MoveTo(m_rect.left, m_rect.top - 1);
            pDC->LineTo(m_rect.right, m_rect.top - 1);
            m_rect.top += h / 4;
        }
    } else {
        PrintHeadingBlock(pDC, &framePen, anyHeader, h);
    }
    // When any footer slot is set, two lines are reserved at the bottom; PrintFooter writes into
    // the second.
    if (!prop.Footer[0].IsEmpty() || !prop.Footer[1].IsEmpty() || !prop.Footer[2].IsEmpty())
        m_rect.bottom -= 2 * h;
    pDC->SelectObject(oldPen);
}

void CPrintJob::PrintFooter(CDC* pDC, CPrintInfo* pInfo) {
    const CPrintProp& prop = Prop();
    // The label form has no footer.
    if (prop.PrintForm == 1) return;
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    static const UINT kAlign[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    const CTime now = m_clock();
    for (int slot = 0; slot < 3; ++slot) {
        if (prop.Footer[slot].IsEmpty()) continue;
        // The footer text fills the second of the two reserved lines, below the body's bottom.
        CRect r(m_rect.left, m_rect.bottom + h, m_rect.right, m_rect.bottom + 2 * h);
        pDC->DrawText(FormatHeaderFooter(prop.Footer[slot], static_cast<int>(pInfo->m_nCurPage), now),
                      &r, kAlign[slot] | DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
    }
    // The rule sits three quarters of a line below the body. It is drawn on the card form, and on
    // other forms only when Keisen is 0, with or without footer text.
    if (prop.PrintForm == 2 || prop.Keisen == 0) {
        const int y = m_rect.bottom + (3 * h) / 4;
        pDC->MoveTo(m_rect.left, y);
        pDC->LineTo(m_rect.right, y);
    }
}

void CPrintJob::PrintBody(CDC* pDC, CRect& rect) {
    // PrintForm 1 prints labels and 2 prints cards; any other value prints the list.
    switch (Prop().PrintForm) {
        case 1:
            PrintLabelBody(pDC, rect);
            break;
        case 2:
            PrintCardBody(pDC, rect);
            break;
        default:
            PrintListBody(pDC, rect);
            break;
    }
}

// After this, the next Layout or NameWidth call measures again, with the setting and layout
// current then.
void CPrintJob::ForgetRunCaches() {
    m_layout.clear();
    m_layoutReady = FALSE;
    m_layoutHeight = 0;
    // -1 means not yet measured in this run.
    m_nameWidthAll = m_nameWidthShown = -1;
}
