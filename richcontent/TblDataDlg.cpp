/*
 * Binds the cell record's fields to the cell dialog's controls and opens the colour picker for the
 * background colour.
 */
#include "TblDataDlg.h"

#include "TagDialogIds.h"

BEGIN_MESSAGE_MAP(CTblDataDlg, CTagBaseStyleDlg)
ON_BN_CLICKED(tagdlg::kBgColorPick, OnBgColor)
END_MESSAGE_MAP()

CTblDataDlg::CTblDataDlg() : CRecordTagDlg(tagdlg::kCellDlg, HelpTopic::TagCell) {}

void CTblDataDlg::DoDataExchange(CDataExchange* pDX) {
    CTagBaseStyleDlg::DoDataExchange(pDX);
    DDX_Text(pDX, tagdlg::kRowSpan, m_fields.rowSpan);
    DDX_Text(pDX, tagdlg::kColSpan, m_fields.colSpan);
    DDX_CBIndex(pDX, tagdlg::kAlign, m_fields.align);
    DDX_CBIndex(pDX, tagdlg::kVAlign, m_fields.valign);
    DDX_Check(pDX, tagdlg::kNoWrap, m_fields.noWrap);
    DDX_Text(pDX, tagdlg::kBgColor, m_fields.bgColor);
    // Width and height are plain numbers. The check beside each one says whether that number is a
    // percentage.
    DDX_Text(pDX, tagdlg::kWidth, m_fields.width);
    DDX_Check(pDX, tagdlg::kWidthPercent, m_fields.widthPercent);
    DDX_Text(pDX, tagdlg::kHeight, m_fields.height);
    DDX_Check(pDX, tagdlg::kHeightPercent, m_fields.heightPercent);
}

void CTblDataDlg::OnBgColor() { PickColor(tagdlg::kBgColor); }
