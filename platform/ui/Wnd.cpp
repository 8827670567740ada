// CWnd: creation, destruction, binding, relations, text, fonts and geometry.
#include "Wnd.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <QPointer>
#include <QWidget>
#include <cstring>
#include <vector>

#include "FileDrop.h"
#include "ControlFactory.h"
#include "Font.h"
#include "GdiData.h"
#include "QtText.h"
#include "RequestedFocus.h"
#include "WindowFocusKeeper.h"
#include "WndState.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd wndTop;
// wndTop and wndBottom are never created as windows; only their addresses matter, as markers for
// SetWindowPos.
const CWnd wndBottom;

CWnd::CWnd() = default;

// Destroying a C++ object that is still the permanent owner of its window deletes the widget too,
// unless DestroyWindow is already tearing it down. An object that is only a temporary wrapper, or
// no longer the owner, just forgets its handle and leaves the window alive.
CWnd::~CWnd() {
    if (m_hWnd) {
        WndState* st = WndState::Of(m_hWnd);
        if (st && st->permanent == this) {
            // The object goes first: its window goes with it, without calling back into it.
            st->permanent = nullptr;
            if (!st->destroying) {
                st->destroying = true;
                QWidget* w = st->widget;
                // The handle is cleared before the delete, so nothing reached during the widget's
                // deletion finds this half-destroyed object still bound.
                m_hWnd = nullptr;
                delete w;
            }
        }
        m_hWnd = nullptr;
    }
}

// An HWND is the widget pointer itself, and HandleOf is the inverse cast; neither checks that the
// widget is registered.
QWidget* CWnd::GetWidget() const { return reinterpret_cast<QWidget*>(m_hWnd); }

HWND CWnd::HandleOf(QWidget* w) { return reinterpret_cast<HWND>(w); }

CWnd* CWnd::FromWidget(QWidget* w) { return FromHandle(HandleOf(w)); }

// Adopts a widget created elsewhere. It gets a window state with the given id and kind and a style
// read from the widget, but no permanent object, so FromHandle later wraps it in a temporary one.
HWND CWnd::RegisterWidget(QWidget* w, UINT nID, WndKind kind) {
    if (!w) return nullptr;
    // Registering the same widget again returns its handle and keeps the first id, kind and style.
    if (WndState* st = WndState::Of(w)) return HandleOf(st->widget);
    auto* st = new WndState(w, nID, kind);
    st->style = StyleFromWidget(w, kind);
    // A label or button keeps the caption it came with, as a window made from a template does.
    if (kind == WndKind::Static || kind == WndKind::Button) st->text = CaptionFromWidget(w);
    // The stored WS_VISIBLE and WS_CHILD reflect the widget at this moment; GetStyle recomputes
    // the visible bit on every call anyway.
    if (w->isVisibleTo(w->parentWidget())) st->style |= WS_VISIBLE;
    if (!w->isWindow()) st->style |= WS_CHILD;
    HookWidget(st);
    return HandleOf(w);
}

// Returns only an object bound by CreateEx or SubclassWindow; it is null for windows that merely
// have a temporary wrapper or no state.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    WndState* st = WndState::Of(hWnd);
    return st ? st->permanent : nullptr;
}

// For a window with no permanent object, a wrapper of the class matching its kind is made on the
// first call and kept in the state. Later calls return the same pointer until the window goes.
// Unknown handles give null.
CWnd* CWnd::FromHandle(HWND hWnd) {
    WndState* st = WndState::Of(hWnd);
    if (!st) return nullptr;
    if (st->permanent) return st->permanent;
    if (!st->temporary) {
        st->temporary.reset(NewObjectOfKind(st->kind, st->widget));
        st->temporary->m_hWnd = hWnd;
    }
    return st->temporary.get();
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction.

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

QWidget* CWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* parent) {
    return CreateWidgetOfKind(KindFromClassName(cs.lpszClass), cs, parent);
}

