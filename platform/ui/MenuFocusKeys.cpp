// The keys and the focus around the menus. A menu's window holds the keyboard until its closing
// reaches the X server, so keys typed meanwhile and focus the program gives meanwhile would go
// astray: keys typed behind a menu command (or a key's) wait until it has run, a focus the program
// gave while its window was not active is the one the window gets back and the keys go to, keys
// the server sends to a menu window that is gone go to the window the keyboard goes back to, and
// keys typed ahead of a dialog wait until it has the keyboard (and those typed ahead of the
// desktop's input method until it has answered the ones before).
#include "MenuFocusKeys.h"

#include "DesktopInputMethod.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
// The window system's key events, for the keys sent to a window that is gone.
#include <xcb/xcb.h>

namespace {

// The widget the program gave the focus while its window was not active, until the window is.
QPointer<QWidget> g_focusRequest;

}  // namespace

// The focus came back to a window where the program asked for it meanwhile: the widget it asked
// for, not the one the toolkit, the menu bar or the form gives it back to, as long as the window
// still means to give it there (no other widget was given the focus since). Any other focus
// change in the window (the mouse, Tab, the program) ends the request.
QWidget* RequestedFocusInstead(const QWidget* gaining, const QFocusEvent* e) {
    QWidget* requested = g_focusRequest.data();
    if (!requested || requested->window() != gaining->window()) return nullptr;
    g_focusRequest = nullptr;
    const Qt::FocusReason reason = e->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason)
        return nullptr;
    if (requested == gaining || requested->isAncestorOf(gaining)) return nullptr;
    const QWidget* meant = requested->window()->focusWidget();
    if (meant != requested && !(meant && meant->isAncestorOf(requested))) return nullptr;
    return requested->isVisible() && requested->isEnabled() ? requested : nullptr;
}

void NoteFocusRequest(QWidget* w) {
    // A window asked after a control inside it is no new place: a form gives the focus on to
    // the control it had last, which is the one asked for.
    if (w && g_focusRequest && w->isAncestorOf(g_focusRequest) && !w->hasFocus()) return;
    g_focusRequest = w && !w->hasFocus() ? w : nullptr;
}

namespace {

// The modal window that blocks the widget's window, if one does: neither the modal window's own
// windows (a message box over it) nor popups (a drop-down list, the list of names a file dialog
// offers), which have the keyboard, are blocked.
QWidget* ModalWindowOver(QWidget* w) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!w || !modal || w->window()->windowType() == Qt::Popup) return nullptr;
    for (QWidget* p = w->window(); p; p = p->parentWidget())
        if (p == modal) return nullptr;
    return modal;
}

QWidget* ModalFocus(QWidget* modal) { return modal->focusWidget() ? modal->focusWidget() : modal; }

// Keys that go on by way of the server, ahead of those waiting there (below).
void SendAheadThroughTheServer(std::deque<xcb_key_press_event_t> keys);
// Whether a command posted has yet to run (below).
bool CommandPending();

