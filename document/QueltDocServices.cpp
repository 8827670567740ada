// CQueltDoc: the current card, the views, the current item and the selections, the width table
// and item paths.
#include <algorithm>
#include <utility>

#include "DocTemplate.h"
#include "FrameWnd.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "QueltDocView.h"
#include "StatusBar.h"
#include "View.h"
#include "WinApp.h"

int CQueltDoc::MoveToCard(int index) {
    if (index < 0 || index >= m_data.DisplayCardCount()) return 0;
    m_nCurrentCard = index;
    return 1;
}

const Quelt* CQueltDoc::GetCursorCard() {
    if (m_nCurrentCard < 0 || m_nCurrentCard >= m_data.DisplayCardCount()) return nullptr;
    return m_data.CardAt(m_nCurrentCard);
}

void CQueltDoc::ClampCurrentCard() {
    const int count = m_data.DisplayCardCount();
    if (m_nCurrentCard >= count) m_nCurrentCard = count - 1;
    if (m_nCurrentCard < 0) m_nCurrentCard = 0;
}

void CQueltDoc::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    ClampCurrentCard();
    CDocument::UpdateAllViews(pSender, lHint, pHint);
}

void CQueltDoc::ShowCardCounter() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
    if (!bar) return;
    CString text;
    text.Format("%5d/%5d", m_nCurrentCard + 1, m_data.DisplayCardCount());
    bar->SetPaneText(1, text);
}

// ---- Views ------------------------------------------------------------------------------------

IQueltDocView* CQueltDoc::DocViewOf(CView* view) { return dynamic_cast<IQueltDocView*>(view); }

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

int CQueltDoc::GetCurrentItem() {
    m_nActiveItem = -1;
    if (IQueltDocView* view = DocViewOf(GetActiveView())) m_nActiveItem = view->GetActiveItem();
    return m_nActiveItem;
}

void CQueltDoc::WriteBackCardForm() {
    if (IQueltDocView* view = DocViewOf(FindCardView())) view->WriteBackEdits();
}

// ---- Selections -------------------------------------------------------------------------------

int CQueltDoc::GetItemListSelection(CUIntArray& cards) {
    IQueltDocView* pane = DocViewOf(FindItemListView());
    return pane ? pane->GetSelectedCards(cards) : 0;
}

int CQueltDoc::GetSelectedCards(CUIntArray& cards) {
    CView* active = GetActiveView();
    IQueltDocView* view = DocViewOf(active);
    if (view && view->GetDocViewKind() == IQueltDocView::kList) return view->GetSelectedCards(cards);
    return GetItemListSelection(cards);
}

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
    const int count = std::min(m_data.GetItemCount(), kWidthTableSize);
    for (int i = 0; i < count; ++i) m_nListWidths[i] = m_data.GetMaxValueLength(i);
}

void CQueltDoc::WidthsItemInserted(int n) {
    if (n < 0 || n >= kWidthTableSize) return;
    std::move_backward(m_nListWidths + n, m_nListWidths + kWidthTableSize - 1, m_nListWidths + kWidthTableSize);
    m_nListWidths[n] = n < m_data.GetItemCount() ? m_data.m_header.GetValueLength(n) : 0;
}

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
    if (a < 0 || b < 0 || a >= kWidthTableSize || b >= kWidthTableSize) return;
    std::swap(m_nListWidths[a], m_nListWidths[b]);
}

void CQueltDoc::WidthsItemMeasured(int n) {
    if (n >= 0 && n < kWidthTableSize && n < m_data.GetItemCount()) m_nListWidths[n] = m_data.GetMaxValueLength(n);
}

int CQueltDoc::SetColumnWidths(const CUIntArray& widths) {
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
    path.TrimLeft('"');
    path.TrimRight('"');
    // Windows forms ("X:\…", "\\…") stay as they are; '/' begins an absolute path.
    const bool windowsForm = path.Find(":\\") >= 0 || path.Left(2) == "\\\\";
    if (windowsForm || path.IsEmpty() || path[0] == '/') return path;
    path.Replace("\\", "/");
    const CString& doc = GetPathName();
    const int slash = doc.ReverseFind('/');
    if (slash < 0) return path;
    return doc.Left(slash + 1) + path;
}
