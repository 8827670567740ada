/*
 * Edits one list item's heading, width and alignment through data exchange. The width box is
 * disabled, and a note is shown, while widths follow the screen.
 */
#include "PrnItemListDlg.h"

#include "Codec932.h"

IMPLEMENT_DYNAMIC(CPrnItemListDlg, CDialog)

BOOL CPrnItemListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_nScreenWidths) {
        GetDlgItem(kWidth)->EnableWindow(FALSE);
        SetDlgItemText(kNote, SJ("一覧表幅の画面連動にチェックが入っているため、数値での変更は出来ません"));
    }
    CenterWindow();
    return TRUE;
}

void CPrnItemListDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_strName);
    DDX_Text(pDX, kWidth, m_nWidth);
    // Alignment is the index of the chosen combo-box entry; the default of -1 selects none.
    DDX_CBIndex(pDX, kAlign, m_nAlign);
}
