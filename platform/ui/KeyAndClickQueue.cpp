#include "KeyAndClickQueue.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <deque>
// The window system's key and button events, sent on through it.
#include <xcb/xcb.h>

#include "DesktopInputMethod.h"
#include "KeysBehindCommand.h"

QWidget* ModalWindowOver(QWidget* w) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!w || !modal || w->window()->windowType() == Qt::Popup) return nullptr;
    for (QWidget* p = w->window(); p; p = p->parentWidget())
        if (p == modal) return nullptr;
    return modal;
}

namespace {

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
//
// fcitx5 may take the focus from a window's input context by itself and drop what it was
// composing there (it does so once for each new context, when the module's word that puts the
// context into the display's group comes to it through the X server, which may be well after the
// keys typed into a dialog just opened); the next key focuses the context again and begins anew.
// So the keys of the composition under way are kept (from its first key until text is committed,
// or a key passes it by with nothing composed), and when the key with the input method turns out
// to have found its context focused anew, what it did is dropped and the kept keys go again
// before it, as typed.
class KeyAndClickQueue : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeyAndClickQueue(QObject* parent) : QObject(parent) {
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
        if (KeysGoThroughDesktopInputMethod()) {
            qApp->installEventFilter(this);
            // Keys typed elsewhere are no part of the composition there.
            connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, [this] {
                m_kept.clear();
                m_composing = false;
            });
            WatchDesktopInputMethodRefocus(
                this, [this](const QString& path, auto drop) { Refocused(path, std::move(drop)); });
        }
    }
    // What the key with the input method did: text committed, the key passed on to the widget;
    // and whether the input method composes. After the context was found focused anew, what the
    // key did goes unseen, since it goes again.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
                if (m_inputMethodBusy && m_key.lost) return true;
                // A press the input method took never comes here, not even as a shortcut.
                if (e->type() != QEvent::KeyRelease && m_inputMethodBusy) m_key.passed = true;
                return false;
            case QEvent::InputMethod: {
                if (m_inputMethodBusy && m_key.lost) return true;
                const auto* im = static_cast<const QInputMethodEvent*>(e);
                m_composing = !im->preeditString().isEmpty();
                if (m_inputMethodBusy && !im->commitString().isEmpty()) m_key.committed = true;
                return false;
            }
            default:
                return false;
        }
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind == XCB_GE_GENERIC) return HoldClick(event);
        if ((kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE) &&
            (event->response_type & 0x80) && m_clicksOnTheWay > 0) {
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
            HandedToTheInputMethod(*key);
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
        HandedToTheInputMethod(*key);
        return false;
    }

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
            xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
                c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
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
        if (!KeysGoThroughDesktopInputMethod() || (!Holding() && m_clicksOnTheWay == 0))
            return false;
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (!InputExtension() || ge->extension != InputExtension()) return false;
        const auto* b = reinterpret_cast<const PointerButtonEvent*>(event);
        if (b->event_type != kInputButtonPress && b->event_type != kInputButtonRelease)
            return false;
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
    void HandedToTheInputMethod(const xcb_key_press_event_t& key) {
        if (!KeysGoThroughDesktopInputMethod()) return;
        m_inputMethodBusy = true;
        m_key = KeyWithTheInputMethod{key, QGuiApplication::focusObject()};
        // The context it goes to, when the place takes the input method.
        if (QInputMethod::queryFocusObject(Qt::ImEnabled, QVariant()).toBool())
            m_key.context = FocusedDesktopInputContext();
        const int serial = ++m_inputMethodSerial;
        QTimer::singleShot(0, this, [this, serial] {
            WhenDesktopInputMethodAnswered(this, [this, serial] {
                if (serial != m_inputMethodSerial) return;
                Answered();
                m_inputMethodBusy = false;
                SendWhenFree();
            });
        });
    }
    // fcitx5 focused the context anew: when the key with the input method went there, it found
    // the composition gone, and what it did is dropped. A key that has already reached the
    // program or committed text has done its work (F6 has switched the window): typed again, it
    // would do it twice. With no composition under way there was nothing to lose: fcitx5 focuses
    // the context before it takes the key, which then does there what it would have done anyway.
    // Typed again, it would do it twice too, since the press fcitx5 passes on may come to the
    // program only after it has answered, too late to be dropped.
    void Refocused(const QString& path, const std::function<void()>& drop) {
        if (!m_inputMethodBusy || m_key.lost || m_key.context.isEmpty() || path != m_key.context ||
            m_key.passed || m_key.committed || m_kept.empty())
            return;
        m_key.lost = true;
        drop();
    }
    // The input method has answered the key: it joins the composition's keys, or ends them; or,
    // when it found its context focused anew, the composition's keys go again, and it after them.
    void Answered() {
        const xcb_key_press_event_t key = m_key.key;
        const bool press = (key.response_type & 0x7f) == XCB_KEY_PRESS;
        // The key was for a place that has lost the caret meanwhile (its command opened a dialog):
        // it begins nothing in the new one.
        if (m_key.place != QGuiApplication::focusObject()) m_kept.clear();
        if (m_key.lost) {
            m_kept.push_back(key);
            m_waiting.insert(m_waiting.begin(), m_kept.begin(), m_kept.end());
            m_kept.clear();
        } else if (m_key.place != QGuiApplication::focusObject() || m_key.committed ||
                   (press && m_key.passed && !m_composing)) {
            m_kept.clear();
        } else if ((press && !m_key.passed) || !m_kept.empty()) {
            // A key the input method took, and whatever follows it until the composition ends.
            m_kept.push_back(key);
        }
        m_key = {};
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
    void SendAhead(const std::vector<const QKeyEvent*>& keys) {
        std::deque<xcb_key_press_event_t> native;
        for (const QKeyEvent* key : keys) native.push_back(NativeKey(*key));
        m_waiting.insert(m_waiting.begin(), native.begin(), native.end());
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
    // The key the input method has yet to answer, and what came of it.
    struct KeyWithTheInputMethod {
        xcb_key_press_event_t key{};
        QPointer<QObject> place;  // what had the caret then
        QString context;          // the input context it went to
        bool passed = false;      // the press reached the program
        bool committed = false;   // the input method committed text
        bool lost = false;        // its context was found focused anew
    } m_key;
    std::deque<xcb_key_press_event_t> m_kept;  // the keys of the composition under way
    bool m_composing = false;
};

QPointer<KeyAndClickQueue> g_queue;

}  // namespace

void SendKeysAheadThroughTheServer(const std::vector<const QKeyEvent*>& keys) {
    if (g_queue) g_queue->SendAhead(keys);
}

void InstallKeyAndClickQueue() {
    QCoreApplication* app = QCoreApplication::instance();
    g_queue = new KeyAndClickQueue(app);
    app->installNativeEventFilter(g_queue);
    WatchDesktopInputMethod();
}

namespace platform_testing {

bool TypedKeysHeld() {
    return KeysHeldBehindCommand() || (g_queue && g_queue->Holding()) ||
           DesktopInputMethodSwitching();
}

}  // namespace platform_testing
