/*
 * The translation dialog fills both combos with the header's item names, then exchanges the two
 * indices and the comma check box through DDX.
 */
#include "TranslationDlg.h"

#include "ComboBox.h"
#include "DataExchange.h"
#include "ItemCard.h"

IMPLEMENT_DYNAMIC(CTranslationDlg, CDialog)

BOOL CTranslationDlg::OnInitDialog() {
    // The combos are filled before CDialog::OnInitDialog, because its data exchange selects
    // m_nSource and m_nTarget by index and needs the lines in place.
    for (int id : {kSource, kTarget}) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
        const int count = m_pHeader ? m_pHeader->GetCount() : 0;
        for (int i = 0; i < count; ++i) combo->AddString(m_pHeader->GetValue(i));
    }
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CTranslationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kSource, m_nSource);
    DDX_CBIndex(pDX, kTarget, m_nTarget);
    DDX_Check(pDX, kByComma, m_bByComma);
}
