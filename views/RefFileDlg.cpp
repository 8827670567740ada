/*
 * Lets the user pick one of the header's file-reference choice items, then one item of the card
 * data that choice refers to. m_choiceItems holds the header index of each entry in the first
 * list, and every lookup maps that list's selection through it. Changing the choice refills the
 * item list and the preview, and OnOK copies both selections back into m_nChoiceItem and
 * m_strItemName.
 */
#include "RefFileDlg.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "HostServices.h"
#include "ItemPropSheet.h"
#include "QueltData.h"

IMPLEMENT_DYNAMIC(CRefFileDlg, CDialog)

BEGIN_MESSAGE_MAP(CRefFileDlg, CDialog)
ON_CBN_SELCHANGE(279, OnChoiceChange)
ON_CBN_SELCHANGE(277, OnItemChange)
ON_BN_CLICKED(269, OnHelp)
END_MESSAGE_MAP()

BOOL CRefFileDlg::OnInitDialog() {
    m_preview.SubclassDlgItem(278, this);
    CDialog::OnInitDialog();
    auto* choices = static_cast<CComboBox*>(GetDlgItem(279));
    choices->ResetContent();
    m_choiceItems.clear();
    int select = 0;
    // select is the list position of m_nChoiceItem, or 0 when that item is not listed: with
    // reference choices at items 1, 4 and 6 and m_nChoiceItem 4, select is 1.
    for (int i = 0; m_pHeader && i < m_pHeader->GetCount(); ++i) {
        if (!m_pHeader->GetItemProperty(i).IsFileReferenceChoice()) continue;
        if (i == m_nChoiceItem) select = static_cast<int>(m_choiceItems.size());
        choices->AddString(m_pHeader->GetValue(i));
        m_choiceItems.push_back(i);
    }
    // With no such item the dialog ends as cancelled inside its own initialisation.
    if (m_choiceItems.empty()) {
        AfxMessageBox(SJ("他ファイルを参照している選択肢項目がありません。まず他ファイルを参照している選択肢項目を作成してください。"));
        EndDialog(IDCANCEL);
        return TRUE;
    }
    choices->SetCurSel(select);
    FillItems(m_strItemName);
    return TRUE;
}

CQueltData* CRefFileDlg::ChosenData() {
    const int sel = static_cast<CComboBox*>(GetDlgItem(279))->GetCurSel();
    if (!m_pHeader || sel < 0 || sel >= static_cast<int>(m_choiceItems.size())) return nullptr;
    return m_pHeader->GetItemProperty(m_choiceItems[static_cast<size_t>(sel)]).GetReferencedData();
}

// Shows the chosen item's reference path, lists the referenced data's item names and selects the
// one named select.
void CRefFileDlg::FillItems(const CString& select) {
    auto* items = static_cast<CComboBox*>(GetDlgItem(277));
    items->ResetContent();
    const int sel = static_cast<CComboBox*>(GetDlgItem(279))->GetCurSel();
    CString path;
    if (m_pHeader && sel >= 0 && sel < static_cast<int>(m_choiceItems.size()))
        path = m_pHeader->GetItemProperty(m_choiceItems[static_cast<size_t>(sel)]).GetReferenceFilePath();
    SetDlgItemText(276, path);
    CQueltData* data = ChosenData();
    for (int i = 0; data && i < data->GetItemCount(); ++i) items->AddString(data->m_header.GetValue(i));
    items->SetCurSel(data ? data->m_header.FindValue(select) : -1);
    FillPreview();
}

void CRefFileDlg::FillPreview() {
    m_preview.ShowValues(ChosenData(), static_cast<CComboBox*>(GetDlgItem(277))->GetCurSel());
}

// The name given on entry is reselected, since m_strItemName changes only in OnOK.
void CRefFileDlg::OnChoiceChange() { FillItems(m_strItemName); }

void CRefFileDlg::OnItemChange() { FillPreview(); }

void CRefFileDlg::OnHelp() { CItemPropSheet::ShowHelp(kHelpTopic); }

void CRefFileDlg::OnOK() {
    const int choice = static_cast<CComboBox*>(GetDlgItem(279))->GetCurSel();
    if (choice >= 0 && choice < static_cast<int>(m_choiceItems.size()))
        m_nChoiceItem = m_choiceItems[static_cast<size_t>(choice)];
    auto* items = static_cast<CComboBox*>(GetDlgItem(277));
    const int item = items->GetCurSel();
    // With no item selected the previous name is kept.
    if (item >= 0) items->GetLBText(item, m_strItemName);
    CDialog::OnOK();
}
