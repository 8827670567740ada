/*
 * Moves the editor path, the plug-in switch and the plug-in folder between controls and members.
 * It enables the folder controls from the switch, and lets file and folder choosers fill the text
 * fields.
 */
#include "SetShellPage.h"

#include "Codec932.h"
#include "FileDialogEx.h"
#include "FileSystem.h"
#include "FolderChooser.h"
#include "QueltApp.h"

IMPLEMENT_DYNAMIC(CSetShellPage, CDependentFieldsPage)

BEGIN_MESSAGE_MAP(CSetShellPage, CDependentFieldsPage)
ON_BN_CLICKED(179, OnPluginCheck)
ON_BN_CLICKED(135, OnChooseEditor)
ON_BN_CLICKED(136, OnChooseFolder)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

void CSetShellPage::DoDataExchange(CDataExchange* pDX) {
    CDependentFieldsPage::DoDataExchange(pDX);
    DDX_Text(pDX, 133, m_strEditor);
    DDX_Check(pDX, 179, m_nUseSusiePlugin);
    DDX_Text(pDX, 134, m_strSusiePlugin);
}

void CSetShellPage::FollowChoice() {
    // The check box is read from the control, not the member, so a click not yet saved already
    // takes effect.
    const BOOL on = IsDlgButtonChecked(179) != 0;
    for (int id : {134, 136})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void CSetShellPage::OnChooseEditor() {
    CString editor;
    GetDlgItemText(133, editor);
    editor.Trim();
    // Only a slash past position 0 yields a folder: "/opt/ed/bin/ed" gives "/opt/ed/bin", but
    // "/ed" or a bare name gives nothing and falls back to /usr/bin.
    const int slash = editor.ReverseFind('/');
    CString folder = slash > 0 ? editor.Left(slash) : CString();
    if (folder.IsEmpty() || !PathIsDirectory(folder)) folder = "/usr/bin";
    CFileDialogEx dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                      SJ("全てのﾌｧｲﾙ(*)|*||"), this);
    const CString title = SJ("エディタの設定");
    // The dialog keeps only pointers to the title and folder texts, so both locals must live until
    // DoModal returns.
    dlg.m_ofn.lpstrTitle = title;
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    SetDlgItemText(133, dlg.GetPathName());
}

void CSetShellPage::OnChooseFolder() {
    CFolderChooser chooser;
    chooser.m_strTitle = SJ("プラグインフォルダ");
    GetDlgItemText(134, chooser.m_strPath);
    // The current field text seeds the chooser; only an IDOK result (1) writes the choice back.
    if (chooser.DoModal() == 1) SetDlgItemText(134, chooser.m_strPath);
}

void CSetShellPage::OnHelp() {
    if (CQueltApp* app = QueltApp()) app->ShowHelpTopic(HelpTopic::Options);
}