// Always asks for a child window; CreateEx clears WS_CHILD again when there is no parent.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// The order of steps matters. PreCreateWindow may edit or veto the parameters before anything
// exists. The object is bound and the widget hooked before any message is sent, so WM_SETTEXT,
// WM_CREATE and WM_SIZE reach this object's handlers. Showing comes last, after those handlers
// have set the window up. Returns FALSE if the object is already bound, the parent has no widget,
// the widget cannot be made, or WM_CREATE answers -1.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID));
    if (!PreCreateWindow(cs)) return FALSE;
    if (!pParentWnd) cs.style &= ~static_cast<LONG>(WS_CHILD);
    QWidget* parent = pParentWnd ? pParentWnd->GetWidget() : nullptr;
    if (pParentWnd && !parent) return FALSE;
    QWidget* w = CreateWidget(cs, parent);
    if (!w) return FALSE;
    // The kind is taken from the class name as PreCreateWindow left it; without a class name the
    // window counts as Custom.
    const WndKind kind = cs.lpszClass ? KindFromClassName(cs.lpszClass) : WndKind::Custom;
    // The id comes back out of hMenu, where it was stored above, so a PreCreateWindow that changes
    // hMenu also changes the id.
    auto* st = new WndState(w, static_cast<UINT>(reinterpret_cast<uintptr_t>(cs.hMenu)), kind);
    st->style = static_cast<DWORD>(cs.style);
    st->exStyle = cs.dwExStyle;
    st->permanent = this;
    m_hWnd = HandleOf(w);
    HookWidget(st);
    w->setFont(DefaultGuiFont()->font);
    // The widget shows the default GUI font, although no font is recorded in the state.
    st->font = nullptr;
    if (cs.lpszName && *cs.lpszName) SetWindowText(cs.lpszName);
    // A child is placed through MoveWindow, which converts from the logical parent's client
    // coordinates and limits a combo box to its field height. A top-level window gets at least 1
    // by 1 pixel, e.g. an empty rect becomes 1x1 at its corner.
    if (parent) {
        MoveWindow(cs.x, cs.y, cs.cx, cs.cy, FALSE);
    } else {
        w->setGeometry(cs.x, cs.y, cs.cx > 0 ? cs.cx : 1, cs.cy > 0 ? cs.cy : 1);
    }
    w->setEnabled(!(cs.style & WS_DISABLED));
    // A WM_CREATE handler answering -1 cancels the creation: the window is destroyed and CreateEx
    // fails.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // A WM_CREATE handler may have destroyed the window itself, which clears m_hWnd.
    if (!m_hWnd) return FALSE;
    CRect client;
    GetClientRect(&client);
    // The first WM_SIZE carries the client size, which is narrower or shorter than the widget when
    // scroll bars are shown (see GetClientRect).
    SendMessage(WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
    if (m_hWnd && (cs.style & WS_VISIBLE)) w->show();
    return m_hWnd != nullptr;
}

namespace {
int g_dispatching = 0;  // handlers running anywhere
}  // namespace

// Handed out by reference so that message dispatch elsewhere can count handlers in and out.
// DestroyWindow reads it to choose between deleting at once and deleteLater.
int& DispatchNesting() { return g_dispatching; }

