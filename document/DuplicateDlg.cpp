/*
 * Lists the header card's values in a check list, all ticked, and shows the stored mode in the
 * combo. At OK the indexes of the ticked lines and the chosen mode become the dialog's output.
 */
#include "DuplicateDlg.h"

#include "CheckListBox.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "HostServices.h"
#include "ItemCard.h"

IMPLEMENT_DYNAMIC(CDuplicateDlg, CDialog)

BEGIN_MESSAGE_MAP(CDuplicateDlg, CDialog)
ON_BN_CLICKED(kAll, OnAll)
ON_BN_CLICKED(kNone, OnNone)
END_MESSAGE_MAP()

int CDuplicateDlg::ItemCount() const { return m_pHeader ? m_pHeader->GetCount() : 0; }

BOOL CDuplicateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* list = static_cast<CCheckListBox*>(GetDlgItem(kItems));
    // ItemCount is 0 without a header, so the list then stays empty and OK can only show the
    // error.
    for (int i = 0; i < ItemCount(); ++i) list->AddString(m_pHeader->GetValue(i));
    TickAll(1);
    static_cast<CComboBox*>(GetDlgItem(kMode))->SetCurSel(m_nMode);
    return TRUE;
}

void CDuplicateDlg::TickAll(int check) {
    auto* list = static_cast<CCheckListBox*>(GetDlgItem(kItems));
    for (int i = 0; i < list->GetCount(); ++i) list->SetCheck(i, check);
}

void CDuplicateDlg::OnOK() {
    auto* list = static_cast<CCheckListBox*>(GetDlgItem(kItems));
    CUIntArray items;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (list->GetCheck(i)) items.Add(static_cast<UINT>(i));
    }
    if (items.IsEmpty()) {
        AfxMessageBox(SJ("エラー：チェックする項目が一つは必要です"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // m_Items is written only after the check passed, so a refused OK leaves it as it was.
    m_Items.Copy(items);
    const int mode = static_cast<CComboBox*>(GetDlgItem(kMode))->GetCurSel();
    // Any line but 1 stores 0, including -1 when the combo has no selection.
    m_nMode = mode == 1 ? 1 : 0;
    EndDialog(IDOK);
}
