#pragma once
// Keys and the mouse sent through the X server (XTest), as a keyboard and a mouse send them: the
// toolkit meets them as it meets a person's, with its own focus, menu, shortcut and drag
// handling. Press, Type and the mouse calls only put events on a time line, a delay apart from
// one to the next (from one call to the next too); a thread of the keyboard's own hands each to
// the server at its time, while WaitIdle runs the program's event loop. So the program handles
// each event as it comes, as fast as a practised hand types, and a program slow to handle one
// meets the next ones where a person's would be. Look at the program only after WaitIdle.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QThread;

struct _XDisplay;

class XKeyboard {
public:
    enum Modifier : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

    // On the display of $DISPLAY; Ok() tells whether it and its XTest extension answered.
    explicit XKeyboard(int delayMs = 12);
    ~XKeyboard();
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;
    bool Ok() const { return m_display != nullptr; }

    // The time between two keys.
    void SetDelay(int ms) { m_delayMs = ms; }
    // One key (an X key symbol: XK_z, XK_Right, XK_F5) with its modifiers: each modifier down,
    // the key down and up, the modifiers up again.
    void Press(unsigned long key, unsigned modifiers = 0);
    // Printable ASCII typed key by key; capitals and the shifted signs of a US keyboard with
    // Shift held around their key.
    void Type(const std::string& ascii);
    // The pointer moved to a point of the screen, in one step.
    void MoveTo(int x, int y);
    // The left button pressed, released.
    void ButtonDown();
    void ButtonUp();
    // A click of the left button at a point of the screen.
    void Click(int x, int y);
    // A click of the right button there.
    void RightClick(int x, int y);
    // Keeps the program from running until every event on the time line has gone to the server
    // and come to the program: it meets them all at once, as a program kept off the processor by
    // a busy machine does.
    void HoldProgramUntilSent();
    // Runs the event loop until every key is sent and the program has handled them and waits
    // for more: it has caught up with the server, the desktop's input method has answered the
    // keys it was handed, the program holds no key, and a short stretch passed without an event
    // for it. The next key goes at once.
    void WaitIdle();
    // How long WaitIdle waits at most before it fails the test.
    void SetIdleBound(std::chrono::seconds bound) { m_idleBound = bound; }

private:
    enum class Kind : unsigned char { kKey, kButton, kMotion };
    struct Event {
        unsigned char code;  // a key's code, or the button's number
        bool press;
        Kind kind = Kind::kKey;
        int x = 0, y = 0;  // where the pointer goes
    };
    unsigned char Code(unsigned long key) const;
    // Keys, each its presses and releases (or one mouse event).
    using Keys = std::vector<std::vector<Event>>;
    // Puts the keys on the time line.
    void Send(const Keys& keys);
    // The sender thread: each event at its time.
    void RunSender();
    // Drops what is still to be sent and closes the windows whose loops the program runs;
    // returns what was open.
    std::string GiveUpSending();

    struct Scheduled {
        std::chrono::steady_clock::time_point at;
        Event event;
        std::uint64_t serial;
    };

    _XDisplay* m_display = nullptr;
    int m_delayMs;
    std::chrono::seconds m_idleBound{60};
    QThread* m_mainThread;
    // How long the program must stay quiet, after it said it was done, to count as idle: rounds
    // of the event loop without an event for it.
    static constexpr int kQuietRounds = 2;
    static constexpr int kQuietRoundMs = 20;
    // Whether a key went out since the last wait (and so to the input method).
    bool m_keysSinceWait = false;
    // Where the last key stands on the time line; none after a wait for the program.
    std::optional<std::chrono::steady_clock::time_point> m_timeline;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Scheduled> m_queue;
    std::uint64_t m_queued = 0;
    std::atomic<std::uint64_t> m_sent{0};
    bool m_stop = false;
    std::thread m_sender;
};
