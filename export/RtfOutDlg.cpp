/*
 * Moves the output path and the open-after check between the dialog's controls and its members;
 * Browse writes only the path control, so the members change at the next exchange, on OK.
 */
#include "RtfOutDlg.h"

#include "Codec932.h"
#include "DataExchange.h"
#include "ExportCommands.h"
#include "HostServices.h"

IMPLEMENT_DYNAMIC(CRtfOutDlg, CDialog)

BEGIN_MESSAGE_MAP(CRtfOutDlg, CDialog)
ON_BN_CLICKED(CRtfOutDlg::kBrowse, OnBrowse)
END_MESSAGE_MAP()

BOOL CRtfOutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CRtfOutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFile, m_strFile);
    DDX_Check(pDX, kOpenAfter, m_bOpenAfter);
}

void CRtfOutDlg::OnOK() {
    // UpdateData(TRUE) copies the controls into the members first; if it fails, the dialog stays
    // open.
    if (!UpdateData(TRUE)) return;
    if (m_strFile.IsEmpty()) {
        AfxMessageBox(SJ("出力RTFファイル名を指定してください"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

void CRtfOutDlg::OnBrowse() {
    const CString path = CExportCommands::AskSaveFile("rtf", "*.rtf", "rtfﾌｧｲﾙ(*.rtf) |*.rtf| 全てのﾌｧｲﾙ(*.*) |*.*||",
                                                      "出力RTFファイル名", this);
    // A cancelled prompt gives an empty path and leaves the typed one.
    if (!path.IsEmpty()) SetDlgItemText(kFile, path);
}
