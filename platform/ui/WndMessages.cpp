// CWnd: message dispatch through the maps, the default handling, commands and notifications.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstring>

#include "Dc.h"
#include "Font.h"
#include "GdiData.h"
#include "WndDefaults.h"
#include "WndState.h"

// These helpers turn the raw handle or the packed coordinates carried in a message parameter back
// into wrapper objects, so that handlers can take typed arguments.
CWnd* AfxWndFromParam(WPARAM w) { return CWnd::FromHandle(reinterpret_cast<HWND>(w)); }
CWnd* AfxWndFromLParam(LPARAM l) { return CWnd::FromHandle(reinterpret_cast<HWND>(l)); }
CDC* AfxDcFromParam(WPARAM w) { return CDC::FromHandle(reinterpret_cast<HDC>(w)); }
// Each word is cast to short so that coordinates left of or above the origin stay negative. A
// packed word of 0xFFFF becomes -1, not 65535.
CPoint AfxPointFromLParam(LPARAM l) {
    return CPoint(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))),
                  static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))));
}

// The base window map holds only an all-zero terminating entry with a null function, and it names
// CCmdTarget's map as its base.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Dispatch is synchronous and goes through the window's state. A handle with no WndState yields 0,
// and no handler runs.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return 0;
    return DispatchToWindow(st, message, wParam, lParam);
}

// Yields 0 when no child carries that ID.
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* item = GetDlgItem(nID);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

// Each level looks only at direct children. With bDeep, a child gets the message before its own
// children, so the walk is depth-first with parents first. A child widget that has no CWnd is
// skipped together with everything below it.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    QWidget* w = GetWidget();
    if (!w) return;
    const auto children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (CWnd* c = FromWidget(child)) {
            c->SendMessage(message, wParam, lParam);
            if (bDeep) c->SendMessageToDescendants(message, wParam, lParam, TRUE);
        }
    }
}

// Map handlers get the first chance. The widget's default processing runs only when OnWndMsg
// reports the message as not handled.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Commands and notifications take their own routes, and every other message is looked up in the
// map by its number. The result is written even when nothing handled the message, and it is then
// 0.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
    } else if (message == WM_NOTIFY) {
        handled = OnNotify(wParam, lParam, &result);
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // The colour requests of every control kind go to one handler with the kind.
        if (const AFX_MSGMAP_ENTRY* e = FindEntry(WM_CTLCOLORSTATIC, 0, 0, AfxKindMessage)) {
            // The control kind is the offset from WM_CTLCOLORMSGBOX, so WM_CTLCOLORMSGBOX gives
            // kind 0. SendCtlColor builds the message the reverse way, as WM_CTLCOLORMSGBOX plus
            // the kind.
            AfxMessage m{message, wParam, lParam, 0, message - WM_CTLCOLORMSGBOX, 0, nullptr};
            CallEntry(e, m);
            result = m.result;
            // Unlike the general branch below, a colour entry counts as handled whatever CallEntry
            // returns.
            handled = TRUE;
        }
    } else if (const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0, AfxKindMessage)) {
        AfxMessage m{message, wParam, lParam, 0, 0, 0, nullptr};
        // Here CallEntry's own return decides whether WindowProc still calls DefWindowProc.
        handled = CallEntry(e, m);
        result = m.result;
    }
    if (pResult) *pResult = result;
    return handled;
}

// Re-sends the message now being dispatched, with its original parameters, to DefWindowProc.
// Outside a dispatch there is no current message, and the result is 0. The default On handlers
// below all depend on this.
LRESULT CWnd::Default() {
    WndCurrentMessage* cur = CurrentMessage();
    if (!cur) return 0;
    return DefWindowProc(cur->msg.message, cur->msg.wParam, cur->msg.lParam);
}

