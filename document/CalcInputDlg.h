#pragma once
// CCalcInputDlg: compute and enter (dialog 212). The expression is evaluated with the expression
// evaluator; the answer, with or without digit grouping, is what the opener enters.
#include "Dialog.h"

class CCalcInputDlg : public CDialog {
    DECLARE_DYNAMIC(CCalcInputDlg)
public:
    explicit CCalcInputDlg(CWnd* pParent = nullptr) : CDialog(212, pParent) {}

    // The controls.
    enum : int {
        kFormulaEdit = 1150,
        kAnswerEdit = 1151,
        kCompute = 1152,
        kGrouping = 1153,
    };

    CString m_strFormula;
    // After OK: the text to enter.
    CString m_strAnswer;
    int m_nGrouping = 0;

    // The answer to an expression: empty for an empty one, "式が不正です" when it cannot be
    // evaluated or gives no finite number, else "%.10g", with digit grouping when asked.
    static CString AnswerFor(const CString& formula, BOOL grouping);

    void DoDataExchange(CDataExchange* pDX) override;
    // An empty answer to a formula that is not empty is computed first.
    void OnOK() override;
    void OnCompute();

    DECLARE_MESSAGE_MAP()
};
