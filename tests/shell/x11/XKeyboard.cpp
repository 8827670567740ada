#include "XKeyboard.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
// After the toolkit's headers, and the Xlib macros that name the toolkit's events taken back.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <thread>
#include <utility>

#include "DesktopInputMethod.h"
#include "Dialog.h"
#include "KeyAndClickQueue.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the events that show the program at work: input, focus, window activation, queued
// calls and posted messages (the toolkit's own timers, painting and bookkeeping aside).
class ActivityCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::InputMethod:
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::MetaCall:
                ++count;
                break;
            default:
                if (e->type() >= QEvent::User) ++count;
        }
        return false;
    }
};

// Runs the event loop, waiting for events as the program's own loop does, for a time.
void RunLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop, waiting for events as the program's own loop does, until done() says so
// or the time is up.
template <class Done>
void RunLoopUntil(const Done& done, Clock::time_point end) {
    while (!done() && Clock::now() < end) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// A mark the program sends itself through the X server: when it comes back, whatever the
// server sent the program before it (the keys and clicks sent so far, and what they caused in
// the server) has been read and handed to the program's handlers. A round trip alone is not
// enough: the toolkit reads events on a thread of its own, which a busy machine may keep off the
// processor for longer than any quiet stretch.
class ServerMark : public QAbstractNativeEventFilter {
public:
    ServerMark() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_connection = x11 ? x11->connection() : nullptr;
        if (!m_connection) return;
        // A window of the program's own connection, never shown: an event sent to it with no
        // mask goes to the connection that made it.
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ServerMark() override {
        if (!m_connection) return;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    // Sends the mark and runs the event loop until it is back, or the time is up.
    void RoundTrip(Clock::time_point end) {
        if (!m_connection) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        xcb_client_message_event_t mark{};
        mark.response_type = XCB_CLIENT_MESSAGE;
        mark.format = 32;
        mark.window = m_window;
        mark.type = XCB_ATOM_INTEGER;
        mark.data.data32[0] = ++m_sent;
        xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&mark));
        xcb_flush(m_connection);
        RunLoopUntil([this] { return m_back == m_sent; }, end);
        // The events it came behind were handed on before it; what they posted runs now.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        if (m->window != m_window) return false;
        m_back = m->data.data32[0];
        return true;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
    std::uint32_t m_sent = 0;
    std::uint32_t m_back = 0;
};

// Runs the event loop until the desktop's input method has answered what the program handed it
// so far (the program's own question to it, on the connection its keys went by), or the time is
// up.
void AwaitTheInputMethod(Clock::time_point end) {
    QObject context;
    bool answered = false;
    WhenDesktopInputMethodAnswered(&context, [&answered] { answered = true; });
    RunLoopUntil([&answered] { return answered; }, end);
}

}  // namespace

XKeyboard::XKeyboard(int delayMs) : m_delayMs(delayMs), m_mainThread(QThread::currentThread()) {
    m_display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    if (m_display) m_sender = std::thread([this] { RunSender(); });
}

XKeyboard::~XKeyboard() {
    if (m_sender.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_sender.join();
    }
    if (m_display) XCloseDisplay(m_display);
}

unsigned char XKeyboard::Code(unsigned long key) const { return m_display ? XKeysymToKeycode(m_display, key) : 0; }

void XKeyboard::Press(unsigned long key, unsigned modifiers) {
    static const std::pair<unsigned, unsigned long> kModifiers[] = {
        {kCtrl, XK_Control_L}, {kAlt, XK_Alt_L}, {kShift, XK_Shift_L}};
    Keys chord(1);
    for (const auto& [flag, sym] : kModifiers)
        if (modifiers & flag) chord[0].push_back({Code(sym), true});
    chord[0].push_back({Code(key), true});
    chord[0].push_back({Code(key), false});
    for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it)
        if (modifiers & it->first) chord[0].push_back({Code(it->second), false});
    Send(chord);
}

void XKeyboard::Type(const std::string& ascii) {
    static const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    Keys keys;
    for (const char c : ascii) {
        const bool shift = (c >= 'A' && c <= 'Z') || (c != '\0' && std::strchr(kShifted, c));
        // Latin-1 key symbols are the characters themselves; a letter's key is its small one.
        KeySym sym = static_cast<unsigned char>(c);
        if (c >= 'A' && c <= 'Z') sym = static_cast<unsigned char>(c - 'A' + 'a');
        if (c == ' ') sym = XK_space;
        const KeyCode code = Code(sym);
        std::vector<Event> key;
        if (shift) key.push_back({Code(XK_Shift_L), true});
        key.push_back({code, true});
        key.push_back({code, false});
        if (shift) key.push_back({Code(XK_Shift_L), false});
        keys.push_back(std::move(key));
    }
    Send(keys);
}

void XKeyboard::MoveTo(int x, int y) { Send({{{0, false, Kind::kMotion, x, y}}}); }

// A press and a release each take a place of their own on the time line: what the program does
// between them (a drag, a button drawn pressed) can be looked at.
void XKeyboard::ButtonDown() { Send({{{1, true, Kind::kButton}}}); }

void XKeyboard::ButtonUp() { Send({{{1, false, Kind::kButton}}}); }

void XKeyboard::Click(int x, int y) {
    MoveTo(x, y);
    ButtonDown();
    ButtonUp();
}