// Keys typed behind a command chosen in a menu (or posted by a key) wait for it, as on Windows,
// where the command the menu posts is taken from the queue before the input behind it. Here
// the keys typed at once come first: to the menu's window, which holds the keyboard until its
// closing reaches the server (the closed menu took a letter for one of its own, or dropped
// it), or to the control the menu gave the focus back to, which the command then refreshes or
// leaves. They are held until the command has run, and then go, in order, to the focus it set
// (through the input method, by way of the server, when the keys go through one).
class KeysBehindCommand : public QObject {
public:
    // The one made by the first command held for; none before.
    static KeysBehindCommand* Instance(bool make = false) {
        static QPointer<KeysBehindCommand> keys;
        if (!keys && make && QCoreApplication::instance()) {
            keys = new KeysBehindCommand;
            keys->setParent(QCoreApplication::instance());
        }
        return keys;
    }
    // A command was posted: the keys wait until the event posted now, behind it, comes.
    void Hold() {
        ++m_holds;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    // Posted by a key: its own press, still on its way, goes on (its command took it).
    void Hold(int key, Qt::KeyboardModifiers mods) {
        m_own = {key, mods, true};
        Hold();
    }
    bool Take(QObject* o, QEvent* e) {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
            e->type() != QEvent::ShortcutOverride)
            return false;
        if ((m_holds == 0 && m_keys.empty()) || !e->spontaneous() || m_sending) return false;
        if (m_own.valid && e->type() != QEvent::KeyRelease) {
            const auto* ke = static_cast<QKeyEvent*>(e);
            if (ke->key() == m_own.key && ke->modifiers() == m_own.mods) {
                if (e->type() == QEvent::KeyPress) m_own.valid = false;
                return false;
            }
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || QApplication::activePopupWidget()) return false;
        // The key once, where it starts (not again as it goes on to the parents).
        if (w != QApplication::focusWidget() && !qobject_cast<QMenu*>(w) && w != w->window()->focusWidget())
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();  // no shortcut now: the key press comes, and waits
            return true;
        }
        auto* ke = static_cast<QKeyEvent*>(e);
        QWidget* window = w->window();
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            QWidget* owner = menu->parentWidget();
            while (owner && qobject_cast<QMenu*>(owner)) owner = owner->parentWidget();
            if (!owner) return false;
            window = owner->window();
        }
        m_keys.push_back(Held{window, std::make_unique<QKeyEvent>(
                                          ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(),
                                          ke->nativeVirtualKey(), ke->nativeModifiers(), ke->text(),
                                          ke->isAutoRepeat(), static_cast<quint16>(ke->count()))});
        return true;
    }

private:
    struct Held {
        QPointer<QWidget> window;
        std::unique_ptr<QKeyEvent> key;
    };
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (m_holds > 0) --m_holds;
        if (m_holds > 0) return true;
        m_own.valid = false;
        std::deque<Held> keys;
        keys.swap(m_keys);
        if (KeysGoThroughDesktopInputMethod()) {
            // By way of the server, to the window that has the keyboard once it may have them: the
            // input method there turns them into its text, as it would have had they come there.
            std::deque<xcb_key_press_event_t> native;
            for (const Held& held : keys) native.push_back(NativeKey(*held.key));
            SendAheadThroughTheServer(std::move(native));
            return true;
        }
        m_sending = true;
        for (Held& held : keys) {
            if (!held.window) continue;
            // The focus the command set; in a window that is not active yet, the one it asked for.
            QWidget* target = g_focusRequest && g_focusRequest->window() == held.window ? g_focusRequest.data()
                              : QApplication::focusWidget()                          ? QApplication::focusWidget()
                                                                                     : held.window->focusWidget();
            // A dialog the command opened has them, whether or not it has the keyboard yet.
            if (QWidget* modal = ModalWindowOver(target ? target : held.window.data()))
                target = ModalFocus(modal);
            QCoreApplication::sendEvent(target ? target : held.window.data(), held.key.get());
        }
        m_sending = false;
        return true;
    }

public:
    bool Holding() const { return m_holds > 0 || !m_keys.empty(); }
    bool CommandPending() const { return m_holds > 0; }

private:
    // The key as the server sent it (the toolkit keeps its code and state).
    static xcb_key_press_event_t NativeKey(const QKeyEvent& key) {
        xcb_key_press_event_t native{};
        native.response_type = key.type() == QEvent::KeyRelease ? XCB_KEY_RELEASE : XCB_KEY_PRESS;
        native.detail = static_cast<xcb_keycode_t>(key.nativeScanCode());
        native.state = static_cast<uint16_t>(key.nativeModifiers());
        native.time = XCB_CURRENT_TIME;
        native.same_screen = 1;
        return native;
    }

private:
    int m_holds = 0;
    bool m_sending = false;
    struct {
        int key = 0;
        Qt::KeyboardModifiers mods;
        bool valid = false;
    } m_own;
    std::deque<Held> m_keys;
};

