#pragma once
// The list's text paste mode (dialog 218): 0 ask when plain text holds a TAB, 1 always comma
// text, 2 always TAB text; the drop-down list's index is the mode.
#include "Dialog.h"

class CPasteModeDlg : public CDialog {
    DECLARE_DYNAMIC(CPasteModeDlg)
public:
    explicit CPasteModeDlg(CWnd* pParent = nullptr) : CDialog(218, pParent) {}

    int m_nMode = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