// Returns FALSE only for an unbound object or a handle with no state. A second call while the
// window is already being destroyed, or a call from inside one of its own handlers, returns TRUE
// without destroying it now.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    WndState* st = WndState::Of(m_hWnd);
    if (!st) {
        m_hWnd = nullptr;
        return FALSE;
    }
    if (st->destroying) return TRUE;
    // The hidden window still counts for IsWindow until the pending destruction is carried out.
    if (st->depth > 0) {
        // Inside one of this window's own handlers: finish when the handler returns.
        st->destroyPending = true;
        st->widget->hide();
        return TRUE;
    }
    st->destroying = true;
    QWidget* w = st->widget;
    // WM_DESTROY reaches this window before any child is destroyed.
    SendMessage(WM_DESTROY);
    // Children first, so that their objects hear of it too. A child's destruction may take
    // its own children with it, so each is looked at only while it still exists.
    const auto children = w->findChildren<QWidget*>();
    std::vector<QPointer<QWidget>> alive(children.begin(), children.end());
    for (const QPointer<QWidget>& child : alive) {
        if (!child) continue;
        WndState* cs = WndState::Of(child.data());
        // Only children with a permanent object are destroyed through that object; the others go
        // with the widget.
        if (cs && cs->permanent && !cs->destroying) cs->permanent->DestroyWindow();
    }
    // The window's timers are deleted and forgotten before the object is unbound, so none can fire
    // for it afterwards.
    for (auto& [id, timer] : st->timers) delete timer;
    st->timers.clear();
    st->permanent = nullptr;
    m_hWnd = nullptr;
    w->hide();
    // A temporary wrapper belongs to the window's state, which goes with the widget: when that
    // goes now, the wrapper is kept until this call is done with it.
    std::unique_ptr<CWnd> self;
    // While any handler is running, even another window's, the widget is only detached and then
    // deleted later by the event loop, because code further up the call stack may still be using
    // it. The state and the temporary wrapper stay alive with the widget until then.
    if (g_dispatching > 0) {
        w->setParent(nullptr);
        w->deleteLater();
    } else {
        if (st->temporary.get() == this) self = std::move(st->temporary);
        delete w;
    }
    // Runs after this object has been unbound and after the widget has gone or been scheduled for
    // deletion.
    PostNcDestroy();
    return TRUE;
}

void CWnd::PostNcDestroy() {}

// Binds this object to a window that already exists, such as one from RegisterWidget. It fails if
// the handle has no state, the window already has a permanent object, or this object is already
// bound. From then on FromHandle returns this object rather than any temporary wrapper.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    WndState* st = WndState::Of(hWnd);
    if (!st || st->permanent || m_hWnd) return FALSE;
    st->permanent = this;
    m_hWnd = hWnd;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

// Unbinds without destroying: the window stays alive and FromHandle goes back to a temporary
// wrapper. The handle is returned even when this object was not the window's permanent owner.
HWND CWnd::UnsubclassWindow() {
    WndState* st = WndState::Of(m_hWnd);
    HWND h = m_hWnd;
    if (st && st->permanent == this) st->permanent = nullptr;
    m_hWnd = nullptr;
    return h;
}

// FALSE both for handles never registered and for windows being destroyed.
BOOL IsWindow(HWND hWnd) {
    WndState* st = WndState::Of(hWnd);
    return st && !st->destroying;
}

// ---------------------------------------------------------------------------------------------
// Ids, styles.

WndKind CWnd::GetKind() const {
    WndState* st = WndState::Of(m_hWnd);
    return st ? st->kind : WndKind::Other;
}

int CWnd::GetDlgCtrlID() const {
    WndState* st = WndState::Of(m_hWnd);
    return st ? static_cast<int>(st->id) : 0;
}

// Besides updating the state, copies the id to the widget's ctrlId property. Returns the previous
// id, or 0 when unbound.
int CWnd::SetDlgCtrlID(int nID) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return 0;
    const int old = static_cast<int>(st->id);
    st->id = static_cast<UINT>(nID);
    st->widget->setProperty("ctrlId", nID);
    return old;
}

// WS_VISIBLE and WS_DISABLED are taken from the widget on each call, not from the stored bits, so
// showing, hiding or disabling the widget directly is reflected. For example, a stored WS_VISIBLE
// on a hidden child is dropped.
DWORD CWnd::GetStyle() const {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return 0;
    DWORD s = st->style & ~(WS_VISIBLE | WS_DISABLED);
    // For a top-level window its own on-screen visibility also counts.
    if (st->widget->isVisibleTo(st->widget->parentWidget()) ||
        (st->widget->isWindow() && st->widget->isVisible()))
        s |= WS_VISIBLE;
    if (!st->widget->isEnabled()) s |= WS_DISABLED;
    return s;
}

DWORD CWnd::GetExStyle() const {
    WndState* st = WndState::Of(m_hWnd);
    return st ? st->exStyle : 0;
}

// Changes only the stored extended style; the third argument is ignored and the widget itself is
// not altered here.
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return FALSE;
    st->exStyle = (st->exStyle & ~dwRemove) | dwAdd;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Text and font.

