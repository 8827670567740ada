/*
 * Binds the row record's alignment, vertical position and background colour to the row dialog,
 * with a pick button that fills the colour edit.
 */
#include "TblRow.h"

#include "TagDialogIds.h"

BEGIN_MESSAGE_MAP(CTblRow, CTagBaseStyleDlg)
ON_BN_CLICKED(tagdlg::kBgColorPick, OnBgColor)
END_MESSAGE_MAP()

CTblRow::CTblRow() : CRecordTagDlg(tagdlg::kRowDlg, HelpTopic::TagRow) {}

void CTblRow::DoDataExchange(CDataExchange* pDX) {
    CTagBaseStyleDlg::DoDataExchange(pDX);
    DDX_CBIndex(pDX, tagdlg::kAlign, m_fields.align);
    DDX_CBIndex(pDX, tagdlg::kVAlign, m_fields.valign);
    DDX_Text(pDX, tagdlg::kBgColor, m_fields.bgColor);
}

void CTblRow::OnBgColor() { PickColor(tagdlg::kBgColor); }
