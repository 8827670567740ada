#pragma once
// Going to a card by its number (dialog 176): the number runs from 1 to the maximum (the
// displayed card count); another is refused with "有効な値を入れてください" and the dialog
// stays open.
#include "Dialog.h"

class CCardNoDlg : public CDialog {
    DECLARE_DYNAMIC(CCardNoDlg)
public:
    explicit CCardNoDlg(CWnd* pParent = nullptr) : CDialog(176, pParent) {}

    int m_nMax = 0;
    UINT m_nNumber = 1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
