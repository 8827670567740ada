/*
 * Edits a copy of the page's body attributes. OnInitDialog spreads m_body into the image, the
 * fixed flag and five colour strings; the fields and colour chooser edit those strings. OnOK
 * writes them back only after data exchange succeeds. UpdatePreview turns each string into a
 * preview colour, with a default for short texts, and repaints.
 */
#include "BackDlg.h"

#include "Codec932.h"
#include "ColorDialog.h"
#include "DataExchange.h"
#include "FileDialogEx.h"
#include "NumberText.h"

IMPLEMENT_DYNAMIC(CBackDlg, CDialog)

BEGIN_MESSAGE_MAP(CBackDlg, CDialog)
ON_BN_CLICKED(CBackDlg::kBrowseImage, OnBrowseImage)
ON_BN_CLICKED(CBackDlg::kRefresh, OnRefresh)
ON_CONTROL_RANGE(BN_CLICKED, CBackDlg::kChooseFirst, CBackDlg::kChooseFirst + 4, OnChooseColor)
END_MESSAGE_MAP()

namespace {

// One default per colour field, in m_strColors order; they equal CBackPreview's initial colours.
constexpr COLORREF kPreviewDefaults[5] = {RGB(0xC0, 0xC0, 0xC0), RGB(0, 0, 0), RGB(0, 0, 0xFF), RGB(0x80, 0, 0x80),
                                          RGB(0, 0, 0xFF)};

}  // namespace

COLORREF CBackDlg::PreviewColor(const CString& text, COLORREF fallback) {
    // Only the first six characters are read. For example, "FF8000" gives red 255, green 128 and
    // blue 0.
    if (text.GetLength() < 6) return fallback;
    const char* p = text.GetString();
    auto pair = [&](int at) { return HexDigitValue(p[at]) * 16 + HexDigitValue(p[at + 1]); };
    // The & 0xFF keeps each channel within one byte, whatever the digit pair gives.
    return RGB(pair(0) & 0xFF, pair(2) & 0xFF, pair(4) & 0xFF);
}

BOOL CBackDlg::OnInitDialog() {
    m_strImage = m_body.m_background;
    m_strColors[0] = m_body.m_backgroundColor;
    m_strColors[1] = m_body.m_textColor;
    m_strColors[2] = m_body.m_linkColor;
    m_strColors[3] = m_body.m_visitedLinkColor;
    m_strColors[4] = m_body.m_activeLinkColor;
    m_bFixed = m_body.m_fixedBackground ? 1 : 0;
    // The static control is subclassed before the preview's colours are first set and painted.
    m_preview.SubclassDlgItem(kPreview, this);
    CDialog::OnInitDialog();
    CenterWindow();
    // Runs after the base init has filled the controls, so the preview starts from the record's
    // colours.
    UpdatePreview();
    return TRUE;
}

void CBackDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kImage, m_strImage);
    DDX_Check(pDX, kFixed, m_bFixed);
    // Relies on the five colour edits having consecutive ids from kBackground, in m_strColors
    // order.
    for (int k = 0; k < 5; ++k) DDX_Text(pDX, kBackground + k, m_strColors[k]);
}

void CBackDlg::UpdatePreview() {
    COLORREF* targets[5] = {&m_preview.m_background, &m_preview.m_text, &m_preview.m_link, &m_preview.m_visited,
                            &m_preview.m_active};
    for (int k = 0; k < 5; ++k) *targets[k] = PreviewColor(m_strColors[k], kPreviewDefaults[k]);
    if (m_preview.m_hWnd) m_preview.Invalidate();
}

void CBackDlg::OnRefresh() {
    UpdateData(TRUE);
    UpdatePreview();
}

void CBackDlg::OnChooseColor(UINT id) {
    // Buttons kChooseFirst to kChooseFirst+4 map to colour indices 0 to 4. For example, 1066 picks
    // index 2, the link colour.
    const int k = static_cast<int>(id) - kChooseFirst;
    // The fields are read first, so edits made in other fields survive the UpdateData(FALSE)
    // below.
    UpdateData(TRUE);
    CColorDialog chooser(RGB(0, 0, 0), 0, this);
    if (chooser.DoModal() == IDOK) {
        m_strColors[k] = ColorRefToHex(chooser.GetColor());
        UpdateData(FALSE);
    }
    // Also runs on Cancel, so colours typed before the button was pressed reach the preview.
    UpdatePreview();
}

void CBackDlg::OnBrowseImage() {
    CFileDialogEx dlg(TRUE, "GIF", "*.GIF", OFN_HIDEREADONLY, SJ("GIFﾌｧｲﾙ(*.GIF) |*.GIF|全てのﾌｧｲﾙ(*.*) |*.*||"), this);
    const CString title = SJ("ｲﾒｰｼﾞﾌｧｲﾙ名の入力");
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    UpdateData(TRUE);
    const CString path = dlg.GetPathName();
    // Only the part after the last '/' is kept. A path with no slash is kept whole, because
    // ReverseFind then gives -1.
    m_strImage = path.Mid(path.ReverseFind('/') + 1);
    UpdateData(FALSE);
}

void CBackDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_body.m_background = m_strImage;
    m_body.m_backgroundColor = m_strColors[0];
    m_body.m_textColor = m_strColors[1];
    m_body.m_linkColor = m_strColors[2];
    m_body.m_visitedLinkColor = m_strColors[3];
    m_body.m_activeLinkColor = m_strColors[4];
    m_body.m_fixedBackground = m_bFixed ? TRUE : FALSE;
    CDialog::OnOK();
}
