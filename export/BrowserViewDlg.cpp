/*
 * Edits the browser preview's template and preview paths, and commits them to the preview object
 * and profile on OK. The fields start with the effective paths, defaults included. An unchanged
 * default preview path must therefore be recognised on OK and stored as empty.
 */
#include "BrowserViewDlg.h"

#include "BrowserPreview.h"
#include "Codec932.h"
#include "DataExchange.h"
#include "ExportCommands.h"
#include "FileDialogEx.h"

IMPLEMENT_DYNAMIC(CBrowserViewDlg, CDialog)

BEGIN_MESSAGE_MAP(CBrowserViewDlg, CDialog)
ON_BN_CLICKED(CBrowserViewDlg::kBrowseTemplate, OnBrowseTemplate)
ON_BN_CLICKED(CBrowserViewDlg::kMakeTemplate, OnMakeTemplate)
ON_BN_CLICKED(CBrowserViewDlg::kBrowsePreview, OnBrowsePreview)
END_MESSAGE_MAP()

namespace {
const char kHtmlFilter[] = "htmlﾌｧｲﾙ(*.htm) |*.htm*| 全てのﾌｧｲﾙ(*.*) |*.*||";
}  // namespace

BOOL CBrowserViewDlg::OnInitDialog() {
    m_strTemplate = m_preview.GetTemplatePath();
    m_strPreview = m_preview.GetPreviewPath();
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CBrowserViewDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTemplate, m_strTemplate);
    DDX_Text(pDX, kPreview, m_strPreview);
}

void CBrowserViewDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_preview.SetTemplatePath(m_strTemplate);
    // The default preview's private folder lasts one run: it is kept as "the default", never
    // as a path that later runs would no longer find.
    m_preview.SetPreviewPath(m_strPreview == CBrowserPreview::DefaultPreviewPath() ? CString() : m_strPreview);
    m_preview.SaveSettings();
    EndDialog(IDOK);
}

void CBrowserViewDlg::OnBrowseTemplate() {
    const CString filter = SJ("htmlﾌｧｲﾙ(*.html*) |*.htm*| 全てのﾌｧｲﾙ(*.*) |*.*||");
    CFileDialogEx dlg(TRUE, "htm", "*.htm*", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, this);
    const CString title = SJ("テンプレートファイルの参照");
    dlg.m_ofn.lpstrTitle = title;
    // Only the control is set here; the member picks it up through data exchange on OK.
    if (dlg.DoModal() == IDOK) SetDlgItemText(kTemplate, dlg.GetPathName());
}

void CBrowserViewDlg::OnMakeTemplate() {
    const CString path = CExportCommands::AskSaveFile("html", "*.htm*", kHtmlFilter, "作成するテンプレートファイル名", this);
    // An empty path means the save dialog was cancelled.
    if (path.IsEmpty()) return;
    SetDlgItemText(kTemplate, path);
    // Set on the preview object at once, because WritePlainPage writes to its template path. The
    // profile is updated only on OK.
    m_preview.SetTemplatePath(path);
    m_preview.WritePlainPage();
}

void CBrowserViewDlg::OnBrowsePreview() {
    const CString path = CExportCommands::AskSaveFile("html", "*.htm*", kHtmlFilter, "プレビューファイルの設定", this);
    if (!path.IsEmpty()) SetDlgItemText(kPreview, path);
}
