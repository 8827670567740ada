/*
 * Declares the button window with accessors for its check state and button style.
 */
#pragma once
#include "Wnd.h"

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
    /* bRedraw is accepted but not used. */
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
};