// A key the X server sent a window that is gone: a menu's window, made anew at each opening and
// destroyed when it closes, holds the keyboard until its closing reaches the server, and the
// keys typed meanwhile come to it. The toolkit drops a key for a window it does not know; it
// goes to the window the keyboard goes back to: the one with the focus, else the last one that
// had it (the server may not have given it back yet).
class StrayWindowKeys : public QObject, public QAbstractNativeEventFilter {
public:
    explicit StrayWindowKeys(QObject* parent) : QObject(parent) {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            if (w && w->type() != Qt::Popup) m_lastFocus = w;
        });
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        // Press and release have the same layout.
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        const auto known = [](xcb_window_t id) {
            for (QWindow* w : QGuiApplication::allWindows())
                if (w->handle() && w->winId() == id) return true;
            return false;
        };
        if (known(key->event)) return false;
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus || focus->type() == Qt::Popup) focus = m_lastFocus;
        if (focus && focus->handle()) key->event = static_cast<xcb_window_t>(focus->winId());
        return false;
    }

private:
    QPointer<QWindow> m_lastFocus;
};

// Keys typed ahead of a modal window: the command that opened it has run, but the window
// manager has not given the new window the keyboard yet, so the server sends the keys to the
// window it stands over, where the toolkit drops them unseen. On Windows the keyboard follows
// the focus a dialog sets from the moment it sets it. Such keys wait here, in order, until a
// window that is not blocked has the keyboard (the modal one, or the one left when it closed),
// and then go to it by way of the server; the keys that come meanwhile follow them the same
// way, so that the order holds.
//
// Keys typed ahead of the desktop's input method wait the same way. The toolkit's module hands
// each key to the input method and gets it back (or its text) on the input method's own time,
// while a key for a window that takes no input method (a menu, a list) goes on at once: the
// keys would reach the program out of order, and one handed back after the focus moved would
// be lost. So each key waits until the input method has answered the ones before it; those
// that had to wait go back one at a time. A click behind such keys waits with them, in order:
// it would take the keyboard from the value they were typed into. Keys typed behind a command
// wait here too, before they reach the input method, until the command has run; and keys wait
// while the input method is being turned on or off for the window with the keyboard. Else the
// keys meant for the dialog a command opens would reach the input context of the window it
// stands over, or none, or the dialog's in its old state, and arrive as Latin letters.
class KeysBehindModalWindow : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeysBehindModalWindow(QObject* parent) : QObject(parent) {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { SendWhenFree(); });
        // The modal window may also close with the keyboard left where it was.
        m_check.setInterval(50);
        connect(&m_check, &QTimer::timeout, this, [this] { SendWhenFree(); });
        // A held click that never comes back (its window went) holds the keys no longer.
        m_clickBack.setSingleShot(true);
        m_clickBack.setInterval(1000);
        connect(&m_clickBack, &QTimer::timeout, this, [this] {
            m_clicksOnTheWay = 0;
            SendWhenFree();
        });
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind == XCB_GE_GENERIC) return HoldClick(event);
        if ((kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE) && (event->response_type & 0x80) &&
            m_clicksOnTheWay > 0) {
            // A held click back from the server: the toolkit takes it, and the keys typed after it
            // follow.
            if (--m_clicksOnTheWay == 0) {
                m_clickBack.stop();
                QTimer::singleShot(0, this, [this] { SendWhenFree(); });
            }
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (!m_target) m_onTheWay = 0;  // its window went: the keys sent to it come no more
        if ((event->response_type & 0x80) && m_onTheWay > 0) {
            --m_onTheWay;  // back from the server: the toolkit takes it
            if (WaitsForTheInputMethodsPlace()) {
                // A command or a switch of the input method came up meanwhile: first in line again.
                m_waiting.push_front(*key);
                SendWhenFree();
                return true;
            }
            HandedToTheInputMethod();
            return false;
        }
        if (m_onTheWay > 0) {
            // Behind keys still on their way: it follows them.
            m_waiting.push_back(*key);
            if (!KeysGoThroughDesktopInputMethod()) Resend(m_target);
            return true;
        }
        // Behind a held click on its way back from the server too: the click comes first.
        if (!m_waiting.empty() || m_inputMethodBusy || m_clicksOnTheWay > 0 ||
            Blocked(QGuiApplication::focusWindow()) || WaitsForTheInputMethodsPlace()) {
            m_waiting.push_back(*key);
            SendWhenFree();
            return true;
        }
        HandedToTheInputMethod();
        return false;
    }

