/*
 * Edits one title and command line. The reference buttons write into the command edit directly;
 * OnOK reads both edits back through DoDataExchange and checks them before closing.
 */
#include "MenuEditDlg.h"

#include "Codec932.h"
#include "DataExchange.h"
#include "FileDialogEx.h"
#include "HostServices.h"
#include "ItemDialog.h"
#include "QueltData.h"

IMPLEMENT_DYNAMIC(CMenuEditDlg, CDialog)

BEGIN_MESSAGE_MAP(CMenuEditDlg, CDialog)
ON_BN_CLICKED(CMenuEditDlg::kFile, OnFile)
ON_BN_CLICKED(CMenuEditDlg::kItem, OnItem)
ON_BN_CLICKED(CMenuEditDlg::kCurrent, OnCurrentItem)
END_MESSAGE_MAP()

BOOL CMenuEditDlg::OnInitDialog() {
    // The edits are subclassed before the base OnInitDialog, whose data exchange then fills them
    // with m_strTitle and m_strCommand.
    m_titleEdit.SubclassDlgItem(kTitle, this);
    m_commandEdit.SubclassDlgItem(kCommand, this);
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CMenuEditDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTitle, m_strTitle);
    DDX_Text(pDX, kCommand, m_strCommand);
}

void CMenuEditDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_strTitle.IsEmpty()) {
        AfxMessageBox(SJ("タイトルがありません"), MB_OK);
        return;
    }
    if (m_strCommand.IsEmpty()) {
        AfxMessageBox(SJ("コマンドがありません"), MB_OK);
        return;
    }
    EndDialog(IDOK);
}

void CMenuEditDlg::OnFile() {
    // Programs on Linux carry no extension: every file is offered.
    CFileDialogEx dlg(TRUE, nullptr, "*", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, SJ("全てのﾌｧｲﾙ(*) |*||"), this);
    // title must outlive DoModal, as m_ofn.lpstrTitle only holds a pointer to its text.
    const CString title = SJ("外部ﾌﾟﾛｸﾞﾗﾑの参照");
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    CString path = dlg.GetPathName();
    // A path with a blank is wrapped in double quotes, so it stays one word of the command line.
    if (path.Find(' ') >= 0) path = "\"" + path + "\"";
    m_commandEdit.ReplaceSel(path, TRUE);
}

void CMenuEditDlg::AppendReference(const CString& reference) {
    CString command;
    m_commandEdit.GetWindowText(command);
    // One blank goes before the reference unless the text already ends in one. "prog" becomes
    // "prog %[]", and an empty edit becomes " %[]".
    if (command.IsEmpty() || command[command.GetLength() - 1] != ' ') command += " ";
    command += reference;
    m_commandEdit.SetWindowText(command);
}

void CMenuEditDlg::OnItem() {
    if (!m_pData) return;
    CItemDialog dlg(this);
    dlg.m_pHeader = &m_pData->m_header;
    if (dlg.DoModal() != IDOK) return;
    // Nothing chosen appends nothing.
    if (dlg.m_nIndex < 0 || dlg.m_nIndex >= m_pData->GetItemCount()) return;
    AppendReference(CString("%[") + m_pData->m_header.GetValue(dlg.m_nIndex) + "]");
}

void CMenuEditDlg::OnCurrentItem() { AppendReference("%[]"); }
