#pragma once
#include "Wnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID = 0xFFFF);
    // Shows the icon (at its 32 by 32 size) in place of the text; the icon shown before.
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};
