/*
 * A window of class "BUTTON" whose check state travels as BM_ messages and whose button style is
 * the low 16 bits of the window style.
 */
#include "Button.h"

#include <QPushButton>

#include "WndState.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const {
    // const_cast because SendMessage is not a const member.
    return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return;
    // Only the low 16 bits are replaced; the window style bits above them are kept.
    st->style = (st->style & ~0xFFFFu) | (nStyle & 0xFFFF);
    // Only a Qt push button shows the default state. Without window state nothing changes, and
    // bRedraw is not used.
    if (auto* b = qobject_cast<QPushButton*>(st->widget))
        b->setDefault((nStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}
