#pragma once
// CAboutDlg: the version information (dialog 100), centred on its owner.
#include "Dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParent = nullptr) : CDialog(100, pParent) {}
    BOOL OnInitDialog() override;
};
