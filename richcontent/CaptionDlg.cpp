/*
 * Caption dialog: the common style fields plus the position list, exchanged by its index.
 */
#include "CaptionDlg.h"

#include "TagDialogIds.h"

CCaptionDlg::CCaptionDlg() : CRecordTagDlg(tagdlg::kCaptionDlg, HelpTopic::TagCaption) {}

void CCaptionDlg::DoDataExchange(CDataExchange* pDX) {
    CTagBaseStyleDlg::DoDataExchange(pDX);
    DDX_CBIndex(pDX, tagdlg::kAlign, m_fields.align);
}
