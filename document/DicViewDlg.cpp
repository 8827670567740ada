/*
 * Shows a word and its dictionary reply. Data exchange fills both edits from the two strings at
 * opening.
 */
#include "DicViewDlg.h"

#include "DataExchange.h"

IMPLEMENT_DYNAMIC(CDicViewDlg, CDialog)

BOOL CDicViewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CDicViewDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kWord, m_strWord);
    DDX_Text(pDX, kReply, m_strReply);
}
