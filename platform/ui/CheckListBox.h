#pragma once
// A list box with a check box on each row.
#include "ListBox.h"

constexpr UINT CLBN_CHKCHANGE = 9;

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    CCheckListBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck(int nIndex) const;
    void SetCheck(int nIndex, int nCheck);
};
