/*
 * Each answer button stores its index in m_nResult and ends the dialog with IDOK.
 */
#include "ThreeDlg.h"

IMPLEMENT_DYNAMIC(CThreeDlg, CDialog)

BEGIN_MESSAGE_MAP(CThreeDlg, CDialog)
ON_BN_CLICKED(358, OnSecond)
END_MESSAGE_MAP()

BOOL CThreeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    SetWindowText(m_strTitle);
    SetDlgItemText(315, m_strMessage);
    SetDlgItemText(IDOK, m_strButton1);
    SetDlgItemText(358, m_strButton2);
    return TRUE;
}

void CThreeDlg::OnOK() {
    // The first button (IDOK) answers 0.
    m_nResult = 0;
    EndDialog(IDOK);
}

void CThreeDlg::OnSecond() {
    // The second button answers 1, with the same IDOK result.
    m_nResult = 1;
    EndDialog(IDOK);
}
