#include "DateNormalizeDlg.h"

#include "ComboBox.h"
#include "ItemCard.h"

IMPLEMENT_DYNAMIC(CDateNormalizeDlg, CDialog)

BOOL CDateNormalizeDlg::OnInitDialog() {
    auto* items = static_cast<CComboBox*>(GetDlgItem(kItemCombo));
    if (m_pHeader)
        for (int i = 0; i < m_pHeader->GetCount(); ++i) items->AddString(m_pHeader->GetValue(i));
    // The data exchange selects the caller's item in the list just filled.
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CDateNormalizeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kItemCombo, m_nItem);
    DDX_CBIndex(pDX, kFormCombo, m_nForm);
}
