// CQueltApp: help, the colour chooser, the about box.
#include "AboutDlg.h"
#include "ColorDialog.h"
#include "QueltApp.h"

void CQueltApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    // The class library's context help and index setting lead nowhere in this program.
    if (nCmd == HELP_CONTEXT || nCmd == HELP_SETINDEX) return;
    CWinApp::WinHelp(dwData, nCmd);
}

void CQueltApp::ShowHelpTopic(HelpTopic topic) {
    CWinApp::WinHelp(static_cast<DWORD_PTR>(topic), HELP_CONTEXT);
}

CString CQueltApp::PickColorHex(const CString& current) {
    CColorDialog dialog(RGB(0, 0, 0), 0, m_pMainWnd);
    if (dialog.DoModal() != IDOK) return current;
    const COLORREF c = dialog.GetColor();
    CString hex;
    hex.Format("%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return hex;
}

void CQueltApp::OnAppAbout() {
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}
