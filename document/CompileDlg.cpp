/*
 * Collects the choices of an aggregation. The item names fill both the key list and the checkable
 * value list. OK reads them into a CAggregation, checks them and stores the result in
 * m_aggregation. The ratio box starts from the profile's System\CompilePer and is written back to
 * it, while the averages box always starts unchecked.
 */
#include "CompileDlg.h"

#include "CheckListBox.h"
#include "Codec932.h"
#include "FoldedKeyIndex.h"
#include "HostServices.h"
#include "ItemCard.h"
#include "ListBox.h"
#include "ProfileStore.h"

IMPLEMENT_DYNAMIC(CCompileDlg, CDialog)

BOOL CCompileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* keys = static_cast<CListBox*>(GetDlgItem(kKeyList));
    auto* values = static_cast<CCheckListBox*>(GetDlgItem(kValueList));
    for (int i = 0; i < m_header.GetCount(); ++i) {
        keys->AddString(m_header.GetValue(i));
        values->AddString(m_header.GetValue(i));
    }
    // With m_nCurrentItem at -1 the key list has no selection, so OK refuses until one is picked.
    keys->SetCurSel(m_nCurrentItem);
    CheckDlgButton(kRatios, GetProfileStore().GetProfileInt("System", "CompilePer", 1) ? 1 : 0);
    CheckDlgButton(kAverages, 0);
    return TRUE;
}

void CCompileDlg::OnOK() {
    const int key = static_cast<CListBox*>(GetDlgItem(kKeyList))->GetCurSel();
    if (key < 0) {
        AfxMessageBox(SJ("キー項目が選択されていません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CAggregation choice;
    choice.m_keyItem = key;
    auto* values = static_cast<CCheckListBox*>(GetDlgItem(kValueList));
    for (int i = 0; i < values->GetCount(); ++i)
        if (values->GetCheck(i)) choice.m_valueItems.push_back(i);
    CString length;
    GetDlgItemText(kKeyLength, length);
    choice.m_keyLength = CFoldedKeyIndex::ReadKeyLength(length);
    choice.m_ratios = IsDlgButtonChecked(kRatios) != 0;
    choice.m_averages = IsDlgButtonChecked(kAverages) != 0;
    // A card file holds at most 300 items, so the result can have no more columns.
    if (choice.ResultItemCount() > CAggregation::kMaxItems) {
        CString text;
        text.Format(SJ("項目数が%dを越えました。これ以上はQUELTでは扱えません。"), CAggregation::kMaxItems);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    GetProfileStore().WriteProfileInt("System", "CompilePer", choice.m_ratios ? 1 : 0);
    // m_aggregation is written only after every check passes, so a refused OK leaves it as it was.
    m_aggregation = choice;
    EndDialog(IDOK);
}
