#pragma once
// CPrintPropDlg: one printed item of a card or label setting (dialog 146): its name, the texts
// printed before and after it and how it is laid out. Character spacing, vertical writing and the
// frame apply to cards printed in a layout only, and are hidden otherwise.
#include "Dialog.h"

class CPrintPropDlg : public CDialog {
    DECLARE_DYNAMIC(CPrintPropDlg)
public:
    enum : int {
        kName = 197, kFirst = 198, kEnd = 199, kIsItem = 182, kIsLine = 183, kIsEnter = 184,
        kVertical = 185, kFrame = 186, kSpacing = 371, kSpacingLabel = 372
    };

    explicit CPrintPropDlg(CWnd* pParent = nullptr) : CDialog(146, pParent) {}

    int m_nLayoutCard = 0;
    int m_nIsItem = 0;
    CString m_strEnd;
    CString m_strFirst;
    CString m_strName;
    int m_nIsLine = 0;
    int m_nIsEnter = 0;
    int m_nCharSpace = 0;
    int m_nIsVert = 0;
    int m_nFrame = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
