/*
 * Exchanges the search CGI's four file names with their edit boxes and lets three of them be
 * picked in a file dialog. Each browse handler passes Browse the field, the dialog kind, the
 * default extension and name, the filter and a UTF-8 title.
 */
#include "CgiFilePage.h"

#include "Codec932.h"
#include "DataExchange.h"
#include "FileDialogEx.h"
#include "QueltDocHost.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CCgiFilePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CCgiFilePage, CPropertyPage)
ON_BN_CLICKED(CCgiFilePage::kBrowseHtml, OnBrowseHtml)
ON_BN_CLICKED(CCgiFilePage::kBrowseCgi, OnBrowseCgi)
ON_BN_CLICKED(CCgiFilePage::kBrowseTemplate, OnBrowseTemplate)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

void CCgiFilePage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kHtmlFile, m_strHtmlFile);
    DDX_Text(pDX, kCgiFile, m_strCgiFile);
    DDX_Text(pDX, kCsvFile, m_strCsvFile);
    DDX_Text(pDX, kTemplate, m_strTemplate);
}

void CCgiFilePage::Browse(CString& field, BOOL open, LPCTSTR ext, LPCTSTR name, LPCTSTR filter, const char* titleUtf8) {
    // The controls are read first so that text typed in the other boxes survives the
    // UpdateData(FALSE) that shows the chosen path.
    UpdateData(TRUE);
    // A save dialog (open FALSE) also asks before overwriting; OFN_NOCHANGEDIR keeps the process's
    // current folder as it was.
    const DWORD flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | (open ? 0 : OFN_OVERWRITEPROMPT);
    CFileDialogEx dlg(open, ext, name, flags, filter, this);
    // The title is held in a local that outlives DoModal, because lpstrTitle only points at its
    // buffer.
    const CString title = CStringFromUtf8(titleUtf8);
    dlg.m_ofn.lpstrTitle = title;
    // On cancel the field and the controls stay as they were.
    if (dlg.DoModal() != IDOK) return;
    field = dlg.GetPathName();
    UpdateData(FALSE);
}

void CCgiFilePage::OnBrowseHtml() {
    Browse(m_strHtmlFile, FALSE, "html", "search.html", SJ("HTMLﾌｧｲﾙ(*.htm*) |*.htm*||"), "検索HTMLファイル名");
}

void CCgiFilePage::OnBrowseCgi() {
    Browse(m_strCgiFile, FALSE, "cgi", "search.cgi", SJ("CGIﾌｧｲﾙ(*.cgi) |*.cgi|Perlﾌｧｲﾙ(*.pl) |*.pl||"),
           "検索CGIファイル名");
}

void CCgiFilePage::OnBrowseTemplate() {
    // The template is read, not written, so this is the one open dialog of the three.
    Browse(m_strTemplate, TRUE, "html", "search.html", SJ("HTMLﾌｧｲﾙ(*.htm*) |*.htm*||"), "HTMLテンプレートファイル名");
}

void CCgiFilePage::OnHelp() { GetQueltDocHost().ShowHelpTopic(HelpTopic::CgiFile); }
