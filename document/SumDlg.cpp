/*
 * The sum dialog fills the item combo from the header card and computes two columns of seven texts
 * through Recompute. The data's statistics feed one column for the displayed cards and one for the
 * copied selected indices. Both the item combo and the whole-number average box trigger a
 * recompute; the box's state is also stored as SumDlgIntAvr.
 */
#include "SumDlg.h"

#include <cmath>

#include "ComboBox.h"
#include "Dc.h"
#include "ProfileStore.h"
#include "QueltData.h"

IMPLEMENT_DYNAMIC(CSumDlg, CDialog)

BEGIN_MESSAGE_MAP(CSumDlg, CDialog)
ON_CBN_SELCHANGE(CSumDlg::kItemCombo, OnItemChanged)
ON_BN_CLICKED(CSumDlg::kIntAverage, OnIntAverage)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSumDlg::CSumDlg(CQueltData& data, int item, const CUIntArray& selected, CWnd* pParent)
    : CDialog(IDD, pParent), m_data(data), m_nItem(item), m_white(RGB(255, 255, 255)) {
    // The indices are copied, so the caller's array may change after construction.
    m_selected.Copy(selected);
}

BOOL CSumDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kItemCombo));
    for (int i = 0; i < m_data.GetItemCount(); ++i) combo->AddString(m_data.m_header.GetValue(i));
    combo->SetCurSel(m_nItem);
    CheckDlgButton(kIntAverage, GetProfileStore().GetProfileInt("System", "SumDlgIntAvr", 0) ? 1 : 0);
    Recompute();
    return TRUE;
}

void CSumDlg::StatisticsTexts(const CQueltData& data, int n, double sum, double max, double min,
                              double variance, bool floorAverage, CString texts[kFieldCount]) {
    for (int i = 0; i < kFieldCount; ++i) texts[i].Empty();
    // With no numbers, every field is left empty.
    if (n <= 0) return;
    double average = sum / n;
    // floor rounds toward minus infinity. Example: a sum of 7 over 2 gives 3.5, shown as 3; -2.5
    // would show as -3.
    if (floorAverage) average = std::floor(average);
    texts[0] = data.FormatNumber(sum);
    texts[1] = data.FormatNumber(average);
    texts[2] = data.FormatNumber(max);
    texts[3] = data.FormatNumber(min);
    texts[4] = data.FormatNumber(variance);
    // A variance that is not positive gives a deviation of 0.
    texts[5] = data.FormatNumber(variance > 0 ? std::sqrt(variance) : 0.0);
    texts[6] = data.FormatNumber(n);
}

void CSumDlg::Recompute() {
    const int item = static_cast<CComboBox*>(GetDlgItem(kItemCombo))->GetCurSel();
    const bool floorAverage = IsDlgButtonChecked(kIntAverage) != 0;
    CString all[kFieldCount];
    CString selected[kFieldCount];
    // With no item selected (-1), both columns stay empty.
    if (item >= 0) {
        double sum = 0, max = 0, min = 0, variance = 0;
        const int n = m_data.ComputeStatisticsAll(item, sum, max, min, variance);
        // Without a number among the displayed cards both columns stay empty.
        if (n > 0) {
            StatisticsTexts(m_data, n, sum, max, min, variance, floorAverage, all);
            double s = 0, mx = 0, mn = 0, v = 0;
            // The selected column has its own count k; when k is 0, StatisticsTexts empties that
            // column.
            const int k = m_data.ComputeStatistics(m_selected, item, s, mx, mn, v);
            StatisticsTexts(m_data, k, s, mx, mn, v, floorAverage, selected);
        }
    }
    // The fields sit at consecutive ids: for i = 6 they are 407 and 417.
    for (int i = 0; i < kFieldCount; ++i) {
        SetDlgItemText(kFirstAllField + i, all[i]);
        SetDlgItemText(kFirstSelectedField + i, selected[i]);
    }
}

void CSumDlg::OnItemChanged() { Recompute(); }

void CSumDlg::OnIntAverage() {
    GetProfileStore().WriteProfileInt("System", "SumDlgIntAvr", IsDlgButtonChecked(kIntAverage) ? 1 : 0);
    Recompute();
}

HBRUSH CSumDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Without a window, 0xFFFF makes the id below 500 test fail, so the default brush is returned.
    const UINT id = pWnd ? static_cast<UINT>(pWnd->GetDlgCtrlID()) : 0xFFFFu;
    // The check box (420) is excluded by id, and the item combo (1000) by the test for ids below
    // 500.
    if (nCtlColor == CTLCOLOR_STATIC && id < 500 && id != kIntAverage) {
        pDC->SetBkColor(RGB(255, 255, 255));
        return m_white;
    }
    return brush;
}
