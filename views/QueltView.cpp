#include "QueltView.h"

#include "DocumentSummary.h"
#include "Geometry.h"
#include "QueltDoc.h"

IMPLEMENT_DYNCREATE(CQueltView, CView)

CQueltDoc* CQueltView::GetDocument() const { return dynamic_cast<CQueltDoc*>(m_pDocument); }

void CQueltView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    DrawDocumentSummary(pDC, GetDocument(), client, "カード");
}

void CQueltView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (CQueltDoc* doc = GetDocument()) doc->ShowCardCounter();
}
