// The bridge from the toolkit's events to window messages: the event filter of every window,
// the key pre-translation, posted messages, the pump and timers. The focus holds are in
// FocusHold.cpp; the keys and the focus around the menus in KeysBehindCommand.cpp (keys typed
// behind a command), RequestedFocus.cpp (a focus given while a menu holds the keyboard) and
// StrayWindowKeys.cpp (keys sent to a menu's window that is gone); the keys and clicks that
// wait for a dialog or the input method in KeyAndClickQueue.cpp.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QWidget>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <deque>

#include "CmdTarget.h"
#include "Codec932.h"
#include "ControlFactory.h"
#include "Cp932Input.h"
#include "DragEscape.h"
#include "FieldPopupFocus.h"
#include "FocusHold.h"
#include "ImeComposition.h"
#include "InputItemTracking.h"
#include "KeyAndClickQueue.h"
#include "KeyText.h"
#include "KeysBehindCommand.h"
#include "Mbcs.h"
#include "MessagePump.h"
#include "QtKeys.h"
#include "QtText.h"
#include "RequestedFocus.h"
#include "StrayWindowKeys.h"
#include "VirtualKeys.h"
#include "WndDefaults.h"
#include "WndState.h"

void ApplyCtlColor(WndState* st);

namespace {

LPARAM PointParam(QPoint p) {
    return MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

void NoteModifiers(Qt::KeyboardModifiers mods) {
    platform_testing::SetKeyDown(VK_SHIFT, mods & Qt::ShiftModifier);
    platform_testing::SetKeyDown(VK_CONTROL, mods & Qt::ControlModifier);
    platform_testing::SetKeyDown(VK_MENU, mods & Qt::AltModifier);
}

// Point of an event in the window's client coordinates (a viewport's event included).
QPoint ClientPoint(WndState* st, QObject* receiver, QPoint p) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (w && w != st->widget) return w->mapTo(st->widget, p);
    return p;
}

bool HasPermanent(WndState* st) { return st->permanent != nullptr; }

}  // namespace

