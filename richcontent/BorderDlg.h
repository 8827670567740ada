#pragma once
// CBorderDlg: "枠線", the border of one side of a box: its style, width with unit and colour.
// The caller hands in the border page's style and width tables and the side's four values and,
// after OK, takes the four values back.
#include "CString.h"
#include "Dialog.h"

class CKeywordLabelArray;

class CBorderDlg : public CDialog {
    DECLARE_DYNAMIC(CBorderDlg)
public:
    explicit CBorderDlg(CWnd* pParent = nullptr) : CDialog(220, pParent) {}

    const CKeywordLabelArray* m_pStyleTable = nullptr;
    const CKeywordLabelArray* m_pWidthTable = nullptr;
    int m_nStyle = -1;  // 0 "指定しない", i + 1 entry i of the style table
    int m_nUnit = -1;   // index into the unit table, -1 none
    CString m_strWidth;
    CString m_strColor;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPickColor();

    DECLARE_MESSAGE_MAP()
};
