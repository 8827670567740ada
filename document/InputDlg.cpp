/*
 * Shows the prompt and exchanges the typed text with m_strText.
 */
#include "InputDlg.h"

IMPLEMENT_DYNAMIC(CInputDlg, CDialog)

BOOL CInputDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    // Set directly rather than by data exchange, so the prompt is never read back.
    SetDlgItemText(105, m_strPrompt);
    return TRUE;
}

void CInputDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 104, m_strText);
}