void CWnd::SetWindowText(LPCTSTR s) {
    // A null text is sent as an empty string, so WM_SETTEXT's handler always receives a string.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s ? s : ""));
}

// Asks for the length first, lets WM_GETTEXT fill a buffer one longer, then trims the string to
// the count it reports. For "Open": length 4, buffer 5, 4 characters kept.
void CWnd::GetWindowText(CString& rString) const {
    const int n = const_cast<CWnd*>(this)->GetWindowTextLength();
    char* buf = rString.GetBuffer(n + 1);
    const int got = static_cast<int>(const_cast<CWnd*>(this)->SendMessage(
        WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(buf)));
    rString.ReleaseBuffer(got);
}

int CWnd::GetWindowText(LPTSTR buf, int nMaxCount) const {
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(
        WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(buf)));
}

int CWnd::GetWindowTextLength() const {
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH));
}

// A null font is sent as a null handle; bRedraw travels in lParam.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

// A null answer to WM_GETFONT is replaced by the default GUI font, so the handle passed on is
// never null.
CFont* CWnd::GetFont() const {
    HFONT h = reinterpret_cast<HFONT>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT));
    return CFont::FromHandle(h ? h : DefaultGuiFont());
}

// ---------------------------------------------------------------------------------------------
// Relations.

namespace {
// The window a widget belongs to: the nearest registered ancestor that is not a group box.
WndState* ParentStateOf(const QWidget* w) {
    // Unregistered widgets in between are stepped over; the walk ends with null at the first
    // unregistered top-level window.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        WndState* st = WndState::Of(p);
        if (!st) {
            if (p->isWindow()) return nullptr;
            continue;
        }
        // Group boxes are skipped: a control placed in a group box belongs to the window around
        // it, so an edit inside a group box in a dialog reports the dialog as its parent.
        if (st->kind == WndKind::Button && (st->style & BS_TYPEMASK) == BS_GROUPBOX) continue;
        return st;
    }
    return nullptr;
}
}  // namespace

WndState* ParentWindowState(const QWidget* w) { return ParentStateOf(w); }

CWnd* CWnd::GetParent() const {
    WndState* st = ParentStateOf(GetWidget());
    return st ? FromHandle(HandleOf(st->widget)) : nullptr;
}

// The widget keeps its geometry, now in the new parent's coordinates. It is shown again because
// the toolkit hides a widget when it is reparented. Returns the previous logical parent; a null
// new parent makes the widget a top-level window.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    QWidget* w = GetWidget();
    if (!w) return nullptr;
    CWnd* old = GetParent();
    const QRect g = w->geometry();
    const bool visible = w->isVisibleTo(w->parentWidget());
    w->setParent(pWndNewParent ? pWndNewParent->GetWidget() : nullptr);
    w->setGeometry(g);
    if (visible) w->show();
    return old;
}

// Returns the widget's top-level window, or null if that window was never registered.
CWnd* CWnd::GetTopLevelParent() const {
    QWidget* w = GetWidget();
    if (!w) return nullptr;
    return FromWidget(w->window());
}

// Only windows whose logical parent is this one match, so controls in group boxes are found while
// a control of a registered child window is not. Windows being destroyed are skipped, and of two
// matches the first one found wins.
CWnd* CWnd::GetDlgItem(int nID) const {
    QWidget* w = GetWidget();
    if (!w) return nullptr;
    // A breadth-first search of the registered descendants that belong to this window.
    for (QWidget* child : w->findChildren<QWidget*>()) {
        WndState* st = WndState::Of(child);
        if (st && static_cast<int>(st->id) == nID && !st->destroying &&
            ParentStateOf(child) == WndState::Of(w))
            return FromHandle(HandleOf(child));
    }
    return nullptr;
}

// Tests widget ancestry at any depth, not the logical parent; false for the same window or a null
// pointer.
BOOL CWnd::IsChild(const CWnd* pWnd) const {
    QWidget* me = GetWidget();
    QWidget* other = pWnd ? pWnd->GetWidget() : nullptr;
    return me && other && other != me && me->isAncestorOf(other);
}

void CWnd::SetDlgItemText(int nID, LPCTSTR s) {
    if (CWnd* item = GetDlgItem(nID)) item->SetWindowText(s);
}

