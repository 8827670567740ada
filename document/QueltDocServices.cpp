// CQueltDoc: the current card, the views, the current item and the selections, the width table
// and item paths.
#include <algorithm>
#include <utility>

#include "ClientDC.h"
#include "DocTemplate.h"
#include "Font.h"
#include "FrameWnd.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "QueltDocView.h"
#include "StatusBar.h"
#include "View.h"
#include "WinApp.h"

// The index counts displayed cards; an index outside them returns 0 and leaves the current card as
// it was, so with 10 displayed cards MoveToCard(10) changes nothing.
int CQueltDoc::MoveToCard(int index) {
    if (index < 0 || index >= m_data.DisplayCardCount()) return 0;
    m_nCurrentCard = index;
    return 1;
}

// Gives null whenever no displayed card sits at the current index, as when nothing is displayed
// and the clamp has left the index at 0.
const Quelt* CQueltDoc::GetCursorCard() {
    if (m_nCurrentCard < 0 || m_nCurrentCard >= m_data.DisplayCardCount()) return nullptr;
    return m_data.CardAt(m_nCurrentCard);
}

// The order of the two tests matters: with 5 cards an index of 7 becomes 4, and with no cards the
// first test gives -1 and the second turns it into 0, so the index is never negative.
void CQueltDoc::ClampCurrentCard() {
    const int count = m_data.DisplayCardCount();
    if (m_nCurrentCard >= count) m_nCurrentCard = count - 1;
    if (m_nCurrentCard < 0) m_nCurrentCard = 0;
}

// The clamp comes first, so each view reads a current card within range after cards were removed
// or hidden.
void CQueltDoc::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    ClampCurrentCard();
    CDocument::UpdateAllViews(pSender, lHint, pHint);
}

void CQueltDoc::ShowCardCounter() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
    // The counter is the active window's: a window of another file that shows its card again
    // meanwhile (sized by an arrangement, refilled) leaves it alone.
    if (!bar || frame->GetActiveDocument() != this) return;
    const int count = m_data.DisplayCardCount();
    // The pane grows to the widest counter the file can show (its count of cards, twice).
    CString widest;
    // Every digit becomes '5', so the measured width does not hang on which digits the count
    // holds: 123 cards give "  555/  555".
    widest.Format("%5d/%5d", count, count);
    for (int i = 0; i < widest.GetLength(); ++i)
        if (widest[i] >= '0' && widest[i] <= '9') widest.SetAt(i, '5');
    // The bar's own font is selected for the measure, and the old one goes back afterwards.
    CClientDC dc(bar);
    CFont* old = dc.SelectObject(bar->GetFont());
    const int need = static_cast<int>(dc.GetTextExtent(widest).cx);
    dc.SelectObject(old);
    UINT id = 0, style = 0;
    int width = 0;
    bar->GetPaneInfo(1, id, style, width);
    // Pane 1 only grows: a later file with fewer cards keeps the wider pane.
    if (need > width) bar->SetPaneInfo(1, id, style, need);
    CString text;
    // The counter is 1-based: current index 0 of 123 cards shows "    1/  123".
    text.Format("%5d/%5d", m_nCurrentCard + 1, count);
    bar->SetPaneText(1, text);
}

// ---- Views ------------------------------------------------------------------------------------

IQueltDocView* CQueltDoc::DocViewOf(CView* view) { return dynamic_cast<IQueltDocView*>(view); }

// The first view of that kind in the document's view order; views that are not IQueltDocView are
// skipped.
CView* CQueltDoc::FindViewOfKind(int kind) const {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        IQueltDocView* docView = DocViewOf(view);
        if (docView && docView->GetDocViewKind() == kind) return view;
    }
    return nullptr;
}

CView* CQueltDoc::FindCardView() const { return FindViewOfKind(IQueltDocView::kCardForm); }
CView* CQueltDoc::FindGridView() const { return FindViewOfKind(IQueltDocView::kList); }
CView* CQueltDoc::FindItemListView() const { return FindViewOfKind(IQueltDocView::kItemList); }

