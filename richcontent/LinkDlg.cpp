/*
 * Runs the link tag dialog: data exchange moves the link, anchor and target combo texts in and out
 * of m_fields after CLASS and STYLE. Each button first reads the controls into m_fields, then
 * changes the link, then writes the fields back, so typing in the other fields is kept.
 * LinkBrowseFilter picks the browse dialog's starting filter from the current link.
 */
#include "DesktopShow.h"
#include "LinkDlg.h"

#include <cstdlib>

#include "Codec932.h"
#include "FileDialogEx.h"
#include "Paths.h"
#include "PathUtil.h"
#include "Process.h"
#include "TagDialogIds.h"
#include "StyleEditorLink.h"
#include "UrlShortcut.h"

BEGIN_MESSAGE_MAP(CLinkDlg, CTagBaseStyleDlg)
ON_BN_CLICKED(tagdlg::kFavorites, OnFavorites)
ON_BN_CLICKED(tagdlg::kBrowse, OnBrowse)
ON_BN_CLICKED(tagdlg::kOpen, OnOpen)
END_MESSAGE_MAP()

CLinkDlg::CLinkDlg() : CRecordTagDlg(tagdlg::kLinkDlg, HelpTopic::TagLink) {}

void CLinkDlg::DoDataExchange(CDataExchange* pDX) {
    CTagBaseStyleDlg::DoDataExchange(pDX);
    ExchangeComboText(pDX, tagdlg::kLink, m_fields.link);
    ExchangeComboText(pDX, tagdlg::kAnchor, m_fields.anchor);
    ExchangeComboText(pDX, tagdlg::kTarget, m_fields.target);
}

void CLinkDlg::OnFavorites() {
    UpdateData(TRUE);
    CFileDialogEx dlg(TRUE, "url", "*.url", OFN_HIDEREADONLY,
                      SJ("URLﾌｧｲﾙ(*.url) |*.url|全てのﾌｧｲﾙ(*.*) |*.*||"), this);
    const CString title = SJ("お気に入り");
    dlg.m_ofn.lpstrTitle = title;
    // Linux has no favourites folder: the dialog starts in the home folder.
    CString home;
    if (const char* h = std::getenv("HOME")) FromFsPath(h, home);
    if (!home.IsEmpty()) dlg.m_ofn.lpstrInitialDir = home;
    if (dlg.DoModal() != IDOK) return;
    const CString chosen = dlg.GetPathName();
    // The dot counts only after the last slash, so a dot in a folder name gives no extension:
    // "/a.b/page" has none, and "/a/site.URL" has URL.
    const int dot = chosen.ReverseFind('.');
    const int slash = chosen.ReverseFind('/');
    const CString extension = dot > slash ? chosen.Mid(dot + 1) : CString();
    if (extension.CompareNoCase("URL") != 0) {
        m_fields.link = chosen;
    } else {
        CString url;
        // When the shortcut cannot be read, the link keeps its old value.
        if (ReadUrlShortcutFile(chosen, url)) m_fields.link = url;
    }
    UpdateData(FALSE);
}

// The returned index follows the order of OnBrowse's filter list (1 HTML, 2 images, 3 downloads, 4
// documents), so the all-files entry is never chosen. For example, "pics/a.JPG" lowercases to
// "jpg" and gives 2, while a link with no dot gives 1.
int LinkBrowseFilter(const CString& link, CString& pattern) {
    const int dot = link.ReverseFind('.');
    CString extension = dot >= 0 ? link.Mid(dot + 1) : CString();
    extension.MakeLower();
    if (extension == "gif" || extension == "jpg" || extension == "jpeg" || extension == "png") {
        pattern = "*.GIF;*.JPG;*.JPEG;*.PNG";
        return 2;
    }
    if (extension == "exe" || extension == "lzh" || extension == "zip") {
        pattern = "*.exe;*.lzh;*.zip";
        return 3;
    }
    if (extension == "txt" || extension == "pdf") {
        pattern = "*.txt;*.pdf";
        return 4;
    }
    pattern = "*.htm*";
    return 1;
}

void CLinkDlg::OnBrowse() {
    UpdateData(TRUE);
    CString pattern;
    const int filter = LinkBrowseFilter(m_fields.link, pattern);
    CFileDialogEx dlg(TRUE, "htm", pattern, OFN_HIDEREADONLY,
                      SJ("HTMLﾌｧｲﾙ(*.htm*) |*.htm*|画像ﾌｧｲﾙ(*.GIF;*.JPG;*.PNG) |*.GIF;*.JPG;*.JPEG;*.PNG|"
                         "ﾀﾞｳﾝﾛｰﾄﾞﾌｧｲﾙ(*.exe;*.lzh;*.zip) |*.exe;*.lzh;*.zip|"
                         "ﾄﾞｷｭﾒﾝﾄﾌｧｲﾙ(*.txt;*.pdf) |*.txt;*.pdf| 全てのﾌｧｲﾙ(*.*) |*.*||"),
                      this);
    const CString title = SJ("ﾘﾝｸ先HTMLﾌｧｲﾙ名の入力");
    dlg.m_ofn.lpstrTitle = title;
    // nFilterIndex counts from 1, which matches LinkBrowseFilter's numbers.
    dlg.m_ofn.nFilterIndex = static_cast<DWORD>(filter);
    if (dlg.DoModal() != IDOK) return;
    m_fields.link = AddressOfChosenFile(m_basePath, dlg.GetPathName());
    UpdateData(FALSE);
}

void CLinkDlg::OnOpen() {
    UpdateData(TRUE);
    if (m_fields.link.IsEmpty()) return;
    CString target = m_fields.link;
    // A relative link opens from the card file's folder.
    if (!m_basePath.IsEmpty() && target.Find("://") < 0 && target.Find(':') < 0 && target[0] != '/')
        target = MakeAbsolutePath(m_basePath, target);
    ShowWithDesktop(target, CannotShowLead());
    UpdateData(FALSE);
}