void XKeyboard::RightClick(int x, int y) {
    MoveTo(x, y);
    Send({{{3, true, Kind::kButton}}});
    Send({{{3, false, Kind::kButton}}});
}

void XKeyboard::HoldProgramUntilSent() {
    while (m_sent.load() < m_queued) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The round trip reads in whatever the server sent before its answer; the toolkit's reader
    // thread then queues it for the program.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (xcb_connection_t* c = x11->connection())
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void XKeyboard::Send(const Keys& keys) {
    if (!m_display || keys.empty()) return;
    const auto delay = std::chrono::milliseconds(m_delayMs);
    // Each key goes down, is held half the delay, and comes up; the next one follows the delay
    // after it, counted from where the last key stood on the time line, however long the
    // program took over it: a person types on without waiting for the program.
    Clock::time_point at = m_timeline ? *m_timeline + delay : Clock::now();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::vector<Event>& key : keys) {
            for (const Event& e : key) m_keysSinceWait = m_keysSinceWait || e.kind == Kind::kKey;
            for (const Event& e : key)
                m_queue.push_back({e.kind == Kind::kKey && !e.press ? at + delay / 2 : at, e, ++m_queued});
            m_timeline = at;
            at += delay;
        }
    }
    m_wake.notify_all();
}

void XKeyboard::RunSender() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_queue.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const Scheduled next = m_queue.front();
        if (Clock::now() < next.at) {
            m_wake.wait_until(lock, next.at);
            continue;
        }
        m_queue.pop_front();
        lock.unlock();
        const Event& e = next.event;
        switch (e.kind) {
        case Kind::kKey: XTestFakeKeyEvent(m_display, e.code, e.press ? True : False, CurrentTime); break;
        case Kind::kButton: XTestFakeButtonEvent(m_display, e.code, e.press ? True : False, CurrentTime); break;
        case Kind::kMotion: XTestFakeMotionEvent(m_display, -1, e.x, e.y, CurrentTime); break;
        }
        XSync(m_display, False);
        lock.lock();
        // Never back: a wait that gave up counted what was still queued as sent.
        if (next.serial > m_sent) m_sent = next.serial;
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(m_mainThread))
            dispatcher->wakeUp();
    }
}

std::string XKeyboard::GiveUpSending() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_sent = m_queued;
    }
    // Whatever loop of its own the program runs ends: a menu's or a toolkit's dialog's with its
    // window, the program's own dialog's by the dialog's end (its window's does not end it).
    std::string open;
    for (int i = 0; i < 20; ++i) {
        QWidget* w = QApplication::activePopupWidget();
        if (!w) w = QApplication::activeModalWidget();
        if (!w) break;
        open += (open.empty() ? "" : ", ") + std::string(w->metaObject()->className()) + " \"" +
                w->windowTitle().toStdString() + "\"";
        if (auto* own = dynamic_cast<CDialog*>(CWnd::FromWidget(w)))
            own->EndDialog(IDCANCEL);
        else if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
        w->hide();
    }
    return open;
}

void XKeyboard::WaitIdle() {
    // A bound far above any step's time, even on a loaded machine under the sanitizers: a
    // program that never goes idle fails the test here instead of having it go on half done.
    const auto end = Clock::now() + m_idleBound;
    // A key may open a loop of the program's own (a modal window, a menu), where the rest of
    // this wait runs; one that nothing ends (its window never got the keys meant to close it)
    // is ended at the bound from inside, with what was still to be sent.
    std::string stuck;
    bool gaveUp = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] {
        gaveUp = true;
        const std::string open = GiveUpSending();
        if (!open.empty()) stuck += (stuck.empty() ? "" : ", ") + open;
        // What the closed window's command goes on to open is closed too, until the wait ends.
        bound.start(500);
    });
    bound.start(std::chrono::duration_cast<std::chrono::milliseconds>(m_idleBound));
    // The program takes each key as it arrives, in its own event loop.
    while (m_sent.load() < m_queued && !gaveUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    m_timeline.reset();
    ActivityCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    ServerMark mark;
    bool keysOut = std::exchange(m_keysSinceWait, false);
    while (!gaveUp) {
        // Everything the server has sent the program so far has been handled; the keys handed
        // to the input method have been answered; the keys the program holds (behind a
        // command, a dialog, or the input method's answer) have gone on. The program says each.
        mark.RoundTrip(end);
        if (keysOut) AwaitTheInputMethod(end);
        while (platform_testing::TypedKeysHeld() && !gaveUp && Clock::now() < end) RunLoopFor(5);
        // Then what the program cannot say: the window manager's answers (a window activated,
        // focus given) and the program's own timers come within a short quiet stretch.
        const int before = counter.count;
        int quietRounds = 0;
        while (quietRounds < kQuietRounds && counter.count == before && !gaveUp && Clock::now() < end) {
            RunLoopFor(kQuietRoundMs);
            ++quietRounds;
        }
        if (counter.count == before || Clock::now() >= end) break;
        // It did something meanwhile: what that handed the input method (keys the program sent
        // on, a new window's input context) is waited for too.
        keysOut = KeysGoThroughDesktopInputMethod();
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    if (!gaveUp && Clock::now() >= end) {
        gaveUp = true;
        stuck = GiveUpSending();
    }
    if (gaveUp)
        ADD_FAILURE() << "the program did not go idle within " << m_idleBound.count()
                      << " s; left open: " << (stuck.empty() ? "nothing" : stuck);
}
