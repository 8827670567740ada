#pragma once
// CFormDlg: the quote state of a file (dialog 113): every value without double quotes (0) or
// with them (1). The choice is set before the dialog opens and read after OK; it starts at -1,
// no button chosen.
#include "Dialog.h"

class CFormDlg : public CDialog {
    DECLARE_DYNAMIC(CFormDlg)
public:
    explicit CFormDlg(CWnd* pParent = nullptr) : CDialog(113, pParent) {}

    // The first of the two radio buttons; the second follows it.
    enum : int { kNoQuotes = 1000 };

    int m_nChoice = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
