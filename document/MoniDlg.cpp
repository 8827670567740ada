#include "MoniDlg.h"

#include "DataExchange.h"
#include "ItemCard.h"
#include "ListBox.h"

IMPLEMENT_DYNAMIC(CMoniDlg, CDialog)

BOOL CMoniDlg::OnInitDialog() {
    auto* items = static_cast<CListBox*>(GetDlgItem(kItemList));
    if (m_pHeader)
        for (int i = 0; i < m_pHeader->GetCount(); ++i) items->AddString(m_pHeader->GetValue(i));
    // The data exchange selects the caller's item in the list just filled.
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CMoniDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_LBIndex(pDX, kItemList, m_nItem);
    DDX_Text(pDX, kText, m_strText);
}
