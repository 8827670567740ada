#pragma once
// How many new cards, and whether they go after the last card or at the current one (dialog
// 233). The count runs from 0 to 10000; a larger one is refused and the dialog stays open.
#include "Dialog.h"

class CAddCardDlg : public CDialog {
    DECLARE_DYNAMIC(CAddCardDlg)
public:
    static constexpr UINT kMaxCount = 10000;
    explicit CAddCardDlg(CWnd* pParent = nullptr) : CDialog(233, pParent) {}

    UINT m_nCount = 2;
    // 0 after the last card, 1 at the current card.
    int m_nPosition = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