private:
    // The mouse's buttons as the toolkit hears of them (the input extension's device events).
    struct PointerButtonEvent {
        uint8_t response_type, extension;
        uint16_t sequence;
        uint32_t length;
        uint16_t event_type, deviceid;
        uint32_t time, detail, root, event, child;
        uint32_t full_sequence;  // put here by the connection library, past the first 32 bytes
        int32_t root_x, root_y, event_x, event_y;  // 16.16 fixed point
        uint16_t buttons_len, valuators_len, sourceid, pad;
        uint32_t flags;
        uint32_t mods_base, mods_latched, mods_locked, mods_effective;
    };
    static constexpr uint16_t kInputButtonPress = 4;
    static constexpr uint16_t kInputButtonRelease = 5;
    static constexpr uint16_t kVirtualCorePointer = 2;
    // The major opcode of the input extension on the connection, 0 when it has none.
    static uint8_t InputExtension() {
        static const uint8_t opcode = [] {
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            xcb_connection_t* c = x11 ? x11->connection() : nullptr;
            if (!c) return uint8_t{0};
            const char name[] = "XInputExtension";
            xcb_query_extension_reply_t* reply =
                xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
            const uint8_t major = reply && reply->present ? reply->major_opcode : 0;
            std::free(reply);
            return major;
        }();
        return opcode;
    }
    // A click that comes while keys typed before it are held for the input method's answer waits
    // behind them: they belong to the value that had the keyboard when they were pressed, which
    // the click would take it from. It goes on, as the server's plain button event, when its turn
    // comes.
    bool HoldClick(xcb_generic_event_t* event) {
        // Once part of a click waits, the rest of it follows (a release never comes before its
        // press).
        if (!KeysGoThroughDesktopInputMethod() || (!Holding() && m_clicksOnTheWay == 0)) return false;
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (!InputExtension() || ge->extension != InputExtension()) return false;
        const auto* b = reinterpret_cast<const PointerButtonEvent*>(event);
        if (b->event_type != kInputButtonPress && b->event_type != kInputButtonRelease) return false;
        // The extension tells a click for the master pointer and again for the device that made
        // it: the master pointer's (the server's virtual core pointer, always device 2) makes the
        // server's plain event, the other waits with it and goes no further.
        if (b->deviceid != kVirtualCorePointer) return true;
        const bool press = b->event_type == kInputButtonPress;
        xcb_button_press_event_t click{};
        click.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
        click.detail = static_cast<xcb_button_t>(b->detail);
        click.time = b->time;
        click.root = b->root;
        click.event = b->event;
        click.child = XCB_NONE;
        click.root_x = static_cast<int16_t>(b->root_x >> 16);
        click.root_y = static_cast<int16_t>(b->root_y >> 16);
        click.event_x = static_cast<int16_t>(b->event_x >> 16);
        click.event_y = static_cast<int16_t>(b->event_y >> 16);
        // The state before the event: a released button was down.
        uint16_t state = static_cast<uint16_t>(b->mods_effective & 0xff);
        if (!press && b->detail >= 1 && b->detail <= 5)
            state |= static_cast<uint16_t>(XCB_BUTTON_MASK_1 << (b->detail - 1));
        click.state = state;
        click.same_screen = 1;
        xcb_key_press_event_t held;
        static_assert(sizeof held == sizeof click);
        std::memcpy(&held, &click, sizeof held);
        m_waiting.push_back(held);
        if (m_onTheWay == 0 && !m_inputMethodBusy && m_waiting.size() == 1) {
            // Only clicks before it: it goes behind them.
            SendClicks();
        } else {
            SendWhenFree();
        }
        return true;
    }
    // A window a modal window blocks (its keys go nowhere).
    static bool Blocked(QWindow* w) {
        if (!w || !QApplication::activeModalWidget()) return false;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == w) return ModalWindowOver(top) != nullptr;
        return false;
    }
    // The key going on now reaches the input method (when the keys go through one) as the
    // toolkit takes it, right after this; the keys behind it wait until it has answered.
    void HandedToTheInputMethod() {
        if (!KeysGoThroughDesktopInputMethod()) return;
        m_inputMethodBusy = true;
        const int serial = ++m_inputMethodSerial;
        QTimer::singleShot(0, this, [this, serial] {
            WhenDesktopInputMethodAnswered(this, [this, serial] {
                if (serial != m_inputMethodSerial) return;
                m_inputMethodBusy = false;
                SendWhenFree();
            });
        });
    }
