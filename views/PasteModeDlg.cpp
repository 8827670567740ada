/*
 * Fills drop-down 320 with the three mode texts before the base OnInitDialog runs. The base's data
 * exchange can then select entry m_nMode, and DDX_CBIndex writes the chosen index back to m_nMode
 * on OK.
 */
#include "PasteModeDlg.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "DataExchange.h"

IMPLEMENT_DYNAMIC(CPasteModeDlg, CDialog)

BOOL CPasteModeDlg::OnInitDialog() {
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(320))) {
        list->ResetContent();
        list->AddString(SJ("TABがある場合に選択する"));
        list->AddString(SJ("常にカンマ区切り"));
        list->AddString(SJ("常にTAB区切り"));
    }
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CPasteModeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, 320, m_nMode);
}