int CWnd::GetDlgItemText(int nID, CString& s) const {
    s.Empty();
    if (CWnd* item = GetDlgItem(nID)) item->GetWindowText(s);
    return s.GetLength();
}

// bSigned reads the bits as int: 0xFFFFFFFF becomes "-1" with it and "4294967295" without it.
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    CString s;
    if (bSigned)
        s.Format("%d", static_cast<int>(nValue));
    else
        s.Format("%u", nValue);
    SetDlgItemText(nID, s);
}

// The trimmed text must be a base-10 number with nothing after it. An empty or partly numeric text
// fails and returns 0 with *lpTrans FALSE: " 42 " gives 42, while "12a" fails. A negative number
// is accepted only when bSigned, and comes back as the UINT with the same bits (-5 returns the
// UINT whose int value is -5).
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    CString s;
    GetDlgItemText(nID, s);
    s.Trim();
    const std::string t = s.ToStdString();
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    const bool ok = !t.empty() && end && *end == 0 && (bSigned || v >= 0);
    if (lpTrans) *lpTrans = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    if (CWnd* item = GetDlgItem(nIDButton)) item->SendMessage(0x00F1 /*BM_SETCHECK*/, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    CWnd* item = GetDlgItem(nIDButton);
    return item ? static_cast<UINT>(item->SendMessage(0x00F0 /*BM_GETCHECK*/)) : 0;
}

// Each id from first to last inclusive is set or cleared, ids without an item are passed over, and
// a range with first above last changes nothing.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? 1 : 0);
}

// Returns the first id whose button answers non-zero, or 0 when none does; that 0 cannot be told
// apart from a checked button with id 0.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id)) return id;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Geometry.

namespace {
// Reserves 17 pixels per shown bar: index 1 (SB_VERT) narrows the width and index 0 (SB_HORZ)
// shortens the height.
int ScrollBarInset(WndState* st, int bar) { return st && st->scroll[bar].shown ? 17 : 0; }
QWidget* ClientWidgetOf(const CWnd* w) { return w ? w->GetWidget() : nullptr; }
}  // namespace

// The origin is always 0,0, and shown scroll bars take their room off the right and bottom: a
// 300x200 widget with its vertical bar shown gives {0, 0, 283, 200}. Results never go negative,
// and an unbound object gives an empty rect.
void CWnd::GetClientRect(LPRECT r) const {
    QWidget* w = GetWidget();
    if (!w || !r) {
        if (r) *r = RECT{0, 0, 0, 0};
        return;
    }
    WndState* st = WndState::Of(w);
    *r = RECT{0, 0, w->width() - ScrollBarInset(st, 1), w->height() - ScrollBarInset(st, 0)};
    if (r->right < 0) r->right = 0;
    if (r->bottom < 0) r->bottom = 0;
}

void CWnd::GetWindowRect(LPRECT r) const {
    QWidget* w = GetWidget();
    if (!w || !r) return;
    // A top-level window's rect includes its frame; a child's rect is its own area in screen
    // coordinates.
    const QPoint tl = w->isWindow() ? w->frameGeometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
    const QSize sz = w->isWindow() ? w->frameGeometry().size() : w->size();
    *r = RECT{tl.x(), tl.y(), tl.x() + sz.width(), tl.y() + sz.height()};
}

void CWnd::ClientToScreen(LPPOINT p) const {
    if (QWidget* w = GetWidget()) {
        const QPoint g = w->mapToGlobal(QPoint(p->x, p->y));
        p->x = g.x();
        p->y = g.y();
    }
}

void CWnd::ClientToScreen(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT p) const {
    if (QWidget* w = GetWidget()) {
        const QPoint l = w->mapFromGlobal(QPoint(p->x, p->y));
        p->x = l.x();
        p->y = l.y();
    }
}

void CWnd::DragAcceptFiles(BOOL bAccept) { AcceptFileDrops(GetWidget(), bAccept != FALSE); }

