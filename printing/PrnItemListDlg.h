#pragma once
// CPrnItemListDlg: one printed item of a list setting (dialog 169): the heading printed, the
// column width in characters and the alignment. While the widths follow the screen the width
// cannot be changed here, and the note says so.
#include "Dialog.h"

class CPrnItemListDlg : public CDialog {
    DECLARE_DYNAMIC(CPrnItemListDlg)
public:
    enum : int { kName = 197, kWidth = 204, kAlign = 212, kNote = 350 };

    explicit CPrnItemListDlg(CWnd* pParent = nullptr) : CDialog(169, pParent) {}

    int m_nScreenWidths = 0;
    CString m_strName;
    int m_nWidth = 0;
    int m_nAlign = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
