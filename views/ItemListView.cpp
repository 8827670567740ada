#include "ItemListView.h"

#include "CardFormHost.h"
#include "DocumentSummary.h"
#include "Geometry.h"
#include "QueltDoc.h"
#include "VirtualKeys.h"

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

BOOL CItemListView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return FALSE;
    const int alt = (pMsg->lParam >> 29) & 1;
    const int shift = (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
    const int ctrl = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 0;
    const int command =
        GetCardFormHost().FindKeyCommand(static_cast<int>(pMsg->wParam), alt, shift, ctrl);
    if (command == 0) return FALSE;
    if (CWnd* main = GetCardFormHost().MainWindow())
        main->PostMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}
