/*
 * Edits a CHaskoMenuArray through a list box that Refill rebuilds from the array after each
 * change, by entry index. OnInitDialog loads the array; the run button and a double click both end
 * in OnOK. Without an array the list stays empty and every command returns at once.
 */
#include "MenuDlg.h"

#include "Codec932.h"
#include "HaskoMenuArray.h"
#include "HostServices.h"
#include "ListBox.h"
#include "MenuEditDlg.h"

IMPLEMENT_DYNAMIC(CMenuDlg, CDialog)

BEGIN_MESSAGE_MAP(CMenuDlg, CDialog)
ON_BN_CLICKED(CMenuDlg::kSave, OnSave)
ON_BN_CLICKED(CMenuDlg::kAdd, OnAdd)
ON_BN_CLICKED(CMenuDlg::kDelete, OnDelete)
ON_BN_CLICKED(CMenuDlg::kEdit, OnEdit)
ON_BN_CLICKED(CMenuDlg::kUp, OnUp)
ON_BN_CLICKED(CMenuDlg::kDown, OnDown)
ON_LBN_DBLCLK(CMenuDlg::kList, OnOK)
END_MESSAGE_MAP()

BOOL CMenuDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    if (m_pMenuArray) m_pMenuArray->Load();
    Refill(0);
    return TRUE;
}

void CMenuDlg::Refill(int select) {
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    list->ResetContent();
    const int count = m_pMenuArray ? m_pMenuArray->GetCount() : 0;
    for (int i = 0; i < count; ++i) list->AddString(m_pMenuArray->GetEntry(i).m_title);
    // An out-of-range index selects nothing, including -1 after the only entry is deleted.
    if (select >= 0 && select < count) list->SetCurSel(select);
}

int CMenuDlg::Selection() const {
    const int sel = static_cast<const CListBox*>(GetDlgItem(kList))->GetCurSel();
    return m_pMenuArray && sel >= 0 && sel < m_pMenuArray->GetCount() ? sel : -1;
}

void CMenuDlg::OnOK() {
    const int sel = Selection();
    if (sel < 0) return;
    // The whole list is saved before the command line is taken, so edits made in the dialog are
    // kept whenever an entry is run.
    m_pMenuArray->Save();
    m_strCommand = m_pMenuArray->GetEntry(sel).m_command;
    EndDialog(IDOK);
}

void CMenuDlg::OnSave() {
    if (m_pMenuArray) m_pMenuArray->Save();
}

void CMenuDlg::OnAdd() {
    if (!m_pMenuArray) return;
    CMenuEditDlg dlg(this);
    dlg.m_pData = m_pData;
    if (dlg.DoModal() != IDOK) return;
    // Add returns false when the array is full; the list then stays as it was.
    if (!m_pMenuArray->Add(dlg.m_strTitle, dlg.m_strCommand)) {
        AfxMessageBox(SJ("これ以上登録できません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Refill(m_pMenuArray->GetCount() - 1);
}

void CMenuDlg::OnDelete() {
    const int sel = Selection();
    if (sel < 0) return;
    CString question;
    question.Format(SJ("%sを削除しますか？"), m_pMenuArray->GetEntry(sel).m_title.GetString());
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    m_pMenuArray->RemoveAt(sel);
    Refill(sel < m_pMenuArray->GetCount() ? sel : sel - 1);
}

void CMenuDlg::OnEdit() {
    const int sel = Selection();
    if (sel < 0) return;
    CMenuEditDlg dlg(this);
    dlg.m_pData = m_pData;
    dlg.m_strTitle = m_pMenuArray->GetEntry(sel).m_title;
    dlg.m_strCommand = m_pMenuArray->GetEntry(sel).m_command;
    if (dlg.DoModal() != IDOK) return;
    m_pMenuArray->SetEntry(sel, dlg.m_strTitle, dlg.m_strCommand);
    Refill(sel);
}

void CMenuDlg::Move(int by) {
    const int sel = Selection();
    if (sel < 0) return;
    const int other = sel + by;
    if (other < 0 || other >= m_pMenuArray->GetCount()) return;
    // Swap followed by Refill(other) keeps the moved entry selected.
    m_pMenuArray->Swap(sel, other);
    Refill(other);
}

void CMenuDlg::OnUp() { Move(-1); }
void CMenuDlg::OnDown() { Move(1); }
