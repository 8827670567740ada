/*
 * Lists the present moment in each of eight date and time formats and returns the format code of
 * the line chosen.
 */
#include "HeaderDateDlg.h"

#include <iterator>

#include "ListBox.h"
#include "Time.h"

IMPLEMENT_DYNAMIC(CHeaderDateDlg, CDialog)

namespace {
// The lines are parallel to the list's lines: list line i shows this code formatted with the
// current time.
const char* const kHeaderDateCodes[] = {
    "%Y/%m/%d (%a)", "%Y/%m/%d %A", "%Y/%m/%d", "%Y/%m/%d %H:%M:%S",
    "%Y/%m/%d %H:%M", "%m/%d",      "%H:%M:%S", "%H:%M",
};
}  // namespace

BEGIN_MESSAGE_MAP(CHeaderDateDlg, CDialog)
ON_LBN_DBLCLK(kCodeList, OnOK)
END_MESSAGE_MAP()

BOOL CHeaderDateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* list = static_cast<CListBox*>(GetDlgItem(kCodeList));
    const CTime now = CTime::GetCurrentTime();
    for (const char* code : kHeaderDateCodes) list->AddString(now.Format(code));
    return TRUE;
}

void CHeaderDateDlg::OnOK() {
    const int line = static_cast<CListBox*>(GetDlgItem(kCodeList))->GetCurSel();
    // With no line chosen, m_strFormat keeps whatever it held before, yet the dialog still ends
    // with IDOK.
    if (line >= 0 && line < static_cast<int>(std::size(kHeaderDateCodes)))
        m_strFormat = kHeaderDateCodes[line];
    EndDialog(IDOK);
}