// Null outside a dispatch.
const MSG* CWnd::GetCurrentMessage() {
    WndCurrentMessage* cur = CurrentMessage();
    return cur ? &cur->msg : nullptr;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// wParam packs the command ID in its low word and the notification code in its high word. lParam
// is the sending control's handle, or null when no control sent it.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const int code = static_cast<int>(HIWORD(wParam));
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control) {
        // The control sees its own notification first.
        if (CWnd* child = FromHandlePermanent(control)) {
            LRESULT r = 0;
            // If the control's reflected handler accepts the command, the parent's command routing
            // is skipped.
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
        }
    }
    // Otherwise the command is routed by its ID and notification code.
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// lParam points to an NMHDR that names the sender's handle, ID and code. The sender's reflected
// handler answers first. After that, the parent's map must hold an entry that matches both the
// code and the sender's ID. A null header means the notification is not handled.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    if (CWnd* child = FromHandlePermanent(hdr->hwndFrom))
        if (child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    const AFX_MSGMAP_ENTRY* e =
        FindEntry(WM_NOTIFY, hdr->code, static_cast<UINT>(hdr->idFrom), AfxKindNotify);
    if (!e) return FALSE;
    // The sender's ID and code travel in the message record. Once an entry is found and called,
    // the notification counts as handled whatever the handler does.
    AfxMessage m{WM_NOTIFY, wParam, lParam, 0, static_cast<UINT>(hdr->idFrom), hdr->code, nullptr};
    CallEntry(e, m);
    if (pResult) *pResult = m.result;
    return TRUE;
}

// Runs on the control itself. Only reflect-kind entries, keyed by notification code with ID 0, can
// match here. Messages other than WM_COMMAND and WM_NOTIFY find no entry and return FALSE.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const AFX_MSGMAP_ENTRY* e = nullptr;
    AfxMessage m{message, wParam, lParam, 0, 0, 0, nullptr};
    if (message == WM_COMMAND) {
        m.code = static_cast<int>(HIWORD(wParam));
        e = FindEntry(WM_COMMAND, m.code, 0, AfxKindReflectCommand);
    } else if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        m.code = hdr->code;
        e = FindEntry(WM_NOTIFY, m.code, 0, AfxKindReflectNotify);
    }
    if (!e) return FALSE;
    CallEntry(e, m);
    if (pResult) *pResult = m.result;
    return TRUE;
}

// The control's reflect-colour entry answers first. If that entry is missing or gives 0, the
// parent is sent WM_CTLCOLORMSGBOX plus the kind, with the DC handle and this window's handle, and
// OnWndMsg turns the message number back into the kind. With no parent the result is a null brush.
HBRUSH CWnd::SendCtlColor(CDC* pDC, UINT nCtlColor) {
    // The control's own reflected handler answers first, as the class library reflects it.
    WndState* st = WndState::Of(m_hWnd);
    if (st && st->permanent) {
        if (const AFX_MSGMAP_ENTRY* e =
                st->permanent->FindEntry(WM_CTLCOLORSTATIC, 0, 0, AfxKindReflectColor)) {
            AfxMessage m{WM_CTLCOLORSTATIC,
                         reinterpret_cast<WPARAM>(pDC->m_hDC),
                         reinterpret_cast<LPARAM>(m_hWnd),
                         0,
                         nCtlColor,
                         0,
                         nullptr};
            st->permanent->CallEntry(e, m);
            // A null brush from the reflected handler means it declined, so the parent is still
            // asked.
            if (m.result) return reinterpret_cast<HBRUSH>(m.result);
        }
    }
    CWnd* parent = GetParent();
    if (!parent) return nullptr;
    return reinterpret_cast<HBRUSH>(parent->SendMessage(WM_CTLCOLORMSGBOX + nCtlColor,
                                                        reinterpret_cast<WPARAM>(pDC->m_hDC),
                                                        reinterpret_cast<LPARAM>(m_hWnd)));
}

// Owner-draw hooks do nothing by default.
void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}
void CWnd::MeasureItem(LPMEASUREITEMSTRUCT) {}

// ---------------------------------------------------------------------------------------------
// The default handlers pass their message on.

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
// Like the other default handlers, this one passes on, so without an override the brush comes from
// the widget's default processing.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }

// ---------------------------------------------------------------------------------------------
// DefWindowProc: what the widget does.

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without state there is no widget to act, so the result is 0.
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return 0;
    return WndDefaultProc(st, message, wParam, lParam);
}