public:
    // The keys waiting go once the window with the keyboard is not blocked, no command they were
    // typed behind waits to run, and the input method has answered the keys before them and is
    // switched for that window.
    void SendWhenFree() {
        QWindow* focus = QGuiApplication::focusWindow();
        if (m_waiting.empty() || m_onTheWay > 0 || m_inputMethodBusy || m_clicksOnTheWay > 0) {
            m_check.stop();
        } else if (WaitsForTheInputMethodsPlace()) {
            // The command or the switch calls again once done.
            m_check.stop();
            if (!m_switchAwaited && DesktopInputMethodSwitching()) {
                m_switchAwaited = true;
                WhenDesktopInputMethodSwitched(this, [this] {
                    m_switchAwaited = false;
                    SendWhenFree();
                });
            }
        } else if (focus && !Blocked(focus)) {
            m_check.stop();
            Resend(focus);
        } else if (!m_check.isActive()) {
            m_check.start();
        }
    }
    // Keys held before they reached the server's queue here go first.
    void SendAhead(std::deque<xcb_key_press_event_t> keys) {
        m_waiting.insert(m_waiting.begin(), keys.begin(), keys.end());
        SendWhenFree();
    }

private:
    // With the keys going through the input method: a command posted has not run yet (the window
    // it gives the keyboard to, or the caret it moves, is where they belong), or the input method
    // is being turned on or off for the window with the keyboard. A key that reached the input
    // method now would meet the context of the window before, or the old state, or no context.
    static bool WaitsForTheInputMethodsPlace() {
        return KeysGoThroughDesktopInputMethod() &&
               (CommandPending() || DesktopInputMethodSwitching());
    }
    // A click that waits only behind clicks on their way goes on at once, by way of the server.
    void SendClicks() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return;
        while (!m_waiting.empty()) {
            const int kind = m_waiting.front().response_type & 0x7f;
            if (kind != XCB_BUTTON_PRESS && kind != XCB_BUTTON_RELEASE) break;
            const xcb_key_press_event_t click = m_waiting.front();
            m_waiting.pop_front();
            xcb_send_event(x11->connection(), 0, click.event, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&click));
            ++m_clicksOnTheWay;
            m_clickBack.start();
        }
        xcb_flush(x11->connection());
    }
    // The keys waiting go to the window by way of the server; one at a time when the keys go
    // through the input method.
    void Resend(QWindow* to) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!to || !x11 || !x11->connection()) {
            m_waiting.clear();
            return;
        }
        m_target = to;
        const auto id = static_cast<xcb_window_t>(to->winId());
        const bool oneAtATime = KeysGoThroughDesktopInputMethod();
        while (!m_waiting.empty()) {
            xcb_key_press_event_t key = m_waiting.front();
            m_waiting.pop_front();
            const int kind = key.response_type & 0x7f;
            if (kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE) {
                // A click held behind keys: to the window it was made in, where it was made.
                xcb_send_event(x11->connection(), 0, key.event, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&key));
                ++m_clicksOnTheWay;
            m_clickBack.start();
                continue;
            }
            key.event = id;
            key.child = XCB_NONE;
            xcb_send_event(x11->connection(), 0, id, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&key));
            ++m_onTheWay;
            if (oneAtATime) break;
        }
        xcb_flush(x11->connection());
    }

