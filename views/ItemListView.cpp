#include "ItemListView.h"

#include "DocumentSummary.h"
#include "Geometry.h"
#include "QueltDoc.h"

IMPLEMENT_DYNCREATE(CItemListView, CView)

CQueltDoc* CItemListView::GetDocument() const { return dynamic_cast<CQueltDoc*>(m_pDocument); }

void CItemListView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    DrawDocumentSummary(pDC, GetDocument(), client, "項目リスト");
}

void CItemListView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (CQueltDoc* doc = GetDocument()) doc->ShowCardCounter();
}
