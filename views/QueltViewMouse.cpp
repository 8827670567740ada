// The card form's own mouse, wheel and keys (outside its controls) and the card slider on its
// horizontal bar.
#include <algorithm>
#include <cstdlib>

#include "CardFormHost.h"
#include "CommandIds.h"
#include "Menu.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "RichItemControl.h"
#include "ScrollBar.h"
#include "VirtualKeys.h"

namespace {

constexpr UINT kFormMenu = 153;
constexpr int kLabelMenu = 1;
constexpr int kCardMenu = 2;
constexpr int kValueMenu = 7;
constexpr UINT kVkF4 = 0x73;

}  // namespace

// Converts each created window's screen rectangle to this view's client coordinates and returns
// the first index whose rectangle holds the point; labels picks label windows over value windows,
// and -1 means none.
int CQueltView::ItemAtPoint(CPoint point, bool labels) {
    for (int i = 0; i < m_nControlCount; ++i) {
        CWnd* wnd = labels ? m_pLabels[i] : m_pValues[i];
        if (!wnd || !wnd->m_hWnd) continue;
        CRect r;
        wnd->GetWindowRect(&r);
        ScreenToClient(&r);
        if (r.PtInRect(point)) return i;
    }
    return -1;
}

void CQueltView::OnLButtonDown(UINT nFlags, CPoint point) {
    CFormView::OnLButtonDown(nFlags, point);
    // In move mode the click belongs wholly to TrackInMoveMode: no edit is saved and no item is
    // focused.
    if (m_nMoveMode) {
        TrackInMoveMode(point);
        return;
    }
    SaveEditControl();
    const int label = ItemAtPoint(point, true);
    if (label >= 0) FocusItem(label);
}

// Tried in order: a label renames its item, a value with a rich control runs its double-click
// action, any other value control does nothing, and only the bare form resets item lengths,
// refreshes the choices and retakes focus.
void CQueltView::OnLButtonDblClk(UINT, CPoint point) {
    SaveEditControl();
    const int label = ItemAtPoint(point, true);
    if (label >= 0) {
        FocusItem(label);
        SendMessage(WM_COMMAND, ID_ITEM_RENAME);
        return;
    }
    const int value = ItemAtPoint(point, false);
    if (IRichItemControl* html = HtmlControlOf(value)) {
        if (CQueltDoc* doc = GetDocument()) html->DoubleClickAction(doc->GetPathName());
        return;
    }
    if (value >= 0) return;
    SendMessage(WM_COMMAND, ID_ITEM_LENGTH_RESET);
    SendMessage(WM_COMMAND, ID_VIEW_UPDATE_CHOICES);
    SetFocus();
}

