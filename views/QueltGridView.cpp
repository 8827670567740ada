#include "QueltGridView.h"

#include "DocumentSummary.h"
#include "Geometry.h"
#include "QueltDoc.h"

IMPLEMENT_DYNCREATE(CQueltGridView, CView)

CQueltDoc* CQueltGridView::GetDocument() const { return dynamic_cast<CQueltDoc*>(m_pDocument); }

void CQueltGridView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    DrawDocumentSummary(pDC, GetDocument(), client, "一覧表");
}

void CQueltGridView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (CQueltDoc* doc = GetDocument()) doc->ShowCardCounter();
}