public:
    // Keys on their way or waiting for the input method's answer; keys that wait for a window
    // of the program to have the keyboard (none has, or a modal window blocks it) wait for the
    // window manager or the user instead.
    bool Holding() const {
        if ((m_target && m_onTheWay > 0) || m_inputMethodBusy || m_clicksOnTheWay > 0) return true;
        QWindow* focus = QGuiApplication::focusWindow();
        return !m_waiting.empty() && focus && !Blocked(focus);
    }

private:
    std::deque<xcb_key_press_event_t> m_waiting;
    QTimer m_check;
    QPointer<QWindow> m_target;
    int m_onTheWay = 0;
    bool m_inputMethodBusy = false;
    int m_inputMethodSerial = 0;
    int m_clicksOnTheWay = 0;
    QTimer m_clickBack;
    bool m_switchAwaited = false;
};

}  // namespace

bool TakenBehindCommand(QObject* o, QEvent* e) {
    KeysBehindCommand* held = KeysBehindCommand::Instance();
    return held && held->Take(o, e);
}

void HoldKeysBehindCommand() {
    if (KeysBehindCommand* keys = KeysBehindCommand::Instance(true)) keys->Hold();
}

void HoldKeysBehindCommand(int key, Qt::KeyboardModifiers mods) {
    if (KeysBehindCommand* keys = KeysBehindCommand::Instance(true)) keys->Hold(key, mods);
}

// A key that comes to a window where the program asked for the focus while the window was not
// active (a menu's window still held the keyboard): the key is the asked-for widget's, as the
// focus is on Windows from the moment it is given, not the one the window would give the focus
// back to.
bool TakenByRequestedFocus(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    QWidget* requested = g_focusRequest.data();
    auto* w = qobject_cast<QWidget*>(o);
    if (!requested || !w || w == requested || w->window() != requested->window()) return false;
    if (w->window()->isActiveWindow() || w != w->window()->focusWidget()) return false;
    if (!requested->isVisible() || !requested->isEnabled()) return false;
    // The key the widget leaves goes on to its parents, the window's focus among them: once.
    static bool sending = false;
    if (sending) return false;
    sending = true;
    const auto* ke = static_cast<QKeyEvent*>(e);
    QKeyEvent key(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(), ke->nativeVirtualKey(),
                  ke->nativeModifiers(), ke->text(), ke->isAutoRepeat(), static_cast<quint16>(ke->count()));
    QCoreApplication::sendEvent(requested, &key);
    sending = false;
    return true;
}

namespace {
QPointer<KeysBehindModalWindow> g_typeAheadHold;

void SendAheadThroughTheServer(std::deque<xcb_key_press_event_t> keys) {
    if (g_typeAheadHold) g_typeAheadHold->SendAhead(std::move(keys));
}

bool CommandPending() {
    const KeysBehindCommand* command = KeysBehindCommand::Instance();
    return command && command->CommandPending();
}
}  // namespace

void InstallStrayKeysAndTypeAheadHold() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installNativeEventFilter(new StrayWindowKeys(app));
    g_typeAheadHold = new KeysBehindModalWindow(app);
    app->installNativeEventFilter(g_typeAheadHold);
    WatchDesktopInputMethod();
}

namespace platform_testing {

bool TypedKeysHeld() {
    const KeysBehindCommand* command = KeysBehindCommand::Instance();
    return (command && command->Holding()) || (g_typeAheadHold && g_typeAheadHold->Holding()) ||
           DesktopInputMethodSwitching();
}

}  // namespace platform_testing

