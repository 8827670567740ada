/*
 * Exchanges the version, date and notice texts with the dialog's fields, and centres it on
 * opening.
 */
#include "VerupDlg.h"

IMPLEMENT_DYNAMIC(CVerupDlg, CDialog)

void CVerupDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 223, m_strVersion);
    DDX_Text(pDX, 139, m_strDate);
    DDX_Text(pDX, 140, m_strMessage);
}

BOOL CVerupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}
