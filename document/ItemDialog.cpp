#include "ItemDialog.h"

#include "Codec932.h"
#include "ListBox.h"

IMPLEMENT_DYNAMIC(CItemDialog, CDialog)

BEGIN_MESSAGE_MAP(CItemDialog, CDialog)
ON_LBN_DBLCLK(110, OnOK)
END_MESSAGE_MAP()

BOOL CItemDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* list = static_cast<CListBox*>(GetDlgItem(110));
    int select = m_nIndex;
    if (m_bOfferNone) {
        list->AddString(SJ("選択無し"));
        ++select;
    }
    for (int i = 0; i < ItemCount(); ++i) list->AddString(m_pHeader->GetValue(i));
    list->SetCurSel(select);
    return TRUE;
}

void CItemDialog::OnOK() {
    const int line = static_cast<CListBox*>(GetDlgItem(110))->GetCurSel();
    // No line chosen reads as "none" rather than as an index before the first item.
    m_nIndex = line < 0 ? -1 : line - (m_bOfferNone ? 1 : 0);
    EndDialog(IDOK);
}
