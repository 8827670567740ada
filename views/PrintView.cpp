/*
 * A scroll view that holds a child layout window the size of the page. OnInitialUpdate attaches
 * the document's data to the layout, creates the child at the origin with the page size and sets
 * the scroll sizes to the page. OnDraw paints only the hatched strips to the right of and below
 * the page; the child window covers the page itself.
 */
#include "PrintView.h"

#include <algorithm>

#include "Brush.h"
#include "CommandIds.h"
#include "Dc.h"
#include "QueltDoc.h"

IMPLEMENT_DYNCREATE(CPrintView, CScrollView)

BEGIN_MESSAGE_MAP(CPrintView, CScrollView)
ON_COMMAND(ID_PRINT_CUSTOM_ADD_ITEM, OnAddItem)
END_MESSAGE_MAP()

CQueltDoc* CPrintView::GetDocument() const { return dynamic_cast<CQueltDoc*>(m_pDocument); }

void CPrintView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    m_wnd.m_layout.AttachData(doc->GetData());
    // The page size is read after AttachData, so it comes from the layout with the data attached.
    const CSize page = m_wnd.m_layout.GetPageSize();
    m_wnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(CPoint(0, 0), page), this, 7000);
    SetScrollSizes(MM_TEXT, page);
    doc->ShowCardCounter();
}

void CPrintView::OnDraw(CDC* pDC) {
    // The ground around the page; the page is the layout window's.
    CRect client;
    GetClientRect(&client);
    const CPoint scrolled = GetScrollPosition();
    // Shifting the client rectangle by the scroll position gives the visible area in the
    // coordinates the view draws in.
    client.OffsetRect(scrolled);
    const CSize page = m_wnd.m_layout.GetPageSize();
    CBrush hatch;
    hatch.CreateHatchBrush(HS_BDIAGONAL, RGB(128, 128, 128));
    // The max keeps each strip from being inverted when the view is smaller than the page.
    // Example: page width 800 and client right 600 give a right strip from 800 to 800, which is
    // empty.
    const CRect right(page.cx, client.top, std::max(client.right, static_cast<LONG>(page.cx)), client.bottom);
    const CRect below(client.left, page.cy, page.cx, std::max(client.bottom, static_cast<LONG>(page.cy)));
    pDC->FillRect(&right, &hatch);
    pDC->FillRect(&below, &hatch);
}

void CPrintView::OnAddItem() {
    // Adds the label and field for item 0.
    m_wnd.m_layout.AddItem(0);
    if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
    // The notice reaches the views, not the layout window inside this one.
    m_wnd.Invalidate();
}
