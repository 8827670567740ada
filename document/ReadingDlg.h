#pragma once
// CReadingDlg: the modeless progress of a long read (dialog 237): the file name, a progress bar
// and a cancel button that asks first. The reader polls the cancel flag.
#include "Dialog.h"

class CReadingDlg : public CDialog {
    DECLARE_DYNAMIC(CReadingDlg)
public:
    CReadingDlg() : CDialog(237, nullptr) {}

    int m_nCancel = 0;

    BOOL OnInitDialog() override;
    // Asks "読み込みを中止しますか？"; Yes sets the cancel flag and closes the window.
    void OnCancel() override;
    void SetFileName(const CString& text);
    void SetRange(int lower, int upper);
    void SetPos(int pos);
};