void CWnd::ScreenToClient(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

// Goes through screen coordinates; with a null target the points end up in screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT pts, UINT n) const {
    for (UINT i = 0; i < n; ++i) {
        ClientToScreen(&pts[i]);
        if (pwndTo) pwndTo->ScreenToClient(&pts[i]);
    }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT r) const {
    // Treats the RECT as two POINTs, left-top and right-bottom, which its member order allows.
    MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(r), 2);
}

// x and y are in the logical parent's client coordinates; negative sizes become 0.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    QWidget* w = GetWidget();
    if (!w) return;
    if (nWidth < 0) nWidth = 0;
    if (nHeight < 0) nHeight = 0;
    // A drop-down combo box's window is as tall as its selection field; the height it is given
    // beyond that is its dropped-down list's.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && !w->isWindow()) {
        const int field = combo->sizeHint().height();
        if (nHeight > field) {
            const int row = std::max(1, combo->fontMetrics().height() + 2);
            // Example: a field 24 high and rows 18 high (16 + 2) with a requested height of 200
            // give (200 - 24) / 18 = 9 visible items and a window 24 high. The item count is held
            // between 1 and 100.
            combo->setMaxVisibleItems(std::clamp((nHeight - field) / row, 1, 100));
            nHeight = field;
        }
    }
    QPoint pos(x, y);
    if (!w->isWindow()) {
        // From the client coordinates of the parent window to those of the widget's parent.
        QWidget* logical = ClientWidgetOf(GetParent());
        QWidget* actual = w->parentWidget();
        // The logical parent may be further up than the widget's parent, since GetParent skips
        // group boxes. For example, a group box at 10,40 in the dialog turns 20,60 into 10,20
        // inside the box.
        if (logical && actual && logical != actual) pos = actual->mapFrom(logical, pos);
    }
    w->setGeometry(pos.x(), pos.y(), nWidth, nHeight);
    if (bRepaint) w->update();
}

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    QWidget* w = GetWidget();
    if (!w) return FALSE;
    // This path handles SWP_NOMOVE without SWP_NOSIZE on a top-level window. Here cx and cy
    // include the frame, so with a frame 16 wider than the client, cx 400 becomes a client width
    // of 384.
    if ((nFlags & SWP_NOMOVE) && !(nFlags & SWP_NOSIZE) && w->isWindow()) {
        // Sized without a move: the window keeps the place it has, or the one it is still to be
        // given (a dialog not shown yet is centred over its owner as it is shown). The size asked
        // for is the outer one, frame included.
        const QSize frame = w->frameGeometry().size() - w->size();
        w->resize(std::max(cx - frame.width(), 0), std::max(cy - frame.height(), 0));
    } else if (!(nFlags & SWP_NOMOVE) || !(nFlags & SWP_NOSIZE)) {
        CRect r;
        GetWindowRect(&r);
        if (!w->isWindow())
            if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
        if (!(nFlags & SWP_NOMOVE)) r.OffsetRect(x - r.left, y - r.top);
        if (!(nFlags & SWP_NOSIZE)) {
            r.right = r.left + cx;
            r.bottom = r.top + cy;
        }
        MoveWindow(&r, !(nFlags & SWP_NOREDRAW));
    }
    // Only wndTop and wndBottom change the stacking; any other insert-after window is ignored.
    if (!(nFlags & SWP_NOZORDER)) {
        if (pWndInsertAfter == &wndTop)
            w->raise();
        else if (pWndInsertAfter == &wndBottom)
            w->lower();
    }
    if (nFlags & SWP_SHOWWINDOW) w->show();
    // When both the show and the hide flag are given, the hide is applied last and wins.
    if (nFlags & SWP_HIDEWINDOW) w->hide();
    return TRUE;
}

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* w = GetWidget();
    if (!w) return FALSE;
    const BOOL was = w->isVisibleTo(w->parentWidget()) ? TRUE : FALSE;
    // SW_MAXIMIZE shares the case of SW_SHOWMAXIMIZED, and SW_NORMAL that of SW_SHOWNORMAL;
    // SW_SHOW, SW_SHOWNA and SW_SHOWNOACTIVATE reach the default.
    switch (nCmdShow) {
        case SW_HIDE:
            w->hide();
            break;
        case SW_SHOWMAXIMIZED:
            w->showMaximized();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            w->showMinimized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            // A child has no normal state to restore, so it is only shown.
            w->isWindow() ? w->showNormal() : w->show();
            break;
        default:
            w->show();
            break;
    }
    return was;
}

