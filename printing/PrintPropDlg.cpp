/*
 * Transfers one printed item's settings between dialog 146's controls and the public fields, and
 * hides the spacing, vertical and frame controls unless m_nLayoutCard is set.
 */
#include "PrintPropDlg.h"

IMPLEMENT_DYNAMIC(CPrintPropDlg, CDialog)

BOOL CPrintPropDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_nLayoutCard)
        for (int id : {kSpacingLabel, kSpacing, kVertical, kFrame}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    CenterWindow();
    return TRUE;
}

void CPrintPropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_strName);
    DDX_Text(pDX, kFirst, m_strFirst);
    DDX_Text(pDX, kEnd, m_strEnd);
    DDX_Check(pDX, kIsItem, m_nIsItem);
    DDX_Check(pDX, kIsLine, m_nIsLine);
    DDX_Check(pDX, kIsEnter, m_nIsEnter);
    DDX_Text(pDX, kSpacing, m_nCharSpace);
    DDX_Check(pDX, kVertical, m_nIsVert);
    DDX_Check(pDX, kFrame, m_nFrame);
}
