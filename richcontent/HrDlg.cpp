/*
 * The HR dialog exchanges thickness, length, the percent and no-shade boxes and alignment over the
 * common style fields, with the class field hidden.
 */
#include "HrDlg.h"

#include "TagDialogIds.h"

CHrDlg::CHrDlg() : CRecordTagDlg(tagdlg::kRuleDlg, HelpTopic::TagRule) {}

BOOL CHrDlg::OnInitDialog() {
    CTagBaseStyleDlg::OnInitDialog();
    HideClassField();
    return TRUE;
}

void CHrDlg::DoDataExchange(CDataExchange* pDX) {
    CTagBaseStyleDlg::DoDataExchange(pDX);
    DDX_Text(pDX, tagdlg::kSize, m_fields.size);
    DDX_Text(pDX, tagdlg::kWidth, m_fields.width);
    DDX_Check(pDX, tagdlg::kWidthPercent, m_fields.widthPercent);
    DDX_Check(pDX, tagdlg::kNoShade, m_fields.noShade);
    DDX_CBIndex(pDX, tagdlg::kAlign, m_fields.align);
}
