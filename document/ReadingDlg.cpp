/*
 * Modeless reading progress: the host services set its file name, range and position and poll
 * m_nCancel, which only OnCancel sets.
 */
#include "ReadingDlg.h"

#include "Codec932.h"
#include "HostServices.h"
#include "ProgressCtrl.h"

IMPLEMENT_DYNAMIC(CReadingDlg, CDialog)

namespace {
constexpr int kFileName = 1010;
constexpr int kProgress = 1011;
}  // namespace

BOOL CReadingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_nCancel = 0;
    return TRUE;
}

// Answering No keeps the dialog open and the flag at 0. Yes destroys the window, after which each
// setter, checking m_hWnd, does nothing.
void CReadingDlg::OnCancel() {
    if (AfxMessageBox(SJ("読み込みを中止しますか？"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_nCancel = 1;
    DestroyWindow();
}

void CReadingDlg::SetFileName(const CString& text) {
    if (m_hWnd) SetDlgItemText(kFileName, text);
}

void CReadingDlg::SetRange(int lower, int upper) {
    if (auto* bar = m_hWnd ? dynamic_cast<CProgressCtrl*>(GetDlgItem(kProgress)) : nullptr)
        bar->SetRange32(lower, upper);
}

void CReadingDlg::SetPos(int pos) {
    if (auto* bar = m_hWnd ? dynamic_cast<CProgressCtrl*>(GetDlgItem(kProgress)) : nullptr)
        bar->SetPos(pos);
}
