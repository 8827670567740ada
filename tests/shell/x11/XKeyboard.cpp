#include "XKeyboard.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
// After the toolkit's headers, and the Xlib macros that name the toolkit's events taken back.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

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

}  // namespace

XKeyboard::XKeyboard(int delayMs) : m_delayMs(delayMs) {
    m_display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

XKeyboard::~XKeyboard() {
    if (m_display) XCloseDisplay(m_display);
}

unsigned char XKeyboard::Code(unsigned long key) const { return m_display ? XKeysymToKeycode(m_display, key) : 0; }

void XKeyboard::Press(unsigned long key, unsigned modifiers) {
    static const std::pair<unsigned, unsigned long> kModifiers[] = {
        {kCtrl, XK_Control_L}, {kAlt, XK_Alt_L}, {kShift, XK_Shift_L}};
    std::vector<Event> events;
    for (const auto& [flag, sym] : kModifiers)
        if (modifiers & flag) events.push_back({Code(sym), true});
    events.push_back({Code(key), true});
    events.push_back({Code(key), false});
    for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it)
        if (modifiers & it->first) events.push_back({Code(it->second), false});
    Send(events);
}

void XKeyboard::Type(const std::string& ascii) {
    static const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    std::vector<Event> events;
    for (const char c : ascii) {
        const bool shift = (c >= 'A' && c <= 'Z') || (c != '\0' && std::strchr(kShifted, c));
        // Latin-1 key symbols are the characters themselves; a letter's key is its small one.
        KeySym sym = static_cast<unsigned char>(c);
        if (c == ' ') sym = XK_space;
        const KeyCode code = Code(sym);
        if (shift) events.push_back({Code(XK_Shift_L), true});
        events.push_back({code, true});
        events.push_back({code, false});
        if (shift) events.push_back({Code(XK_Shift_L), false});
    }
    Send(events);
}

void XKeyboard::Send(const std::vector<Event>& events) {
    if (!m_display) return;
    std::atomic<bool> done{false};
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    std::thread sender([&] {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
            XTestFakeKeyEvent(m_display, events[i].code, events[i].press ? True : False, CurrentTime);
            XSync(m_display, False);
        }
        done = true;
        if (dispatcher) dispatcher->wakeUp();
    });
    // The program takes each key as it arrives, in its own event loop; a key that opens a
    // modal loop is handled there.
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    sender.join();
}

void XKeyboard::WaitIdle() {
    if (m_display) XSync(m_display, False);
    // The program is idle once a stretch of the loop passes without an event for it (the
    // caret's blinking aside); the idle handlers run as the loop waits.
    ActivityCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    const auto end = Clock::now() + std::chrono::seconds(10);
    int quietRounds = 0;
    while (quietRounds < 3 && Clock::now() < end) {
        const int before = counter.count;
        RunLoopFor(20);
        quietRounds = counter.count == before ? quietRounds + 1 : 0;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
}
