/*
 * Turns the compare word into four check boxes and back, and saves the result to the profile on
 * OK.
 */
#include "OptCompDlg.h"

#include "ProfileStore.h"
#include "SearchBaseDlg.h"

IMPLEMENT_DYNAMIC(COptCompDlg, CDialog)

BOOL COptCompDlg::OnInitDialog() {
    // Each box is 1 when its bit is clear: with 255 all four start unticked, with 0 all start
    // ticked. They are set before the base OnInitDialog so its data exchange shows them.
    m_nWidth = (m_nCompare & 0x01) ? 0 : 1;
    m_nCase = (m_nCompare & 0x02) ? 0 : 1;
    m_nKana = (m_nCompare & 0x04) ? 0 : 1;
    m_nSmallKana = (m_nCompare & 0x08) ? 0 : 1;
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void COptCompDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kCase, m_nCase);
    DDX_Check(pDX, kWidth, m_nWidth);
    DDX_Check(pDX, kKana, m_nKana);
    DDX_Check(pDX, kSmallKana, m_nSmallKana);
}

void COptCompDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_nCompare = CSearchBaseDlg::FoldWord(m_nCase, m_nWidth, m_nKana, m_nSmallKana);
    GetProfileStore().WriteProfileInt("System", "Compare", m_nCompare);
    EndDialog(IDOK);
}
