/*
 * Moves the title and file id between the dialog's controls and its members; the reset handler
 * reads the controls first, so an edited title survives when the id is cleared.
 */
#include "NetUploadDlg.h"

#include "DataExchange.h"

IMPLEMENT_DYNAMIC(CNetUploadDlg, CDialog)

BEGIN_MESSAGE_MAP(CNetUploadDlg, CDialog)
ON_BN_CLICKED(259, OnReset)
END_MESSAGE_MAP()

BOOL CNetUploadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CNetUploadDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 188, m_strTitle);
    DDX_Text(pDX, 106, m_strFileId);
}

void CNetUploadDlg::OnReset() {
    // When reading the controls fails validation, nothing is cleared.
    if (!UpdateData(TRUE)) return;
    m_strFileId.Empty();
    UpdateData(FALSE);
}