void NotifyFocus(WndState* st, bool gained) {
    switch (st->kind) {
        case WndKind::Edit:
            NotifyParent(st, gained ? EN_SETFOCUS : EN_KILLFOCUS);
            break;
        case WndKind::ComboBox:
            NotifyParent(st, gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
            break;
        case WndKind::ListBox:
            NotifyParent(st, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
            break;
        case WndKind::Button:
            NotifyParent(st, gained ? BN_SETFOCUS : BN_KILLFOCUS);
            break;
        default:
            break;
    }
}

namespace {

QPointer<QWidget> g_lastFocusOut;

bool HandleFocus(WndState* st, QObject* o, QEvent* e, bool gained) {
    if (o != st->widget || st->quietFocus) return false;
    QPointer<QWidget> instead =
        gained ? RequestedFocusInstead(st->widget, static_cast<QFocusEvent*>(e)) : nullptr;
    if (FocusHold::Keeps(st, o, e, gained)) {
        // Back from a menu, where the program gave the focus elsewhere meanwhile.
        if (instead) instead->setFocus(Qt::OtherFocusReason);
        return true;
    }
    HWND other = nullptr;
    if (gained) {
        if (g_lastFocusOut && g_lastFocusOut != st->widget) {
            for (QWidget* w = g_lastFocusOut; w; w = w->parentWidget())
                if (WndState::Of(w)) {
                    other = CWnd::HandleOf(w);
                    break;
                }
        }
    } else {
        g_lastFocusOut = st->widget;
        for (QWidget* w = QApplication::focusWidget(); w && w != st->widget; w = w->parentWidget())
            if (WndState::Of(w)) {
                other = CWnd::HandleOf(w);
                break;
            }
    }
    QPointer<WndState> guard(st);
    if (HasPermanent(st)) {
        DispatchToWindow(st, gained ? WM_SETFOCUS : WM_KILLFOCUS, reinterpret_cast<WPARAM>(other),
                         0, e, o);
    } else {
        o->event(e);
    }
    if (guard) NotifyFocus(guard, gained);
    if (instead) instead->setFocus(Qt::OtherFocusReason);
    return true;
}

bool HandleMouse(WndState* st, QObject* o, QMouseEvent* me) {
    NoteModifiers(me->modifiers());
    // A window that answers HTTRANSPARENT (a static without SS_NOTIFY) lets the mouse through:
    // the toolkit hands the event on to its parent.
    if (st->kind == WndKind::Static && !(st->style & SS_NOTIFY) &&
        DispatchToWindow(st, WM_NCHITTEST, 0, PointParam(me->globalPosition().toPoint())) ==
            HTTRANSPARENT)
        return false;
    const QPoint p = ClientPoint(st, o, me->position().toPoint());
    UINT msg = 0;
    const Qt::MouseButton b = me->button();
    switch (me->type()) {
        case QEvent::MouseButtonPress:
            msg = b == Qt::LeftButton    ? WM_LBUTTONDOWN
                  : b == Qt::RightButton ? WM_RBUTTONDOWN
                                         : WM_MBUTTONDOWN;
            break;
        case QEvent::MouseButtonRelease:
            msg = b == Qt::LeftButton    ? WM_LBUTTONUP
                  : b == Qt::RightButton ? WM_RBUTTONUP
                                         : WM_MBUTTONUP;
            break;
        case QEvent::MouseButtonDblClick:
            msg = b == Qt::LeftButton    ? WM_LBUTTONDBLCLK
                  : b == Qt::RightButton ? WM_RBUTTONDBLCLK
                                         : WM_MBUTTONDBLCLK;
            break;
        case QEvent::MouseMove:
            msg = WM_MOUSEMOVE;
            break;
        default:
            return false;
    }
    if (b == Qt::LeftButton) NoteKeyEvent(VK_LBUTTON, me->type() != QEvent::MouseButtonRelease);
    if (b == Qt::RightButton) NoteKeyEvent(VK_RBUTTON, me->type() != QEvent::MouseButtonRelease);
    QPointer<WndState> guard(st);
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
        DispatchToWindow(st, WM_SETCURSOR, reinterpret_cast<WPARAM>(CWnd::HandleOf(st->widget)),
                         MAKELPARAM(HTCLIENT, static_cast<WORD>(msg)));
    if (guard) DispatchToWindow(st, msg, MouseFlags(me->buttons(), me->modifiers()), PointParam(p), me, o);
    // The message went to the window under the mouse alone: the toolkit would hand an event that
    // the widget's own handling ignored on to the parents, each its message again (a right click
    // on a view would show the view's menu, then the main window's).
    me->accept();
    return true;
}

bool HandleWheel(WndState* st, QObject* o, QWheelEvent* we) {
    NoteModifiers(we->modifiers());
    int delta = we->angleDelta().y();
    if (delta == 0) delta = we->angleDelta().x();
    if (delta == 0) return true;
    // Small deltas add up per window; a turn of direction drops what was left.
    if ((st->wheelRest > 0 && delta < 0) || (st->wheelRest < 0 && delta > 0)) st->wheelRest = 0;
    st->wheelRest += delta;
    const int steps = st->wheelRest / WHEEL_DELTA;
    if (steps == 0) return true;
    st->wheelRest -= steps * WHEEL_DELTA;
    const QPoint g = we->globalPosition().toPoint();
    const WPARAM w = MAKEWPARAM(static_cast<WORD>(MouseFlags(we->buttons(), we->modifiers())),
                                static_cast<WORD>(static_cast<short>(steps * WHEEL_DELTA)));
    DispatchToWindow(st, WM_MOUSEWHEEL, w, PointParam(g), we, o);
    return true;
}

// Whether typed text may go into the window: anything but a read-only edit, which would only
// drop it (a question about it would ask for nothing).
bool TakesText(const WndState* st) { return !(st->kind == WndKind::Edit && (st->style & ES_READONLY)); }

// While a key is translated or handled: a command posted then answers it.
struct KeyInHandState {
    int depth = 0;
    int key = 0;
    Qt::KeyboardModifiers mods;
};
KeyInHandState& KeysInHand() {
    static KeyInHandState state;
    return state;
}
struct KeyInHand {
    explicit KeyInHand(const QKeyEvent* ke) {
        if (KeysInHand().depth++ == 0) {
            KeysInHand().key = ke->key();
            KeysInHand().mods = ke->modifiers();
        }
    }
    ~KeyInHand() { --KeysInHand().depth; }
    KeyInHand(const KeyInHand&) = delete;
    KeyInHand& operator=(const KeyInHand&) = delete;
};

// The last key press a window of ours handled, while the toolkit may still pass it on to the
// window's parents: there it is the same key going on, not a key that starts where the focus
// now is (its command may have moved the focus, or left none), and the key table has seen it.
struct HandledKeyPress {
    const QEvent* event = nullptr;
    QPointer<QWidget> at;
    int key = 0;
    Qt::KeyboardModifiers mods;
};
HandledKeyPress& LastHandledKeyPress() {
    static HandledKeyPress handled;
    return handled;
}
bool IsHandledKeyGoingOn(const QObject* o, const QKeyEvent* ke) {
    const HandledKeyPress& h = LastHandledKeyPress();
    const auto* w = qobject_cast<const QWidget*>(o);
    return ke == h.event && w && h.at && w->isAncestorOf(h.at) && ke->key() == h.key &&
           ke->modifiers() == h.mods;
}

// Whether the key is an edit control's inside this window: the focus is in it, and it had the
// key first. An edit keeps the keys it is sent, as on Windows, also those it leaves to the
// toolkit: they are not its parents' (a form would take every Shift typed into its value as a
// key of its own). Other windows of ours pass on what they do not take.
bool KeyOfInnerEdit(const WndState* st) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == st->widget || !st->widget->isAncestorOf(focus)) return false;
    for (QWidget* w = focus; w && w != st->widget; w = w->parentWidget())
        if (WndState* inner = WndState::OwnerOf(w); inner && inner != st && HasPermanent(inner))
            return inner->kind == WndKind::Edit;
    return false;
}

bool HandleKey(WndState* st, QObject* o, QKeyEvent* ke) {
    if (KeyOfInnerEdit(st)) return false;
    const KeyInHand inHand(ke);
    const VirtualKey k = VirtualKeyFromEvent(*ke);
    NoteModifiers(ke->modifiers());
    const bool press = ke->type() == QEvent::KeyPress;
    if (press) LastHandledKeyPress() = HandledKeyPress{ke, st->widget, ke->key(), ke->modifiers()};
    NoteKeyEvent(k.vk, press);
    const bool sys = k.alt || k.vk == VK_F10;
    QPointer<WndState> guard(st);
    if (!press) {
        DispatchToWindow(st, sys ? WM_SYSKEYUP : WM_KEYUP, k.vk, KeyMessageLParam(k, true), ke, o);
        return true;
    }
    DispatchToWindow(st, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, k.vk, KeyMessageLParam(k), ke, o);
    if (!guard || k.alt) return true;
    // The characters the key types follow as WM_CHAR, lead byte first. Text that code page 932
    // cannot hold takes its look-alikes, and what is still left becomes '?' only when the user
    // agrees.
    QString text = ke->text();
    // With Ctrl held a letter types its control code, as on Windows (Ctrl+A is 1), whatever
    // text the input gave with it.
    if ((ke->modifiers() & Qt::ControlModifier) && text.size() == 1 && text[0].unicode() < 0x80 &&
        text[0].isLetter())
        text = QChar(static_cast<char16_t>(text[0].toUpper().unicode() & 0x1F));
    if (!FitsCodePage932(text) && TakesText(st) && (!FitForCodePage932(text, TextArrival::Typed) || !guard))
        return true;
    const std::string bytes = FromQString(text).ToStdString();
    for (unsigned char c : bytes) {
        if (!guard) break;
        DispatchToWindow(guard, WM_CHAR, c, KeyMessageLParam(k), ke, o);
    }
    return true;
}

// The text of a composition that CompleteComposition put in itself, the input method not having
// committed it when asked (it commits nothing for a window without the keyboard): the input method
// still holds the composition, and commits it as it hears that the keyboard left (to the widget
// it composed in), or when it is next asked. That commit is the same text once more, and goes
// nowhere; whatever else the input method sends first (a new composition, other text) ends the
// wait.
QString& CompletedHere() {
    static QString text;
    return text;
}

bool HandleInputMethod(WndState* st, QObject* o, QInputMethodEvent* ie) {
    QPointer<WndState> guard(st);
    QString commit = ie->commitString();
    if (!CompletedHere().isEmpty() && (!commit.isEmpty() || !ie->preeditString().isEmpty())) {
        if (commit == CompletedHere()) commit.clear();
        CompletedHere().clear();
    }
    const bool composing = !ie->preeditString().isEmpty();
    const bool wasComposing = st->widget->property("quelt_composing").toBool();
    if (composing && !wasComposing) DispatchToWindow(st, WM_IME_NOTIFY, 13, 0);
    if (!guard) return true;
    st->widget->setProperty("quelt_composing", composing);
    // A window that shows the composition itself hears of each change of it.
    const QString preedit = ie->preeditString();
    if (preedit != st->widget->property("quelt_preedit").toString()) {
        st->widget->setProperty("quelt_preedit", preedit);
        if (composing && !wasComposing) DispatchToWindow(st, WM_IME_STARTCOMPOSITION, 0, 0);
        if (guard) DispatchToWindow(guard, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
        if (guard && !composing) DispatchToWindow(guard, WM_IME_ENDCOMPOSITION, 0, 0);
        if (!guard) return true;
    }
    // The pre-edit goes to the widget; committed text arrives as whole characters, each as
    // WM_IME_CHAR, made to fit code page 932 as typed text is.
    QInputMethodEvent rest(ie->preeditString(), ie->attributes());
    o->event(&rest);
    if (!guard) return true;
    if (!FitsCodePage932(commit) && TakesText(guard) && (!FitForCodePage932(commit, TextArrival::Typed) || !guard))
        return true;
    const std::string bytes = FromQString(commit).ToStdString();
    for (std::size_t i = 0; i < bytes.size() && guard;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        WPARAM code = lead;
        if (IsLeadByte932(lead) && i + 1 < bytes.size()) {
            code = (code << 8) | static_cast<unsigned char>(bytes[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        DispatchToWindow(guard, WM_IME_CHAR, code, 1);
    }
    return true;
}

}  // namespace

bool CompleteComposition(QWidget* w) {
    QPointer<QWidget> guard(w);
    const auto composing = [&] { return guard && guard->property("quelt_composing").toBool(); };
    // Input methods commit their composition on one of the two calls (some on the reset that
    // should only drop it), each as it knows it; the last resort is the text shown, which is what
    // the user sees as typed.
    if (composing() && guard->hasFocus()) QGuiApplication::inputMethod()->commit();
    if (composing() && guard->hasFocus()) QGuiApplication::inputMethod()->reset();
    if (composing()) {
        const QString shown = guard->property("quelt_preedit").toString();
        QInputMethodEvent commit;
        commit.setCommitString(shown);
        CompletedHere().clear();
        QCoreApplication::sendEvent(guard, &commit);
        CompletedHere() = shown;
    }
    return guard != nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {
const QEvent* g_bypass = nullptr;
}  // namespace

void BypassEvent(QEvent* e) { g_bypass = e; }
bool IsBypassed(const QEvent* e) { return e && e == g_bypass; }

class WndEventFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (IsBypassed(e)) return false;
        WndState* st = WndState::OwnerOf(o);
        if (!st || st->destroying) return false;
        switch (e->type()) {
            case QEvent::FocusIn:
                return HandleFocus(st, o, e, true);
            case QEvent::FocusOut:
                return HandleFocus(st, o, e, false);
            case QEvent::Paint:
                ApplyCtlColor(st);
                break;
            default:
                break;
        }
        if (!HasPermanent(st)) return false;
        switch (e->type()) {
            case QEvent::Paint: {
                st->invalid = QRegion();
                DispatchToWindow(st, WM_PAINT, 0, 0, e, o);
                return true;
            }
            case QEvent::Resize: {
                if (o != st->widget) return false;
                o->event(e);
                CRect r;
                st->permanent->GetClientRect(&r);
                DispatchToWindow(
                    st, WM_SIZE, st->widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(r.Width()), static_cast<WORD>(r.Height())));
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                return HandleMouse(st, o, static_cast<QMouseEvent*>(e));
            case QEvent::Wheel:
                return HandleWheel(st, o, static_cast<QWheelEvent*>(e));
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (o != st->widget) return false;
                return HandleKey(st, o, static_cast<QKeyEvent*>(e));
            case QEvent::InputMethod:
                if (o != st->widget) return false;
                return HandleInputMethod(st, o, static_cast<QInputMethodEvent*>(e));
            case QEvent::ContextMenu: {
                // The mouse's context menu comes from the right button's release, as on Windows.
                auto* ce = static_cast<QContextMenuEvent*>(e);
                if (ce->reason() == QContextMenuEvent::Mouse) return true;
                DispatchToWindow(st, WM_CONTEXTMENU,
                                 reinterpret_cast<WPARAM>(CWnd::HandleOf(st->widget)),
                                 MAKELPARAM(0xFFFF, 0xFFFF));
                return true;
            }
            case QEvent::Close:
                if (o != st->widget) return false;
                e->ignore();
                DispatchToWindow(st, WM_CLOSE, 0, 0);
                return true;
            default:
                return false;
        }
    }
};

namespace {
WndEventFilter* Filter() {
    static QPointer<WndEventFilter> filter;
    if (!filter) filter = new WndEventFilter;
    if (!filter->parent() && QCoreApplication::instance())
        filter->setParent(QCoreApplication::instance());
    return filter;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Key pre-translation: before the focused widget, the shortcuts or the mnemonics see a key.

namespace {

std::function<BOOL(MSG*)>& AppHook() {
    static std::function<BOOL(MSG*)> hook;
    return hook;
}

BOOL PreTranslateKey(QObject* receiver, QKeyEvent* ke) {
    const KeyInHand inHand(ke);
    auto* w = qobject_cast<QWidget*>(receiver);
    // The window of ours the key is in; a window of the toolkit's own (a message box over a
    // dialog, a combo box's drop-down list) keeps its keys, not its parent window's.
    WndState* first = nullptr;
    for (QWidget* p = w; p && !first; p = p->isWindow() ? nullptr : p->parentWidget()) first = WndState::Of(p);
    const VirtualKey k = VirtualKeyFromEvent(*ke);
    if (k.vk == 0) return FALSE;
    NoteModifiers(ke->modifiers());
    MSG msg{};
    msg.hwnd = first ? CWnd::HandleOf(first->widget) : nullptr;
    msg.message = (k.alt || k.vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = k.vk;
    msg.lParam = KeyMessageLParam(k);
    for (QWidget* p = first ? first->widget : nullptr; p; p = p->parentWidget()) {
        WndState* st = WndState::Of(p);
        if (st && st->permanent && !st->destroying) {
            QPointer<QWidget> alive(p);
            ++st->depth;
            ++DispatchNesting();
            BOOL done = FALSE;
            try {
                done = st->permanent->PreTranslateMessage(&msg);
            } catch (...) {
                AfxReportHandlerException("unexpected error");
                done = TRUE;
            }
            --DispatchNesting();
            if (alive) {
                --st->depth;
                if (st->depth == 0 && st->destroyPending && st->permanent) {
                    st->destroyPending = false;
                    // The key is still on its way to a widget of this window: the widgets go
                    // once it has arrived.
                    ++DispatchNesting();
                    st->permanent->DestroyWindow();
                    --DispatchNesting();
                }
            }
            if (done) return TRUE;
            if (!alive) return TRUE;
        }
        if (p->isWindow()) break;
    }
    if (AppHook() && AppHook()(&msg)) return TRUE;
    return FALSE;
}
class KeyPreFilter : public QObject {
public:
    // The key of the last override check, so that its key press is not translated twice.
    struct Seen {
        int key = 0;
        Qt::KeyboardModifiers mods;
        QString text;
        bool consumed = false;
        bool valid = false;
    } seen;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (SendingKeyWithoutText(e)) return false;
        if (TakenBehindCommand(o, e)) return true;
        if (TakenByRequestedFocus(o, e)) return true;
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        if (leavingMenuBar) return false;
        // A key taken at its override check never arrives anywhere, even where the focus went
        // meanwhile (a page turned by Ctrl+Tab hides the control the key was pressed in).
        if (e->type() == QEvent::KeyPress && seen.valid && seen.consumed && SameKey(*static_cast<QKeyEvent*>(e))) {
            seen.valid = false;
            return true;
        }
        // Each key press starts once: its override check begins a new one; a press a window
        // handled goes on to the parents untranslated.
        if (e->type() == QEvent::ShortcutOverride) LastHandledKeyPress() = HandledKeyPress{};
        if (e->type() == QEvent::KeyPress && IsHandledKeyGoingOn(o, static_cast<QKeyEvent*>(e)))
            return false;
        if (!IsWhereKeyStarts(o)) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        if (e->type() == QEvent::ShortcutOverride && EndsComposition(o, *ke)) {
            e->accept();
            return true;
        }
        if (e->type() == QEvent::ShortcutOverride) {
            const BOOL done = PreTranslateKey(o, ke);
            seen = Seen{ke->key(), ke->modifiers(), ke->text(), done != FALSE, true};
            if (done) e->accept();
            return done != FALSE;
        }
        bool taken = false;
        if (seen.valid && SameKey(*ke)) {
            seen.valid = false;
            taken = seen.consumed || LeaveMenuBarWith(o, ke);
        } else {
            taken = PreTranslateKey(o, ke) != FALSE || LeaveMenuBarWith(o, ke);
        }
        // What is left goes to the widget, with text only where the key types it.
        return taken || SendKeyWithoutText(o, ke);
    }

private:
    bool leavingMenuBar = false;

    // Alt pressed while the input method composes in the widget: the composition becomes text,
    // so that the key Alt comes with is the program's (an input method takes the keys while it
    // composes); and this Alt does not give the keyboard to the menu bar, since the key it came
    // with may be one the input method took.
    static bool EndsComposition(QObject* o, const QKeyEvent& ke) {
        if (ke.key() != Qt::Key_Alt || (ke.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
        auto* w = qobject_cast<QWidget*>(o);
        WndState* st = WndState::OwnerOf(w);
        if (!st || st->widget != w || !w->property("quelt_composing").toBool()) return false;
        CompleteComposition(w);
        return true;
    }

    bool SameKey(const QKeyEvent& ke) const {
        return seen.key == ke.key() && seen.mods == ke.modifiers() && seen.text == ke.text();
    }

    // A Ctrl key while the menu bar keeps the keyboard (after Escape closed its last menu)
    // leaves the menu bar and goes to the window that had the focus, as if no menu had been
    // opened: Ctrl+S then saves instead of being swallowed by the menu bar.
    bool LeaveMenuBarWith(QObject* o, QKeyEvent* ke) {
        auto* bar = qobject_cast<QMenuBar*>(o);
        if (!bar || leavingMenuBar || !(ke->modifiers() & Qt::ControlModifier)) return false;
        const int key = ke->key();
        if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta)
            return false;  // Ctrl alone does not leave the menu bar; the key it comes with does
        leavingMenuBar = true;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &escape);  // gives the focus back where it was
        leavingMenuBar = false;
        QWidget* back = QApplication::focusWidget();
        if (!back || back == bar) return false;
        // Straight to the window, not through the toolkit's delivery, which would offer the key
        // to the shortcuts of the menu bar's window once more.
        if (PreTranslateKey(back, ke)) return true;
        WndState* st = WndState::OwnerOf(back);
        if (st && !st->destroying && HasPermanent(st) && back == st->widget) {
            QKeyEvent again(ke->type(), ke->key(), ke->modifiers(), ke->text(), ke->isAutoRepeat(),
                            static_cast<ushort>(ke->count()));
            HandleKey(st, back, &again);
        }
        return true;
    }
};

void InstallAppFilter() {
    // Owned by the application object, which deletes them at the end: the keys' filter, the
    // one that keeps the input method told where the focused widget is, the window system's
    // keys for windows that are gone or that a modal window blocks, its focus reports of a
    // field's popup list, and the Escape of a drag.
    static QPointer<KeyPreFilter> filter;
    if (filter || !QCoreApplication::instance()) return;
    filter = new KeyPreFilter;
    for (QObject* f : {static_cast<QObject*>(filter), static_cast<QObject*>(new InputItemTracker)}) {
        f->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(f);
    }
    InstallStrayWindowKeys();
    InstallKeyAndClickQueue();
    InstallFieldPopupFocus();
    InstallDragEscape();
}

}  // namespace

void SetPreTranslateHook(std::function<BOOL(MSG*)> hook) { AppHook() = std::move(hook); }

// ---------------------------------------------------------------------------------------------

void HookWidget(WndState* st) {
    InstallAppFilter();
    st->widget->installEventFilter(Filter());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(st->widget))
        area->viewport()->installEventFilter(Filter());
    ConnectNotifications(st);
}

void NotifyParent(WndState* st, UINT code) {
    WndState* parent = ParentWindowState(st->widget);
    if (!parent || parent->destroying) return;
    DispatchToWindow(parent, WM_COMMAND,
                     MAKEWPARAM(static_cast<WORD>(st->id), static_cast<WORD>(code)),
                     reinterpret_cast<LPARAM>(CWnd::HandleOf(st->widget)));
}

// ---------------------------------------------------------------------------------------------
// Posted messages and the pump.

namespace {

struct Posted {
    QPointer<QWidget> target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::deque<Posted>& Queue() {
    static std::deque<Posted> queue;
    return queue;
}

bool DeliverOnePosted() {
    while (!Queue().empty()) {
        Posted p = Queue().front();
        Queue().pop_front();
        if (!p.target) continue;
        WndState* st = WndState::Of(p.target.data());
        if (!st || st->destroying) continue;
        DispatchToWindow(st, p.message, p.wParam, p.lParam);
        return true;
    }
    return false;
}

class PostedDispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        DeliverOnePosted();
        return true;
    }
};

PostedDispatcher* Dispatcher() {
    static QPointer<PostedDispatcher> d;
    if (!d) d = new PostedDispatcher;
    if (!d->parent() && QCoreApplication::instance()) d->setParent(QCoreApplication::instance());
    return d;
}

}  // namespace

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = GetWidget();
    if (!w || !WndState::Of(w)) return FALSE;
    Queue().push_back(Posted{w, message, wParam, lParam});
    QCoreApplication::postEvent(Dispatcher(), new QEvent(QEvent::User));
    // A command a key posts (a key of the key table) runs before the keys typed behind it, as
    // a posted message is taken before input on Windows: the dialog it opens gets them.
    if (message == WM_COMMAND && KeysInHand().depth > 0)
        HoldKeysBehindCommand(KeysInHand().key, KeysInHand().mods);
    return TRUE;
}

int PostedMessageCount() { return static_cast<int>(Queue().size()); }

void DispatchOneMessage() {
    if (DeliverOnePosted()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// ---------------------------------------------------------------------------------------------
// Timers.

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return 0;
    QTimer*& timer = st->timers[nIDEvent];
    if (!timer) {
        timer = new QTimer;
        QPointer<QWidget> w = st->widget;
        QObject::connect(timer, &QTimer::timeout, [w, nIDEvent] {
            if (WndState* s = WndState::Of(w.data()); s && !s->destroying)
                DispatchToWindow(s, WM_TIMER, nIDEvent, 0);
        });
    }
    timer->start(static_cast<int>(nElapse));
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    WndState* st = WndState::Of(m_hWnd);
    if (!st) return FALSE;
    auto it = st->timers.find(nIDEvent);
    if (it == st->timers.end()) return FALSE;
    delete it->second;
    st->timers.erase(it);
    return TRUE;
}
