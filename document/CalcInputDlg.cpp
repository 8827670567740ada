/*
 * Evaluates the dialog's formula and fills in the answer when Compute is pressed or the grouping
 * box is toggled, and OK computes an answer that is still missing. AnswerFor normalizes the
 * expression and then evaluates it.
 */
#include "CalcInputDlg.h"

#include <cmath>

#include "CalcEvaluator.h"
#include "Codec932.h"
#include "NumberText.h"

IMPLEMENT_DYNAMIC(CCalcInputDlg, CDialog)

BEGIN_MESSAGE_MAP(CCalcInputDlg, CDialog)
ON_BN_CLICKED(kCompute, OnCompute)
ON_BN_CLICKED(kGrouping, OnCompute)
END_MESSAGE_MAP()

CString CCalcInputDlg::AnswerFor(const CString& formula, BOOL grouping) {
    if (formula.IsEmpty()) return CString();
    const CString expression = CCalcEvaluator::NormalizeExpression(formula);
    double value = 0;
    // An overflow or a root of a negative number is no answer to enter either.
    if (CCalcEvaluator().Evaluate(expression, value) != CCalcEvaluator::kSuccess ||
        !std::isfinite(value))
        return SJ("式が不正です");
    // FormatDoubleG with 10 gives the answer to ten significant digits when no grouping is asked.
    return grouping ? FormatNumberWithCommas(value) : FormatDoubleG(value, 10);
}

void CCalcInputDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFormulaEdit, m_strFormula);
    DDX_Text(pDX, kAnswerEdit, m_strAnswer);
    DDX_Check(pDX, kGrouping, m_nGrouping);
}

void CCalcInputDlg::OnCompute() {
    UpdateData(TRUE);
    // UpdateData(TRUE) reads the formula and grouping box first, and UpdateData(FALSE) shows the
    // answer.
    m_strAnswer = AnswerFor(m_strFormula, m_nGrouping);
    UpdateData(FALSE);
}

void CCalcInputDlg::OnOK() {
    UpdateData(TRUE);
    // Pressing OK straight after typing a formula still yields an answer; an answer already
    // computed, or typed in, is kept as it is.
    if (m_strAnswer.IsEmpty() && !m_strFormula.IsEmpty()) OnCompute();
    CDialog::OnOK();
}
