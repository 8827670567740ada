/*
 * Edits the HTML export's file settings. The constructor copies them from the settings object into
 * the page's fields, makes an output name from the card file's path when none is set, and reads
 * the preview flag from the profile. DoDataExchange moves the fields to and from the controls.
 * OnOK writes them back, first turning a bare output name into a full path. The three browse
 * buttons share Browse, which puts the chosen path in the matching edit.
 */
#include "HtmlFilePage.h"

#include "Codec932.h"
#include "DataExchange.h"
#include "FileDialogEx.h"
#include "FolderChooser.h"
#include "ProfileStore.h"
#include "QueltDocHost.h"
#include "QueltProperty.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CHtmlFilePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CHtmlFilePage, CPropertyPage)
ON_BN_CLICKED(154, OnBrowseFile)
ON_BN_CLICKED(155, OnBrowseListTemplate)
ON_BN_CLICKED(156, OnBrowseCardTemplate)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CHtmlFilePage::CHtmlFilePage(CQueltProperty* settings, const CString& docPath)
    : CPropertyPage(1553), m_pSettings(settings) {
    m_strFile = settings->m_htmlFileName;
    if (m_strFile.IsEmpty() && !docPath.IsEmpty()) {
        // The card file's name with the extension "html".
        const int sep = docPath.ReverseFind('/');
        const int dot = docPath.ReverseFind('.');
        // Only a dot after the last '/' starts an extension: '/data/cards.qlt' becomes
        // '/data/cards.html', while '/data.d/cards' gains '.html' after the whole path.
        m_strFile = (dot > sep ? docPath.Left(dot) : docPath) + ".html";
    }
    m_strTitle = settings->m_htmlTitleStr;
    m_strText = settings->m_htmlText;
    m_strReturn = settings->m_htmlReturn;
    m_strListTemplate = settings->m_htmlListTemplate;
    m_strCardTemplate = settings->m_htmlCardTemplate;
    // Preview is kept in the profile, not in the file's settings, and is on (1) until first
    // stored.
    m_bPreview = static_cast<int>(GetProfileStore().GetProfileInt("HtmlOut", "Preview", 1));
}

void CHtmlFilePage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, 276, m_strFile);
    DDX_Text(pDX, 188, m_strTitle);
    DDX_Text(pDX, 187, m_strText);
    DDX_Text(pDX, 190, m_strReturn);
    DDX_Check(pDX, 180, m_bPreview);
    DDX_Text(pDX, 277, m_strListTemplate);
    DDX_Text(pDX, 278, m_strCardTemplate);
}

void CHtmlFilePage::OnOK() {
    // With no window the page was never created, so its fields were never exchanged and nothing is
    // stored.
    if (!m_hWnd) return;
    if (!m_strFile.IsEmpty() && m_strFile.Find('/') < 0) {
        // A bare name: ask once for its folder; a cancelled question keeps the name.
        CFolderChooser chooser;
        chooser.m_strTitle = SJ("出力フォルダを指定");
        if (chooser.DoModal() == 1) {
            CString folder = chooser.m_strPath;
            // Adds the separator, so the folder 'a' and the name 'x.html' join as 'a/x.html'.
            if (folder.IsEmpty() || folder.Right(1) != "/") folder += "/";
            m_strFile = folder + m_strFile;
            // Keeps the edit in step with m_strFile, so the control also shows the full path.
            SetDlgItemText(276, m_strFile);
        }
    }
    m_pSettings->m_htmlFileName = m_strFile;
    m_pSettings->m_htmlTitleStr = m_strTitle;
    m_pSettings->m_htmlText = m_strText;
    m_pSettings->m_htmlReturn = m_strReturn;
    m_pSettings->m_htmlListTemplate = m_strListTemplate;
    m_pSettings->m_htmlCardTemplate = m_strCardTemplate;
    // Only the preview flag goes to the profile; every other field goes to the file's settings.
    GetProfileStore().WriteProfileInt("HtmlOut", "Preview", m_bPreview);
}

void CHtmlFilePage::Browse(int editId, BOOL open, LPCTSTR fileName, LPCTSTR filter, const char* titleUtf8) {
    // Only a save dialog asks before overwriting; an open dialog just hides the read-only box.
    const DWORD flags = open ? OFN_HIDEREADONLY : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    CFileDialogEx dlg(open, "html", fileName, flags, filter, this);
    const CString title = CStringFromUtf8(titleUtf8);
    // lpstrTitle points into title, which stays alive through DoModal below.
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() == IDOK) SetDlgItemText(editId, dlg.GetPathName());
}

void CHtmlFilePage::OnBrowseFile() {
    Browse(276, FALSE, "", SJ("HTMLﾌｧｲﾙ(*.htm*) |*.htm*||"), "検索HTMLファイル名");
}

void CHtmlFilePage::OnBrowseListTemplate() {
    Browse(277, TRUE, "*.html", SJ("HTMLﾌｧｲﾙ(*.htm*) |*.htm*|全てのﾌｧｲﾙ(*.*) |*.*||"),
           "一覧表HTMLテンプレートファイル名");
}

void CHtmlFilePage::OnBrowseCardTemplate() {
    Browse(278, TRUE, "*.html", SJ("HTMLﾌｧｲﾙ(*.htm*) |*.htm*|全てのﾌｧｲﾙ(*.*) |*.*||"),
           "カードHTMLテンプレートファイル名");
}

void CHtmlFilePage::OnHelp() { GetQueltDocHost().ShowHelpTopic(HelpTopic::HtmlFile); }
