/*
 * Edits the three header or footer texts. Focus handlers remember the box the user entered last,
 * and the page number and date buttons replace that box's selection with a code; the date code is
 * inserted only after its nested dialog closes with OK.
 */
#include "HeaderDlg.h"

#include "Edit.h"
#include "HeaderDateDlg.h"

IMPLEMENT_DYNAMIC(CHeaderDlg, CDialog)

BEGIN_MESSAGE_MAP(CHeaderDlg, CDialog)
ON_BN_CLICKED(kPageNumber, OnPageNumber)
ON_BN_CLICKED(kDate, OnDate)
ON_EN_SETFOCUS(kLeft, OnLeftFocus)
ON_EN_SETFOCUS(kCentre, OnCentreFocus)
ON_EN_SETFOCUS(kRight, OnRightFocus)
END_MESSAGE_MAP()

BOOL CHeaderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
    m_target = kLeft;
    GotoDlgCtrl(GetDlgItem(kLeft));
    // FALSE because focus was already set to the left box; returning TRUE would let the framework
    // move focus to the first control.
    return FALSE;
}

void CHeaderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kLeft, m_strLeft);
    DDX_Text(pDX, kCentre, m_strCentre);
    DDX_Text(pDX, kRight, m_strRight);
}

void CHeaderDlg::InsertCode(const CString& code) {
    auto* box = static_cast<CEdit*>(GetDlgItem(m_target));
    box->ReplaceSel(code);
    GotoDlgCtrl(box);
}

void CHeaderDlg::OnPageNumber() { InsertCode("&p"); }

void CHeaderDlg::OnDate() {
    CHeaderDateDlg dlg(this);
    if (dlg.DoModal() == IDOK) InsertCode(dlg.m_strFormat);
}
