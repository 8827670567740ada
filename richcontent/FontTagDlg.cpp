/*
 * The FONT tag dialog builds its size list from the relative switch and the base size, and offers
 * a colour picker and a font chooser for the face. Each handler reads the controls first, so
 * fields already typed survive the refresh.
 */
#include "FontTagDlg.h"

#include <cstring>

#include "ComboBox.h"
#include "FontDialog.h"
#include "TagDialogIds.h"

BEGIN_MESSAGE_MAP(CFontTagDlg, CTagBaseStyleDlg)
ON_BN_CLICKED(tagdlg::kRelative, OnRelative)
ON_BN_CLICKED(tagdlg::kColorPick, OnColor)
ON_BN_CLICKED(tagdlg::kFacePick, OnFace)
END_MESSAGE_MAP()

CFontTagDlg::CFontTagDlg() : CRecordTagDlg(tagdlg::kFontDlg, HelpTopic::TagFont) {}

BOOL CFontTagDlg::OnInitDialog() {
    CTagBaseStyleDlg::OnInitDialog();
    // The list is built from the loaded relative flag and base size, and the fields are pushed
    // after it, since an empty list has no row for the size index.
    BuildSizeList();
    UpdateData(FALSE);
    return TRUE;
}

void CFontTagDlg::DoDataExchange(CDataExchange* pDX) {
    CTagBaseStyleDlg::DoDataExchange(pDX);
    DDX_Text(pDX, tagdlg::kFace, m_fields.face);
    DDX_CBIndex(pDX, tagdlg::kSize, m_fields.size);
    DDX_Check(pDX, tagdlg::kRelative, m_fields.relative);
    DDX_Text(pDX, tagdlg::kColor, m_fields.color);
}

void CFontTagDlg::BuildSizeList() {
    auto* list = static_cast<CComboBox*>(GetDlgItem(tagdlg::kSize));
    if (!list) return;
    list->ResetContent();
    // Eight entries, 0 to 7, labelled by FontSizeLabel for the current switch and base size.
    for (int entry = 0; entry <= 7; ++entry)
        list->AddString(FontSizeLabel(entry, m_fields.relative, m_fields.baseSize));
}

void CFontTagDlg::OnRelative() {
    // The switch is read first, so the rebuilt labels follow its new state; the size index is
    // pushed back unchanged.
    UpdateData(TRUE);
    BuildSizeList();
    UpdateData(FALSE);
}

void CFontTagDlg::OnColor() { PickColor(tagdlg::kColor); }

void CFontTagDlg::OnFace() {
    UpdateData(TRUE);
    LOGFONT lf{};
    lf.lfHeight = 10;
    // One byte less than the buffer is copied into a zeroed LOGFONT, so the face name stays
    // terminated.
    std::strncpy(lf.lfFaceName, m_fields.face, sizeof lf.lfFaceName - 1);
    CFontDialog dlg(&lf, CF_SCREENFONTS, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    // A cancelled chooser leaves the face as it was.
    m_fields.face = dlg.GetFaceName();
    UpdateData(FALSE);
}
