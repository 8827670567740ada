/*
 * Exchanges the four format fields with controls 1000 to 1003. At OK it refuses an empty name or
 * separator and moves focus to that field.
 */
#include "FileCustomDlg.h"

#include "Codec932.h"
#include "HostServices.h"

IMPLEMENT_DYNAMIC(CFileCustomDlg, CDialog)

BOOL CFileCustomDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CFileCustomDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1000, m_strName);
    DDX_Text(pDX, 1001, m_strSeparator);
    DDX_Text(pDX, 1002, m_strEnter);
    DDX_Text(pDX, 1003, m_strExt);
}

void CFileCustomDlg::OnOK() {
    // A failed exchange keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    if (m_strName.IsEmpty()) {
        AfxMessageBox(SJ("形式名を入力してください"), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(1000));
        return;
    }
    if (m_strSeparator.IsEmpty()) {
        AfxMessageBox(SJ("区切り文字を入力してください"), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(1001));
        return;
    }
    // The '*' is set in the member after the exchange, so only the caller sees it.
    if (m_strExt.IsEmpty()) m_strExt = "*";
    EndDialog(IDOK);
}
