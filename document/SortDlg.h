#pragma once
// CSortDlg: sorting by one item (dialog 106, "ソート（整列）"). It opens on the given item with
// the radio at number ascending when that item groups its digits, else at text ascending; a
// double click on a line acts as OK.
#include "SortBaseDlg.h"

class CSortDlg : public CSortBaseDlg {
    DECLARE_DYNAMIC(CSortDlg)
public:
    explicit CSortDlg(CWnd* pParent = nullptr) : CSortBaseDlg(106, pParent) {}

    // In: the line selected at opening; out: the chosen line (the item count: the mark).
    int m_nItem = 0;
    // Out: the sort mode.
    int m_nMode = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
