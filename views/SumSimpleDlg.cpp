/*
 * Turns a count, sum, sum of squares and extremes into texts formatted by the card data, which
 * DoDataExchange carries into the dialog's read-only fields.
 */
#include "SumSimpleDlg.h"

#include <algorithm>
#include <cmath>

#include "QueltData.h"

IMPLEMENT_DYNAMIC(CSumSimpleDlg, CDialog)

void CSumSimpleDlg::SetStatistics(const CQueltData& data, int count, double sum,
                                  double sumOfSquares, double maximum, double minimum) {
    m_strCount = data.FormatNumber(count);
    m_strSum = data.FormatNumber(count > 0 ? sum : 0.0);
    m_strMaximum = data.FormatNumber(count > 0 ? maximum : 0.0);
    m_strMinimum = data.FormatNumber(count > 0 ? minimum : 0.0);
    m_strAverage.Empty();
    m_strVariance.Empty();
    m_strDeviation.Empty();
    if (count <= 0) return;
    // The spread is the population variance, the mean of squares less the squared mean: values 2
    // and 4 give count 2, sum 6, sum of squares 20, average 3, variance 10 - 9 = 1 and deviation
    // 1.
    const double average = sum / count;
    // Equal values can leave a tiny negative difference: the spread is 0 then.
    const double variance = std::max(0.0, sumOfSquares / count - average * average);
    m_strAverage = data.FormatNumber(average);
    m_strVariance = data.FormatNumber(variance);
    m_strDeviation = data.FormatNumber(std::sqrt(variance));
}

void CSumSimpleDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kSum, m_strSum);
    DDX_Text(pDX, kAverage, m_strAverage);
    DDX_Text(pDX, kMaximum, m_strMaximum);
    DDX_Text(pDX, kMinimum, m_strMinimum);
    DDX_Text(pDX, kVariance, m_strVariance);
    DDX_Text(pDX, kDeviation, m_strDeviation);
    DDX_Text(pDX, kCount, m_strCount);
}