std::vector<CView*> CQueltDoc::FindViewsOfKind(int kind) const {
    std::vector<CView*> views;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        IQueltDocView* docView = DocViewOf(view);
        if (docView && docView->GetDocViewKind() == kind) views.push_back(view);
    }
    return views;
}

// A missing view counts as sharing any window, so FindViewBeside with a null view gives the first
// view of the kind.
bool CQueltDoc::InOneWindow(CView* a, CView* b) {
    return !a || !b || a == b || a->GetParentFrame() == b->GetParentFrame();
}

// The first view of the kind in the same frame as the given view, or null when that frame has
// none.
CView* CQueltDoc::FindViewBeside(CView* view, int kind) const {
    for (CView* other : FindViewsOfKind(kind))
        if (InOneWindow(other, view)) return other;
    return nullptr;
}

IQueltDocView* CQueltDoc::CardFormOf(CView* noted) const {
    return DocViewOf(FindViewBeside(noted, IQueltDocView::kCardForm));
}

// The excepted view is skipped; list views redraw only the row of the current card.
void CQueltDoc::ShowEditedCard(CView* except) {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        IQueltDocView* docView = DocViewOf(view);
        if (view == except || !docView) continue;
        if (docView->GetDocViewKind() == IQueltDocView::kCardForm) {
            // A value of that form may hold more than the card (text dropped into it from
            // another window): it is stored before the form is filled anew from the card.
            docView->WriteBackEdits();
            docView->ShowEditedValues();
        }
        if (docView->GetDocViewKind() == IQueltDocView::kList) docView->ShowCardRow(m_nCurrentCard);
    }
}

// The main frame's active frame, then its active view.
CView* CQueltDoc::GetActiveView() const {
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    CView* view = frame ? frame->GetActiveView() : nullptr;
    // A view of another document is not this document's to ask.
    return view && view->GetDocument() == this ? view : nullptr;
}

void CQueltDoc::FocusView(CView* view) {
    if (IQueltDocView* docView = DocViewOf(view)) docView->TakeFocus();
}

// A card form is made through the card template only when none exists; focus is handed back to the
// view that was active before the frame was made, and the result may still be null if the new
// frame holds no card form.
CView* CQueltDoc::GetOrCreateCardView() {
    if (CView* view = FindCardView()) return view;
    CDocTemplate* tmpl = GetQueltDocHost().GetCardTemplate();
    if (!tmpl) return nullptr;
    CView* wasActive = GetActiveView();
    CFrameWnd* frame = tmpl->CreateNewFrame(this, nullptr);
    if (!frame) return nullptr;
    tmpl->InitialUpdateFrame(frame, this, TRUE);
    FocusView(wasActive);
    return FindCardView();
}

// Reset to -1 on each call, so it stays -1 without an active view of this document.
int CQueltDoc::GetCurrentItem() {
    m_nActiveItem = -1;
    if (IQueltDocView* view = DocViewOf(GetActiveView())) m_nActiveItem = view->GetActiveItem();
    return m_nActiveItem;
}

void CQueltDoc::WriteBackCardForms() {
    // FindViewsOfKind returns only views that are IQueltDocView, so DocViewOf is never null here.
    for (CView* form : FindViewsOfKind(IQueltDocView::kCardForm)) DocViewOf(form)->WriteBackEdits();
}

// Besides the card forms, a list editing a cell in place ends that edit and takes the focus back.
void CQueltDoc::WriteBackEditors() {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        IQueltDocView* view = DocViewOf(GetNextView(pos));
        if (!view) continue;
        if (view->GetDocViewKind() == IQueltDocView::kCardForm) view->WriteBackEdits();
        if (view->GetDocViewKind() == IQueltDocView::kList && view->IsEditingInPlace()) {
            view->EndInPlaceEdit();
            view->TakeFocus();
        }
    }
}

// ---- Selections -------------------------------------------------------------------------------

int CQueltDoc::GetItemListSelection(CUIntArray& cards) {
    // The item list in the active view's window first, else any item list; 0 when there is none.
    CView* pane = FindViewBeside(GetActiveView(), IQueltDocView::kItemList);
    if (!pane) pane = FindItemListView();
    IQueltDocView* view = DocViewOf(pane);
    return view ? view->GetSelectedCards(cards) : 0;
}

