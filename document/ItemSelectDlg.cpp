/*
 * Shows one check box per item name, ticked from m_Checks, and writes the ticks back to m_Checks
 * on OK only.
 */
#include "ItemSelectDlg.h"

#include "CheckListBox.h"

IMPLEMENT_DYNAMIC(CItemSelectDlg, CDialog)

BOOL CItemSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* list = static_cast<CCheckListBox*>(GetDlgItem(161));
    for (int i = 0; i < ItemCount(); ++i) {
        list->AddString(m_pHeader->GetValue(i));
        // Items with no entry in m_Checks start unticked.
        list->SetCheck(i, i < m_Checks.GetSize() && m_Checks[i] ? 1 : 0);
    }
    return TRUE;
}

void CItemSelectDlg::OnOK() {
    auto* list = static_cast<CCheckListBox*>(GetDlgItem(161));
    // m_Checks is resized to the item count, so extra entries are dropped.
    m_Checks.SetSize(ItemCount());
    for (int i = 0; i < ItemCount(); ++i) m_Checks[i] = list->GetCheck(i) ? 1 : 0;
    EndDialog(IDOK);
}
