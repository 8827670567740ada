/*
 * Declares the up-down control window, created with the msctls_updown32 class, and the
 * notification data its parent receives before each step.
 */
#pragma once
// The up-down control: WM_NOTIFY UDN_DELTAPOS, then WM_VSCROLL with SB_THUMBPOSITION.
#include "Wnd.h"

constexpr int UDN_DELTAPOS = -722;
// Same layout as SpinWidget's record: header, position before the step, then the step.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange32(int nLower, int nUpper);
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos(int nPos);
    int GetPos() const;
    CWnd* SetBuddy(CWnd* pWndBuddy);
};
