/*
 * Asks for a card number: spin control 261 is bounded by m_nMax and drives edit field 260, and OK
 * accepts only a number from 1 to m_nMax.
 */
#include "CardNoDlg.h"

#include "Codec932.h"
#include "HostServices.h"
#include "SpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CCardNoDlg, CDialog)

BOOL CCardNoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(261))) {
        spin->SetRange32(1, m_nMax);
        spin->SetBuddy(GetDlgItem(260));
    }
    return TRUE;
}

void CCardNoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 260, m_nNumber);
}

void CCardNoDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // A negative maximum counts as 0, so every number is refused; with m_nMax 5, only 1 to 5 pass.
    if (m_nNumber == 0 || m_nNumber > static_cast<UINT>(m_nMax < 0 ? 0 : m_nMax)) {
        AfxMessageBox(SJ("有効な値を入れてください"), MB_OK);
        return;
    }
    EndDialog(IDOK);
}
