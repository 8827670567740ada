/*
 * The saved-set dialog reaches the caller's list only through the four function objects built in
 * the constructor. Delete, rename and move each change the list at once, set m_bChanged and
 * rebuild the list box with Refill. OK reports the selected index.
 */
#include "SelectOpenDlg.h"

#include "Codec932.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "ListBox.h"

IMPLEMENT_DYNAMIC(CSelectOpenDlg, CDialog)

BEGIN_MESSAGE_MAP(CSelectOpenDlg, CDialog)
ON_BN_CLICKED(kDelete, OnDelete)
ON_BN_CLICKED(kRename, OnRename)
ON_BN_CLICKED(kUp, OnUp)
ON_BN_CLICKED(kDown, OnDown)
ON_LBN_DBLCLK(kList, OnOK)
END_MESSAGE_MAP()

CListBox* CSelectOpenDlg::List() { return static_cast<CListBox*>(GetDlgItem(kList)); }

// No selection, or an index at or beyond the count, gives -1.
int CSelectOpenDlg::Selection() {
    const int sel = List()->GetCurSel();
    return sel >= 0 && sel < m_count() ? sel : -1;
}

void CSelectOpenDlg::Refill(int select) {
    CListBox* list = List();
    list->ResetContent();
    for (int i = 0; i < m_count(); ++i) list->AddString(m_at(i).Name);
    if (select >= 0 && select < m_count()) list->SetCurSel(select);
}

BOOL CSelectOpenDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    Refill(0);
    return TRUE;
}

void CSelectOpenDlg::OnOK() {
    // OK without a selection still ends with IDOK, with m_nSelected at -1; a double click also
    // comes here.
    m_nSelected = Selection();
    EndDialog(IDOK);
}

void CSelectOpenDlg::OnDelete() {
    const int sel = Selection();
    if (sel < 0) return;
    if (AfxMessageBox(m_at(sel).Name + SJ(" を削除しますか？"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_remove(sel);
    m_bChanged = TRUE;
    // The selection stays on the same index, or moves up after deleting the last line. Example:
    // with 3 sets, deleting index 2 selects 1; deleting the only set selects nothing (-1).
    Refill(sel < m_count() ? sel : sel - 1);
}

void CSelectOpenDlg::OnRename() {
    const int sel = Selection();
    if (sel < 0) return;
    CInputDlg input(this);
    input.SetPrompt(SJ("新しい名前を入力してください"));
    input.SetText(m_at(sel).Name);
    // Cancel or an empty name leaves the set unchanged.
    if (input.DoModal() != IDOK || input.m_strText.IsEmpty()) return;
    m_at(sel).Name = input.m_strText;
    m_bChanged = TRUE;
    Refill(sel);
}

// The selection follows the moved set to its new place.
void CSelectOpenDlg::MoveSet(int from, int to) {
    m_swap(from, to);
    m_bChanged = TRUE;
    Refill(to);
}

void CSelectOpenDlg::OnUp() {
    const int sel = Selection();
    if (sel > 0) MoveSet(sel, sel - 1);
}

void CSelectOpenDlg::OnDown() {
    const int sel = Selection();
    // Down acts only when a line below exists.
    if (sel >= 0 && sel + 1 < m_count()) MoveSet(sel, sel + 1);
}
