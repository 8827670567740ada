#pragma once
// CHeaderDateDlg: the date and time codes of print headers and footers (dialog 172). Each line
// shows the present moment in one of eight formats; the chosen line's code (not the text) comes
// back, for printing to format when it prints.
#include "Dialog.h"

class CHeaderDateDlg : public CDialog {
    DECLARE_DYNAMIC(CHeaderDateDlg)
public:
    explicit CHeaderDateDlg(CWnd* pParent = nullptr) : CDialog(172, pParent) {}

    // The controls.
    enum : int {
        kCodeList = 109,
    };

    // After OK: the chosen line's code, empty when no line was chosen.
    CString m_strFormat;

    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
