#include "PrintView.h"

#include "DocumentSummary.h"
#include "Geometry.h"
#include "QueltDoc.h"

IMPLEMENT_DYNCREATE(CPrintView, CView)

CQueltDoc* CPrintView::GetDocument() const { return dynamic_cast<CQueltDoc*>(m_pDocument); }

void CPrintView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    DrawDocumentSummary(pDC, GetDocument(), client, "印刷カスタム");
}

void CPrintView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (CQueltDoc* doc = GetDocument()) doc->ShowCardCounter();
}
