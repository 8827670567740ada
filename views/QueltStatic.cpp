/*
 * Hands the label's mouse input to its parent: a left press becomes an STN_CLICKED command
 * carrying the control id and window, while right presses and double clicks are sent again as the
 * same messages with the point mapped into the parent's client coordinates.
 */
#include "QueltStatic.h"

IMPLEMENT_DYNCREATE(CQueltStatic, CStatic)

BEGIN_MESSAGE_MAP(CQueltStatic, CStatic)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

void CQueltStatic::ForwardToParent(UINT message, UINT nFlags, CPoint point) {
    CWnd* parent = GetParent();
    if (!parent) return;
    MapWindowPoints(parent, &point, 1);
    // Each coordinate is packed into a 16-bit word, as mouse messages carry them.
    parent->SendMessage(message, nFlags,
                        MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CQueltStatic::OnRButtonDown(UINT nFlags, CPoint point) {
    ForwardToParent(WM_RBUTTONDOWN, nFlags, point);
}

void CQueltStatic::OnLButtonDblClk(UINT nFlags, CPoint point) {
    ForwardToParent(WM_LBUTTONDBLCLK, nFlags, point);
}

void CQueltStatic::OnLButtonDown(UINT, CPoint) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), STN_CLICKED),
                            reinterpret_cast<LPARAM>(m_hWnd));
}
