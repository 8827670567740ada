/*
 * Binds the two quote-state radio buttons to m_nChoice and centres the dialog.
 */
#include "FormDlg.h"

#include "DataExchange.h"

IMPLEMENT_DYNAMIC(CFormDlg, CDialog)

BOOL CFormDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CFormDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, kNoQuotes, m_nChoice);
}
