#pragma once
// CSumDlg: sum, average, extremes and spread of one item's numbers (dialog 144), over every
// displayed card and over the selected ones, on fields painted white. Choosing another item or
// ticking "整数化" computes them again; nothing is changed.
#include "Brush.h"
#include "Collections.h"
#include "Dialog.h"

class CQueltData;

class CSumDlg : public CDialog {
    DECLARE_DYNAMIC(CSumDlg)
public:
    enum {
        IDD = 144,
        kItemCombo = 1000,
        kIntAverage = 420,
        kFirstAllField = 401,       // 合計 to 有効件数 over every displayed card
        kFirstSelectedField = 411,  // the same over the selected cards
        kFieldCount = 7,
    };

    // The item current in the active view (0 when none) and the display indices of the
    // selected cards.
    CSumDlg(CQueltData& data, int item, const CUIntArray& selected, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnItemChanged();
    void OnIntAverage();
    // The fields below 500, except the check box, are painted on white.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    // The seven texts of one column for n numbers (empty when n is 0): sum, average (rounded
    // down when asked), maximum, minimum, variance, standard deviation and n.
    static void StatisticsTexts(const CQueltData& data, int n, double sum, double max, double min,
                                double variance, bool floorAverage, CString texts[kFieldCount]);

private:
    void Recompute();

    CQueltData& m_data;
    int m_nItem;
    CUIntArray m_selected;
    CBrush m_white;

    DECLARE_MESSAGE_MAP()
};
