/*
 * Runs the add-cards dialog, whose spin button and edit exchange the count and whose radio buttons
 * set the position.
 */
#include "AddCardDlg.h"

#include "Edit.h"
#include "SpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CAddCardDlg, CDialog)

BOOL CAddCardDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    // The spin range matches the limit that DDV_MinMaxUInt enforces, and edit 362 is its buddy.
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(261))) {
        spin->SetRange32(0, static_cast<int>(kMaxCount));
        spin->SetBuddy(GetDlgItem(362));
    }
    return TRUE;
}

void CAddCardDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 362, m_nCount);
    // A count above kMaxCount fails validation, so OK leaves the dialog open.
    DDV_MinMaxUInt(pDX, m_nCount, 0, kMaxCount);
    DDX_Radio(pDX, 360, m_nPosition);
}
