/*
 * Binds the table record's fields to the table dialog's controls and opens a colour picker for
 * each of the four colour edits.
 */
#include "TblAreaDlg.h"

#include "TagDialogIds.h"

BEGIN_MESSAGE_MAP(CTblAreaDlg, CTagBaseStyleDlg)
ON_BN_CLICKED(tagdlg::kBgColorPick, OnBgColor)
ON_BN_CLICKED(tagdlg::kBorderColorPick, OnBorderColor)
ON_BN_CLICKED(tagdlg::kLightColorPick, OnLightColor)
ON_BN_CLICKED(tagdlg::kDarkColorPick, OnDarkColor)
END_MESSAGE_MAP()

CTblAreaDlg::CTblAreaDlg() : CRecordTagDlg(tagdlg::kTableDlg, HelpTopic::TagTable) {}

void CTblAreaDlg::DoDataExchange(CDataExchange* pDX) {
    // The base exchange runs first. The lines after it bind m_fields, the TableFields record.
    CTagBaseStyleDlg::DoDataExchange(pDX);
    DDX_Text(pDX, tagdlg::kBorder, m_fields.border);
    DDX_Text(pDX, tagdlg::kCellSpacing, m_fields.cellSpacing);
    DDX_Text(pDX, tagdlg::kCellPadding, m_fields.cellPadding);
    DDX_Text(pDX, tagdlg::kWidth, m_fields.width);
    DDX_Text(pDX, tagdlg::kHeight, m_fields.height);
    // A combo index of -1 comes from an unlisted value at Load and leaves ALIGN as it was at
    // Store.
    DDX_CBIndex(pDX, tagdlg::kAlign, m_fields.align);
    // The rules list holds none twice, at indices 0 and 2.
    DDX_CBIndex(pDX, tagdlg::kRules, m_fields.rules);
    DDX_Text(pDX, tagdlg::kBgColor, m_fields.bgColor);
    DDX_Text(pDX, tagdlg::kBorderColor, m_fields.borderColor);
    DDX_Text(pDX, tagdlg::kLightColor, m_fields.borderColorLight);
    DDX_Text(pDX, tagdlg::kDarkColor, m_fields.borderColorDark);
}

// Each pick button fills the edit whose id it passes to PickColor.
void CTblAreaDlg::OnBgColor() { PickColor(tagdlg::kBgColor); }
void CTblAreaDlg::OnBorderColor() { PickColor(tagdlg::kBorderColor); }
void CTblAreaDlg::OnLightColor() { PickColor(tagdlg::kLightColor); }
void CTblAreaDlg::OnDarkColor() { PickColor(tagdlg::kDarkColor); }
