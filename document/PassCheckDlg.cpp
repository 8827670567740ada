/*
 * Shows the caller's prompt and exchanges the typed password with edit 377.
 */
#include "PassCheckDlg.h"

IMPLEMENT_DYNAMIC(CPassCheckDlg, CDialog)

BOOL CPassCheckDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    SetDlgItemText(315, m_strPrompt);
    return TRUE;
}

void CPassCheckDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 377, m_strPassword);
}
