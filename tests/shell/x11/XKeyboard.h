#pragma once
// Keys sent through the X server (XTest), as a keyboard sends them: the toolkit meets them as it
// meets a person's, with its own focus, menu and shortcut handling. Each call hands its key
// events to the server one by one, a delay apart, while this thread runs the event loop, so that
// the program handles each key as it comes, as fast as a practised hand types.
#include <string>
#include <vector>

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

    // The time between two key events (a press or a release).
    void SetDelay(int ms) { m_delayMs = ms; }
    // One key (an X key symbol: XK_z, XK_Right, XK_F5) with its modifiers: each modifier down,
    // the key down and up, the modifiers up again.
    void Press(unsigned long key, unsigned modifiers = 0);
    // Printable ASCII typed key by key; capitals and the shifted signs of a US keyboard with
    // Shift held around their key.
    void Type(const std::string& ascii);
    // Until the server has handed out every key sent and the program has handled them and
    // waits for more.
    void WaitIdle();

private:
    struct Event {
        unsigned char code;
        bool press;
    };
    unsigned char Code(unsigned long key) const;
    // Sends the events a delay apart on a thread of their own while the event loop runs here.
    void Send(const std::vector<Event>& events);

    _XDisplay* m_display = nullptr;
    int m_delayMs;
};
