#pragma once
// CSumSimpleDlg: "合計と平均" of the list's selected cells (dialog 1557): sum, average, maximum,
// minimum, variance, standard deviation and count, each in a read-only field.
#include "CString.h"
#include "Dialog.h"

class CQueltData;

class CSumSimpleDlg : public CDialog {
    DECLARE_DYNAMIC(CSumSimpleDlg)
public:
    enum {
        IDD = 1557,
        kSum = 195,
        kAverage = 197,
        kMaximum = 137,
        kMinimum = 199,
        kVariance = 200,
        kDeviation = 203,
        kCount = 205,
    };

    explicit CSumSimpleDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    // The texts of count numbers with this sum, sum of squares and extremes, each formatted as
    // the card data formats numbers. Without a number, count, sum, maximum and minimum read 0
    // and the others stay empty; a variance below 0 from rounding reads 0.
    void SetStatistics(const CQueltData& data, int count, double sum, double sumOfSquares,
                       double maximum, double minimum);

    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strSum;
    CString m_strAverage;
    CString m_strMaximum;
    CString m_strMinimum;
    CString m_strVariance;
    CString m_strDeviation;
    CString m_strCount;
};
