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

// Keys typed behind a command chosen in a menu (or posted by a key) wait for it, as on Windows,
// where the command the menu posts is taken from the queue before the input behind it. Here
// the keys typed at once come first: to the menu's window, which holds the keyboard until its
// closing reaches the server (the closed menu took a letter for one of its own, or dropped
// it), or to the control the menu gave the focus back to, which the command then refreshes or
// leaves. They are held until the command has run, and then go, in order, to the focus it set.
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
// that had to wait go back one at a time.
class KeysBehindModalWindow : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeysBehindModalWindow(QObject* parent) : QObject(parent) {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { SendWhenFree(); });
        // The modal window may also close with the keyboard left where it was.
        m_check.setInterval(50);
        connect(&m_check, &QTimer::timeout, this, [this] { SendWhenFree(); });
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (!m_target) m_onTheWay = 0;  // its window went: the keys sent to it come no more
        if ((event->response_type & 0x80) && m_onTheWay > 0) {
            --m_onTheWay;  // back from the server: the toolkit takes it
            HandedToTheInputMethod();
            return false;
        }
        if (m_onTheWay > 0) {
            // Behind keys still on their way: it follows them.
            m_waiting.push_back(*key);
            if (!KeysGoThroughDesktopInputMethod()) Resend(m_target);
            return true;
        }
        if (!m_waiting.empty() || m_inputMethodBusy || Blocked(QGuiApplication::focusWindow())) {
            m_waiting.push_back(*key);
            SendWhenFree();
            return true;
        }
        HandedToTheInputMethod();
        return false;
    }

private:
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
    // The keys waiting go once the window with the keyboard is not blocked and the input method
    // has answered the keys before them.
    void SendWhenFree() {
        QWindow* focus = QGuiApplication::focusWindow();
        if (m_waiting.empty() || m_onTheWay > 0 || m_inputMethodBusy) {
            m_check.stop();
        } else if (focus && !Blocked(focus)) {
            m_check.stop();
            Resend(focus);
        } else if (!m_check.isActive()) {
            m_check.start();
        }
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
        if ((m_target && m_onTheWay > 0) || m_inputMethodBusy) return true;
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
}  // namespace

void InstallStrayKeysAndTypeAheadHold() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installNativeEventFilter(new StrayWindowKeys(app));
    g_typeAheadHold = new KeysBehindModalWindow(app);
    app->installNativeEventFilter(g_typeAheadHold);
}

namespace platform_testing {

bool TypedKeysHeld() {
    const KeysBehindCommand* command = KeysBehindCommand::Instance();
    return (command && command->Holding()) || (g_typeAheadHold && g_typeAheadHold->Holding());
}

}  // namespace platform_testing
