/*
 * Manages the saved form layouts in a dialog: saving the header's current layout as a new or
 * existing entry, renaming, deleting, reordering and choosing one. The caller supplies m_pForms
 * and m_pHeader. m_nForm follows the current layout's index through every change, and m_bChanged
 * records whether anything was altered. FillList rebuilds the list box after each change and marks
 * the current layout.
 */
#include "FormSelectDlg.h"

#include <algorithm>

#include "Codec932.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "ItemCard.h"
#include "ListBox.h"

IMPLEMENT_DYNAMIC(CFormSelectDlg, CDialog)

BEGIN_MESSAGE_MAP(CFormSelectDlg, CDialog)
ON_BN_CLICKED(kSaveNew, OnSaveNew)
ON_BN_CLICKED(kOverwrite, OnOverwrite)
ON_BN_CLICKED(kRename, OnRename)
ON_BN_CLICKED(kDelete, OnDelete)
ON_BN_CLICKED(kUp, OnUp)
ON_BN_CLICKED(kDown, OnDown)
ON_BN_CLICKED(kThisForm, OnThisForm)
ON_LBN_DBLCLK(kList, OnThisForm)
END_MESSAGE_MAP()

BOOL CFormSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillList(m_nForm);
    CenterWindow();
    return TRUE;
}

CListBox* CFormSelectDlg::List() const { return static_cast<CListBox*>(GetDlgItem(kList)); }

int CFormSelectDlg::Selected() const {
    CListBox* list = List();
    const int sel = list ? list->GetCurSel() : -1;
    // No selection, or an index at or past Count, gives -1.
    return sel >= 0 && sel < Count() ? sel : -1;
}

void CFormSelectDlg::FillList(int sel) {
    CListBox* list = List();
    if (!list || !m_pForms) return;
    // A negative sel keeps the list's current selection. The scroll position is kept too, and both
    // are clamped to the new last entry.
    if (sel < 0) sel = list->GetCurSel();
    const int top = list->GetTopIndex();
    list->SetRedraw(FALSE);
    list->ResetContent();
    for (int i = 0; i < Count(); ++i) {
        const CString& name = (*m_pForms)[i]->m_name;
        list->AddString(i == m_nForm ? SJ("● ") + name : name);
    }
    const int last = list->GetCount() - 1;
    list->SetTopIndex(std::max(0, std::min(top, last)));
    // With an empty list, last is -1, so the selection is cleared.
    list->SetCurSel(std::min(sel, last));
    list->SetRedraw(TRUE);
}

BOOL CFormSelectDlg::AskName(const CString& prompt, CString& name, CWnd* parent) {
    CInputDlg input(parent);
    input.SetPrompt(prompt);
    input.SetText(name);
    if (input.DoModal() != IDOK) return FALSE;
    name = input.m_strText;
    return TRUE;
}

void CFormSelectDlg::AddLayout(OwningArray<CFormSet>& forms, const CItemCard& header, const CString& name) {
    auto* form = new CFormSet;
    form->m_name = name;
    header.SaveFormLayout(*form);
    forms.Add(form);
}

void CFormSelectDlg::OnSaveNew() {
    if (!m_pForms || !m_pHeader) return;
    CString name;
    if (!AskName(SJ("現在の画面を保存しますか？　保存名を入力してください"), name, this)) return;
    // The new layout goes at the end of the array and becomes the current one; an empty name is
    // accepted.
    AddLayout(*m_pForms, *m_pHeader, name);
    m_nForm = Count() - 1;
    m_bChanged = TRUE;
    FillList(m_nForm);
}

void CFormSelectDlg::OnOverwrite() {
    const int sel = Selected();
    if (sel < 0 || !m_pHeader) return;
    CFormSet* form = (*m_pForms)[sel];
    if (AfxMessageBox(form->m_name + SJ(" を上書き保存しますか？"), MB_OKCANCEL) != IDOK) return;
    m_pHeader->SaveFormLayout(*form);
    m_nForm = sel;
    m_bChanged = TRUE;
    FillList(sel);
}

void CFormSelectDlg::OnRename() {
    const int sel = Selected();
    if (sel < 0) return;
    CString name = (*m_pForms)[sel]->m_name;
    if (!AskName(SJ("名前の変更"), name, this)) return;
    (*m_pForms)[sel]->m_name = name;
    m_bChanged = TRUE;
    // Passing -1 keeps the selection on the renamed entry.
    FillList(-1);
}

void CFormSelectDlg::OnDelete() {
    const int sel = Selected();
    if (sel < 0) return;
    if (AfxMessageBox((*m_pForms)[sel]->m_name + SJ(" を削除しますか？"), MB_OKCANCEL) != IDOK) return;
    // The current index keeps naming its layout: an earlier deletion lowers it; deleting the
    // current one moves it to the one before (the first at least).
    if (sel < m_nForm || (sel == m_nForm && m_nForm > 0)) --m_nForm;
    m_pForms->RemoveAt(sel);
    // The clamp keeps the index within the remaining entries and gives 0 when the array is
    // emptied.
    m_nForm = std::clamp(m_nForm, 0, std::max(0, Count() - 1));
    m_bChanged = TRUE;
    // Passing sel selects the entry that moved into the deleted place, or the new last one.
    FillList(sel);
}

void CFormSelectDlg::OnUp() {
    const int sel = Selected();
    if (sel <= 0) return;
    m_pForms->Swap(sel, sel - 1);
    // The current index follows its layout across the swap.
    if (m_nForm == sel)
        m_nForm = sel - 1;
    else if (m_nForm == sel - 1)
        m_nForm = sel;
    m_bChanged = TRUE;
    FillList(sel - 1);
}

void CFormSelectDlg::OnDown() {
    const int sel = Selected();
    if (sel < 0 || sel + 1 >= Count()) return;
    m_pForms->Swap(sel, sel + 1);
    if (m_nForm == sel)
        m_nForm = sel + 1;
    else if (m_nForm == sel + 1)
        m_nForm = sel;
    m_bChanged = TRUE;
    FillList(sel + 1);
}

void CFormSelectDlg::OnThisForm() {
    const int sel = Selected();
    // With nothing selected, the first layout is chosen; m_bChanged is set only when the choice
    // differs from the current one.
    const int form = sel < 0 ? 0 : sel;
    if (form != m_nForm) m_bChanged = TRUE;
    m_nForm = form;
    EndDialog(IDOK);
}
