/*
 * Sends bound keys, every system key and right clicks to the parent pane. Typed characters and the
 * input method's guideline notice go to the list given by SetList, after it takes the focus. Until
 * a list with a window is set, those are dropped.
 */
#include "ItemComboBox.h"

#include "CardFormHost.h"
#include "InputMethod.h"

IMPLEMENT_DYNAMIC(CItemComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CItemComboBox, CComboBox)
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_CHAR()
ON_MESSAGE(WM_IME_NOTIFY, OnImeNotify)
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST |
                              CBS_NOINTEGRALHEIGHT;

// The key message being handled goes on to the pane (the combo box's parent).
void PassToPane(CWnd* combo, UINT message) {
    const MSG* msg = CWnd::GetCurrentMessage();
    if (CWnd* pane = combo->GetParent(); pane && msg)
        pane->SendMessage(message, msg->wParam, msg->lParam);
}

}  // namespace

BOOL CItemComboBox::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CComboBox::Create(kComboStyle, rect, pParentWnd, nID);
}

void CItemComboBox::OnKeyDown(UINT nChar, UINT, UINT nFlags) {
    // A nonzero command means the key is bound: the pane runs it, and Default is skipped so the
    // combo box's own handling of the key never happens.
    if (FindBoundCommand(nChar, nFlags) != 0) {
        PassToPane(this, WM_KEYDOWN);
        return;
    }
    Default();
}

void CItemComboBox::OnSysKeyDown(UINT, UINT, UINT) {
    // The combo box handles the system key first, keeping its own Alt behaviour, and the pane gets
    // it afterwards too.
    Default();
    PassToPane(this, WM_SYSKEYDOWN);
}

void CItemComboBox::PassToList(UINT message) {
    const MSG* msg = GetCurrentMessage();
    if (!m_pList || !m_pList->m_hWnd || !msg) return;
    // The parameters are copied before SetFocus, whose focus messages can replace the current
    // message.
    const WPARAM wParam = msg->wParam;
    const LPARAM lParam = msg->lParam;
    m_pList->SetFocus();
    m_pList->SendMessage(message, wParam, lParam);
}

void CItemComboBox::OnChar(UINT, UINT, UINT) { PassToList(WM_CHAR); }

LRESULT CItemComboBox::OnImeNotify(WPARAM code, LPARAM) {
    if (code == IMN_GUIDELINE) {
        PassToList(WM_IME_NOTIFY);
        return 0;
    }
    return Default();
}

void CItemComboBox::OnRButtonDown(UINT nFlags, CPoint point) {
    CWnd* pane = GetParent();
    if (!pane) return;
    // Converted to the pane's client coordinates, so the pane reads the press as a click of its
    // own.
    MapWindowPoints(pane, &point, 1);
    pane->SendMessage(WM_RBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}
