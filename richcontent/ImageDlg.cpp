/*
 * Runs the image tag dialog. It exchanges the IMG fields with the controls, previews the chosen
 * picture when the switch is on, and offers browse, size-from-file, open and refresh. Handlers
 * first pull the controls into m_fields with UpdateData(TRUE) and act on the fields. Those that
 * change the fields push them back with UpdateData(FALSE). Relative sources resolve through
 * SourcePath against m_basePath. The preview switch lives in the profile under System\ImgPreview.
 */
#include "DesktopShow.h"
#include "ImageDlg.h"

#include <QWidget>

#include "Codec932.h"
#include "FileDialogEx.h"
#include "FileSystem.h"
#include "HostServices.h"
#include "ImageSize.h"
#include "PathUtil.h"
#include "Process.h"
#include "StyleEditorLink.h"
#include "TagDialogIds.h"
#include "WinApp.h"

BEGIN_MESSAGE_MAP(CImageDlg, CTagBaseStyleDlg)
ON_BN_CLICKED(tagdlg::kPreviewSwitch, OnPreviewSwitch)
ON_BN_CLICKED(tagdlg::kRefresh, OnRefresh)
ON_BN_CLICKED(tagdlg::kBrowse, OnBrowse)
ON_BN_CLICKED(tagdlg::kSizeFromFile, OnSizeFromFile)
ON_BN_CLICKED(tagdlg::kOpen, OnOpen)
ON_BN_CLICKED(tagdlg::kBorderCheck, OnBorderCheck)
END_MESSAGE_MAP()

CImageDlg::CImageDlg() : CRecordTagDlg(tagdlg::kImageDlg, HelpTopic::TagImage) {
    // On when there is no application object or no stored value.
    if (CWinApp* app = AfxGetApp()) m_preview = app->GetProfileInt("System", "ImgPreview", 1) ? TRUE : FALSE;
}

BOOL CImageDlg::OnInitDialog() {
    CTagBaseStyleDlg::OnInitDialog();
    HideClassField();
    if (CWnd* area = GetDlgItem(tagdlg::kPreview)) {
        CRect rect;
        area->GetClientRect(&rect);
        // The preview window is a child of the placeholder control, sized to its client area.
        m_previewWnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, area, 0);
    }
    UpdatePreview();
    // Sets the border width field's enabled state from the check box.
    OnBorderCheck();
    return TRUE;
}

void CImageDlg::DoDataExchange(CDataExchange* pDX) {
    CTagBaseStyleDlg::DoDataExchange(pDX);
    DDX_Text(pDX, tagdlg::kSrc, m_fields.src);
    DDX_Text(pDX, tagdlg::kAlt, m_fields.alt);
    DDX_CBIndex(pDX, tagdlg::kAlign, m_fields.align);
    DDX_Text(pDX, tagdlg::kVSpace, m_fields.vspace);
    DDX_Text(pDX, tagdlg::kHSpace, m_fields.hspace);
    DDX_Check(pDX, tagdlg::kBorderCheck, m_fields.border);
    DDX_Text(pDX, tagdlg::kBorder, m_fields.borderWidth);
    DDX_Text(pDX, tagdlg::kWidth, m_fields.width);
    DDX_Text(pDX, tagdlg::kHeight, m_fields.height);
    DDX_Check(pDX, tagdlg::kPreviewSwitch, m_preview);
}

void CImageDlg::OnOK() {
    // The tag dialog's OK reads the controls again; the preview switch is written already.
    CTagBaseDlg::OnOK();
}

CString CImageDlg::SourcePath() const {
    // A source starting with '/' is used unchanged, and so is any source when there is no base
    // path.
    if (m_basePath.IsEmpty() || (!m_fields.src.IsEmpty() && m_fields.src[0] == '/')) return m_fields.src;
    return MakeAbsolutePath(m_basePath, m_fields.src);
}