int CQueltDoc::GetSelectedCards(CUIntArray& cards) {
    CView* active = GetActiveView();
    IQueltDocView* view = DocViewOf(active);
    if (view && view->GetDocViewKind() == IQueltDocView::kList) return view->GetSelectedCards(cards);
    return GetItemListSelection(cards);
}

// Either branch adds to the array; the full scope appends 0 to count-1 without clearing it first.
void CQueltDoc::ListScopeCards(CUIntArray& cards, BOOL selectedOnly) {
    if (selectedOnly) {
        GetSelectedCards(cards);
        return;
    }
    const int count = m_data.DisplayCardCount();
    for (int i = 0; i < count; ++i) cards.Add(static_cast<UINT>(i));
}

// ---- Width table ------------------------------------------------------------------------------

void CQueltDoc::ComputeColumnWidths() {
    // Items past kWidthTableSize get no width.
    const int count = std::min(m_data.GetItemCount(), kWidthTableSize);
    for (int i = 0; i < count; ++i) m_nListWidths[i] = m_data.GetMaxValueLength(i);
}

void CQueltDoc::WidthsItemInserted(int n) {
    if (n < 0 || n >= kWidthTableSize) return;
    // Entries from n on move up one place and the last entry falls off the table.
    std::move_backward(m_nListWidths + n, m_nListWidths + kWidthTableSize - 1, m_nListWidths + kWidthTableSize);
    // The new slot starts at the length of the item's name, or 0 past the last item.
    m_nListWidths[n] = n < m_data.GetItemCount() ? m_data.m_header.GetValueLength(n) : 0;
}

// The skip works only when the items are sorted ascending: widths [a,b,c,d] with items {1,3}
// become [a,c,0,0].
void CQueltDoc::WidthsItemsDeleted(const std::vector<int>& items) {
    int write = 0;
    std::size_t next = 0;
    for (int read = 0; read < kWidthTableSize; ++read) {
        while (next < items.size() && items[next] < read) ++next;
        if (next < items.size() && items[next] == read) continue;
        m_nListWidths[write++] = m_nListWidths[read];
    }
    std::fill(m_nListWidths + write, m_nListWidths + kWidthTableSize, 0);
}

void CQueltDoc::WidthsItemsExchanged(int a, int b) {
    // An index outside the table leaves it as it was.
    if (a < 0 || b < 0 || a >= kWidthTableSize || b >= kWidthTableSize) return;
    std::swap(m_nListWidths[a], m_nListWidths[b]);
}

void CQueltDoc::WidthsItemMeasured(int n) {
    if (n >= 0 && n < kWidthTableSize && n < m_data.GetItemCount()) m_nListWidths[n] = m_data.GetMaxValueLength(n);
}

int CQueltDoc::SetColumnWidths(const CUIntArray& widths) {
    // Widths beyond the table are ignored; the count returned is how many were stored.
    const int count = std::min(static_cast<int>(widths.GetSize()), kWidthTableSize);
    for (int i = 0; i < count; ++i) m_nListWidths[i] = static_cast<int>(widths[i]);
    return count;
}

int CQueltDoc::GetListPrintWidth(int item) const {
    return item >= 0 && item < kWidthTableSize ? m_nListWidths[item] : 0;
}

// ---- Item paths -------------------------------------------------------------------------------

CString CQueltDoc::ResolveItemPath(const CString& value) const {
    CString path = value;
    // Quotes at either end go, however many there are.
    path.TrimLeft('"');
    path.TrimRight('"');
    // Windows forms ("X:\…", "\\…") stay as they are; '/' begins an absolute path.
    const bool windowsForm = path.Find(":\\") >= 0 || path.Left(2) == "\\\\";
    if (windowsForm || path.IsEmpty() || path[0] == '/') return path;
    // A relative path joins the document's folder: document "/d/a.qlt" and value "img\x.png" give
    // "/d/img/x.png".
    path.Replace("\\", "/");
    const CString& doc = GetPathName();
    const int slash = doc.ReverseFind('/');
    // A document path with no slash, as for an unsaved document, leaves the path relative.
    if (slash < 0) return path;
    return doc.Left(slash + 1) + path;
}
