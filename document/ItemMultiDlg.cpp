/*
 * Keeps two list boxes in step with m_Chosen: the left one lists the items not in it, the right
 * one names its entries in order. Adding edits both lists in place; removing rebuilds them through
 * Refill.
 */
#include "ItemMultiDlg.h"

#include "ListBox.h"

IMPLEMENT_DYNAMIC(CItemMultiDlg, CDialog)

BEGIN_MESSAGE_MAP(CItemMultiDlg, CDialog)
ON_BN_CLICKED(130, OnAdd)
ON_BN_CLICKED(131, OnRemove)
END_MESSAGE_MAP()

namespace {
CListBox* List(CWnd* dlg, int id) { return static_cast<CListBox*>(dlg->GetDlgItem(id)); }
// Clamps only from above: with 3 lines, 5 becomes 2. With no lines any index becomes -1, which
// clears the selection.
int Clamp(int sel, int count) { return sel >= count ? count - 1 : sel; }
}  // namespace

BOOL CItemMultiDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    Refill(0, -1);
    return TRUE;
}

bool CItemMultiDlg::IsChosen(int item) const {
    for (int i = 0; i < m_Chosen.GetSize(); ++i)
        if (static_cast<int>(m_Chosen[i]) == item) return true;
    return false;
}

void CItemMultiDlg::Refill(int leftSel, int rightSel) {
    CListBox* left = List(this, 109);
    CListBox* right = List(this, 110);
    // Drawing stays off while both lists are emptied and refilled. The left list's scroll position
    // is read before ResetContent loses it.
    left->SetRedraw(FALSE);
    right->SetRedraw(FALSE);
    const int top = left->GetTopIndex();
    left->ResetContent();
    right->ResetContent();
    for (int i = 0; i < ItemCount(); ++i)
        if (!IsChosen(i)) left->AddString(m_pHeader->GetValue(i));
    for (int i = 0; i < m_Chosen.GetSize(); ++i) {
        const int item = static_cast<int>(m_Chosen[i]);
        // An index out of range still gets an empty line, so right line i always stands for
        // m_Chosen[i], which OnRemove relies on.
        right->AddString(item >= 0 && item < ItemCount() ? m_pHeader->GetValue(item) : "");
    }
    if (left->GetCount() > 0) left->SetTopIndex(Clamp(top, left->GetCount()));
    left->SetCurSel(Clamp(leftSel, left->GetCount()));
    right->SetCurSel(Clamp(rightSel, right->GetCount()));
    left->SetRedraw(TRUE);
    right->SetRedraw(TRUE);
    left->Invalidate();
    right->Invalidate();
}

void CItemMultiDlg::OnAdd() {
    CListBox* left = List(this, 109);
    const int line = left->GetCurSel();
    if (line < 0) return;
    // The line-th item that is not chosen.
    int item = -1;
    for (int i = 0, n = -1; i < ItemCount(); ++i)
        if (!IsChosen(i) && ++n == line) {
            item = i;
            break;
        }
    if (item < 0) return;
    m_Chosen.Add(static_cast<UINT>(item));
    List(this, 110)->AddString(m_pHeader->GetValue(item));
    left->DeleteString(static_cast<UINT>(line));
    left->SetCurSel(Clamp(line, left->GetCount()));
}

void CItemMultiDlg::OnRemove() {
    const int line = List(this, 110)->GetCurSel();
    if (line < 0 || line >= m_Chosen.GetSize()) return;
    const int item = static_cast<int>(m_Chosen[line]);
    m_Chosen.RemoveAt(line);
    Refill(item, line);
}