// Unlike ShowWindow's answer, this also requires every ancestor to be visible.
BOOL CWnd::IsWindowVisible() const {
    QWidget* w = GetWidget();
    return w && w->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    QWidget* w = GetWidget();
    if (!w) return FALSE;
    // Returns whether the window was disabled before the call, e.g. TRUE when enabling a disabled
    // window.
    const BOOL wasDisabled = !w->isEnabled();
    w->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = GetWidget();
    return w && w->isEnabled();
}

BOOL CWnd::IsIconic() const {
    QWidget* w = GetWidget();
    return w && w->isMinimized();
}

BOOL CWnd::IsZoomed() const {
    QWidget* w = GetWidget();
    return w && w->isMaximized();
}

void CWnd::BringWindowToTop() {
    if (QWidget* w = GetWidget()) {
        w->raise();
        if (w->isWindow()) w->activateWindow();
    }
}

// Centres on the owner's top-level window, where the owner is the alternate owner if given and
// otherwise the widget's parent. When that owner is missing or hidden it uses the primary screen's
// free area, and a fixed 1280x1024 area when there is no screen.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    QWidget* w = GetWidget();
    if (!w) return;
    QWidget* owner = pAlternateOwner ? pAlternateOwner->GetWidget() : w->parentWidget();
    QRect area;
    if (owner && owner->isVisible()) {
        const QWidget* top = owner->window();
        area = QRect(top->mapToGlobal(QPoint(0, 0)), top->size());
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    } else {
        area = QRect(0, 0, 1280, 1024);
    }
    const QSize size = w->isWindow() ? w->frameGeometry().size() : w->size();
    // For example, an area of 0,0 1280x1024 has its centre at 639,511 (its right and bottom edges
    // are 1279 and 1023), so a 400x300 window goes to 439,361.
    QPoint tl = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (w->isWindow())
        w->move(tl);
    else
        w->move(w->parentWidget()->mapFromGlobal(tl));
}

// ---------------------------------------------------------------------------------------------
// Focus and capture.

namespace {
// A guarded pointer: when the capturing widget is deleted it reads null, and GetCapture then
// answers null.
QPointer<QWidget> g_capture;
}  // namespace

// Returns the window that had the focus before, as GetFocus sees it, and records the request
// through NoteFocusRequest.
CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (QWidget* w = GetWidget()) {
        w->setFocus(Qt::OtherFocusReason);
        NoteFocusRequest(w);
    }
    return old;
}

CWnd* CWnd::GetFocus() {
    // A window given back as a modal window ended has the keyboard from then on, as on Windows,
    // although the window system has not made it active yet.
    QWidget* focus = QApplication::focusWidget();
    if (!focus) focus = WindowFocusKeeper::PendingFocus();
    // The nearest registered widget at or above the focus widget answers, so an inner unregistered
    // widget reports the window it belongs to.
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (WndState::Of(w)) return FromWidget(w);
    return nullptr;
}

// If another window held the capture, it is told first, with the new holder's handle in lParam. An
// unbound object changes nothing and returns the current holder.
CWnd* CWnd::SetCapture() {
    CWnd* old = GetCapture();
    QWidget* w = GetWidget();
    if (!w) return old;
    if (old && old != this)
        old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    g_capture = w;
    w->grabMouse();
    return old;
}

CWnd* CWnd::GetCapture() { return g_capture ? FromWidget(g_capture) : nullptr; }

BOOL ReleaseCapture() {
    if (!g_capture) return TRUE;
    QWidget* w = g_capture;
    // The capture is cleared before the mouse is released and the holder notified, so a
    // WM_CAPTURECHANGED handler calling GetCapture already sees none; its lParam is 0.
    g_capture = nullptr;
    w->releaseMouse();
    if (CWnd* wnd = CWnd::FromWidget(w)) wnd->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}
