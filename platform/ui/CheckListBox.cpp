/*
 * A list box whose widget is switched into check-list mode after creation. Check states are read
 * and written through that widget, and calls do nothing, or read 0, when the window has no
 * ListBoxWidget.
 */
#include "CheckListBox.h"

#include "ListBoxWidget.h"

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace {
ListBoxWidget* Box(const CWnd* w) { return qobject_cast<ListBoxWidget*>(w->GetWidget()); }
}  // namespace

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CListBox::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
    // Set only once CListBox::Create has made the widget.
    if (ListBoxWidget* b = Box(this)) b->checkList = true;
    return TRUE;
}
int CCheckListBox::GetCheck(int nIndex) const {
    ListBoxWidget* b = Box(this);
    return b ? b->Check(nIndex) : 0;
}
void CCheckListBox::SetCheck(int nIndex, int nCheck) {
    if (ListBoxWidget* b = Box(this)) b->SetCheck(nIndex, nCheck);
}
