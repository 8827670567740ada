#pragma once
// The choice of a set of items by check boxes (dialog 165): one checked line per item.
#include "Collections.h"
#include "Dialog.h"

class CItemSelectDlg : public CDialog {
    DECLARE_DYNAMIC(CItemSelectDlg)
public:
    explicit CItemSelectDlg(CWnd* pParent = nullptr) : CDialog(165, pParent) {}

    CStringArray m_ItemNames;
    // One entry per item: 1 checked, 0 not (in and out; Cancel leaves it).
    CUIntArray m_Checks;

    BOOL OnInitDialog() override;
    void OnOK() override;
};