void CQueltView::OnRButtonDown(UINT nFlags, CPoint point) {
    SaveEditControl();
    int submenu = kCardMenu;
    // A label gives the label popup, a value the value popup, anything else the card popup; the
    // hit item is focused before the menu opens.
    if (const int label = ItemAtPoint(point, true); label >= 0) {
        FocusItem(label);
        submenu = kLabelMenu;
    } else if (const int value = ItemAtPoint(point, false); value >= 0) {
        FocusItem(value);
        submenu = kValueMenu;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    CMenu menu;
    if (menu.LoadMenu(kFormMenu))
        if (CMenu* popup = menu.GetSubMenu(submenu))
            popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    CFormView::OnRButtonDown(nFlags, point);
}

void CQueltView::OnContextMenu(CWnd*, CPoint pos) {
    CPoint client = pos;
    ScreenToClient(&client);
    // pos is in screen coordinates: it is converted only to find the value control, and the rich
    // control gets it unchanged.
    IRichItemControl* html = HtmlControlOf(ItemAtPoint(client, false));
    CQueltDoc* doc = GetDocument();
    if (html && doc) html->ShowContextMenu(pos.x, pos.y, doc->GetPathName());
}

// Each whole notch turns one card and a part notch still turns one: zDelta -240 sends two
// next-card commands, zDelta 60 one previous-card command. In line mode each message scrolls one
// line whatever its size, upwards only while the form is scrolled down.
BOOL CQueltView::OnMouseWheel(UINT, short zDelta, CPoint) {
    if (GetWheelScrollLines() == WHEEL_PAGESCROLL) {
        // A screen a notch turns the cards: one card a notch.
        const int notches = std::max(1, std::abs(zDelta) / WHEEL_DELTA);
        for (int n = 0; n < notches; ++n) SendMessage(WM_COMMAND, zDelta > 0 ? ID_CARD_PREV : ID_CARD_NEXT);
        return TRUE;
    }
    if (zDelta > 0) {
        if (FormScrollY() > 0) OnScrollLineUp();
    } else if (zDelta < 0) {
        OnScrollLineDown();
    }
    return TRUE;
}

void CQueltView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    SaveEditControl();
    m_nFocusMove = 1;
    // A bound key is sent to the main window rather than this view; Enter without a binding moves
    // to the next item; the base handler always runs.
    if (const int command = FindBoundCommand(nChar, nFlags)) {
        if (CWnd* main = GetCardFormHost().MainWindow()) main->SendMessage(WM_COMMAND, static_cast<UINT>(command));
    } else if (nChar == VK_RETURN) {
        SendMessage(WM_COMMAND, kNextItemButtonId);
    }
    CFormView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CQueltView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Alt alone always reaches the base handler; a bound key is consumed without it.
    if (nChar != VK_MENU) {
        if (const int command = FindBoundCommand(nChar, nFlags)) {
            if (CWnd* main = GetCardFormHost().MainWindow())
                main->SendMessage(WM_COMMAND, static_cast<UINT>(command));
            return;
        }
    }
    CFormView::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

// True only for F4 pressed with Ctrl held, when the host finds a command for it with the message's
// Alt flag and the host's Shift state and a main window exists; the command is posted, so it runs
// after the current message.
bool CQueltView::PostCtrlF4(const MSG* pMsg) {
    if ((pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) || pMsg->wParam != kVkF4)
        return false;
    if (!(GetKeyState(VK_CONTROL) & 0x8000)) return false;
    ICardFormHost& host = GetCardFormHost();
    int shift = 0, ctrl = 0;
    host.GetModifierState(&shift, &ctrl);
    const int alt = (HIWORD(pMsg->lParam) & KF_ALTDOWN) ? 1 : 0;
    // A binding for Ctrl+F4 goes before closing the child window.
    const int command = host.FindKeyCommand(kVkF4, alt, shift, 1);
    CWnd* main = host.MainWindow();
    if (!command || !main) return false;
    main->PostMessage(WM_COMMAND, static_cast<UINT>(command));
    return true;
}

void CQueltView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // With m_nHScrollMode set the bar scrolls the form; otherwise it is the card slider, stepping
    // one card per line and five per page.
    if (m_nHScrollMode) {
        CFormView::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    SaveEditControl();
    int pos = m_nShownCard;
    switch (nSBCode) {
        case SB_LINELEFT: pos -= 1; break;
        case SB_LINERIGHT: pos += 1; break;
        case SB_PAGELEFT: pos -= 5; break;
        case SB_PAGERIGHT: pos += 5; break;
        case SB_LEFT: pos = 0; break;
        case SB_RIGHT: pos = m_nFinalCardIndex; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The 32-bit track position: the message's own is 16 bits.
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            pos = GetScrollInfo(SB_HORZ, &si, SIF_TRACKPOS) ? si.nTrackPos : static_cast<int>(nPos);
            break;
        }
        default: return;
    }
    // The target stays within 0 and the final card index, and a negative final index keeps it at
    // 0: with card 2 shown, a page left gives -3 and then 0.
    pos = std::clamp(pos, 0, std::max(m_nFinalCardIndex, 0));
    SetScrollPos(SB_HORZ, pos);
    doc->MoveToCard(pos);
    doc->UpdateAllViews(nullptr, kHintMarks);
}