void CImageDlg::UpdatePreview() {
    bool loaded = false;
    // Sources containing "://" are never previewed.
    if (m_preview && !m_fields.src.IsEmpty() && m_fields.src.Find("://") < 0) {
        const CString path = SourcePath();
        // The picture counts as loaded only for an existing file that is not a folder, with the
        // preview window created and the image decoded.
        if (PathFileExists(path) && !PathIsDirectory(path) && m_previewWnd.GetSafeHwnd() &&
            m_previewWnd.LoadImage(path)) {
            m_previewWnd.m_path = path;
            m_previewWnd.Invalidate();
            loaded = true;
        }
    }
    // Without a picture the preview area goes and the dialog narrows to its fields.
    if (CWnd* area = GetDlgItem(tagdlg::kPreview)) {
        if (QWidget* w = area->GetWidget()) w->setVisible(loaded);
        // The dialog is resized to its visible children and then centred again.
        if (QWidget* self = GetWidget()) self->adjustSize();
    }
    CenterWindow();
}

void CImageDlg::OnPreviewSwitch() {
    UpdateData(TRUE);
    // Stored at the click, so the choice holds even if the dialog is cancelled.
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("System", "ImgPreview", m_preview ? 1 : 0);
    UpdatePreview();
}

void CImageDlg::OnRefresh() {
    UpdateData(TRUE);
    UpdatePreview();
}

void CImageDlg::OnBorderCheck() {
    UpdateData(TRUE);
    if (CWnd* border = GetDlgItem(tagdlg::kBorder)) border->EnableWindow(m_fields.border);
}

void CImageDlg::ReadSizeFromFile() {
    int width = m_fields.width, height = m_fields.height;
    // Only kRead copies the result into WIDTH and HEIGHT; the other results leave the fields as
    // they were.
    switch (ReadImageSizeFromFile(SourcePath(), width, height)) {
        case ImageSizeResult::kRead:
            m_fields.width = width;
            m_fields.height = height;
            break;
        case ImageSizeResult::kMissing:
            AfxMessageBox(SJ("ファイルが見つかりません"));
            break;
        case ImageSizeResult::kUnchanged:
            break;
    }
}

void CImageDlg::OnSizeFromFile() {
    UpdateData(TRUE);
    ReadSizeFromFile();
    UpdateData(FALSE);
}

void CImageDlg::OnBrowse() {
    UpdateData(TRUE);
    CFileDialogEx dlg(TRUE, "gif", "*.gif;*.jpg;*.jpeg;*.png", OFN_HIDEREADONLY,
                      SJ("画像ﾌｧｲﾙ(*.gif;*.jpg;*.png)|*.gif;*.jpg;*.jpeg;*.png|GIFﾌｧｲﾙ(*.gif)|*.gif|"
                         "JPEGﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|PNGﾌｧｲﾙ(*.png)|*.png|全てのﾌｧｲﾙ(*.*)|*.*||"),
                      this);
    const CString title = SJ("ｲﾒｰｼﾞﾌｧｲﾙ名の入力");
    dlg.m_ofn.lpstrTitle = title;
    CString folder;
    // The file dialog starts in the current source's folder only for a relative source with a base
    // path. The folder is everything before the last '/', and a slash at position 0 gives no
    // folder.
    if (!m_fields.src.IsEmpty() && !m_basePath.IsEmpty() && m_fields.src.Find("://") < 0 &&
        m_fields.src[0] != '/') {
        folder = SourcePath();
        const int slash = folder.ReverseFind('/');
        folder = slash > 0 ? folder.Left(slash) : CString();
        if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder;
    }
    if (dlg.DoModal() != IDOK) return;
    // Size and preview follow the new SRC before UpdateData(FALSE), so the controls show all
    // three.
    m_fields.src = AddressOfChosenFile(m_basePath, dlg.GetPathName());
    ReadSizeFromFile();
    UpdatePreview();
    UpdateData(FALSE);
}

void CImageDlg::OnOpen() {
    UpdateData(TRUE);
    // Opening needs the HTML file saved; otherwise a message is shown and nothing opens.
    if (m_basePath.IsEmpty()) {
        AfxMessageBox(SJ("HTMLファイルの保存が必要です"));
        return;
    }
    ShowWithDesktop(SourcePath(), CannotShowLead());
}
