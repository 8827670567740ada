/*
 * Asks for a new setting's form and name; OK closes the dialog only after the fields validate and
 * the name is not empty.
 */
#include "PrintFrmAddDlg.h"

#include "Codec932.h"
#include "HostServices.h"

IMPLEMENT_DYNAMIC(CPrintFrmAddDlg, CDialog)

void CPrintFrmAddDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kForm, m_nForm);
    DDX_Text(pDX, kName, m_strName);
}

void CPrintFrmAddDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_strName.IsEmpty()) {
        AfxMessageBox(SJ("設定名を入力してください"));
        return;
    }
    EndDialog(IDOK);
}
