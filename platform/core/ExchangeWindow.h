#pragma once
// CExchangeWindow: the window while an exchange with a server runs step by step on the window's
// thread. Served between the steps, the window repaints and runs its timers; once the exchange
// has taken longer than a moment, a progress display "通信中" with a cancel button stands over it
// and takes the user's input (the other windows take none until the exchange has ended). Where a
// cancellable progress display of the caller's already stands, that one is served instead and its
// cancel button ends the exchange.
#include <chrono>

#include "CString.h"

class CExchangeWindow {
public:
    // The display of its own, naming the server, shown after kProgressAfter.
    explicit CExchangeWindow(const CString& server);
    // The display of its own, with this caption and text (a write that waits for a pipe's
    // reader).
    CExchangeWindow(const CString& caption, const CString& text);
    // The caller's progress display, which stands for the exchange's whole span.
    struct CallersProgress {};
    explicit CExchangeWindow(CallersProgress);
    // No display: the window only repaints and runs its timers, and the user's input waits for
    // the end (a run of steps that each may open windows of their own).
    struct PaintOnly {};
    explicit CExchangeWindow(PaintOnly);
    ~CExchangeWindow() { End(); }
    CExchangeWindow(const CExchangeWindow&) = delete;
    CExchangeWindow& operator=(const CExchangeWindow&) = delete;

    // Lets the window handle what waits for it, at most every kServeEvery; true once the user
    // has cancelled.
    bool Serve();
    // Takes down the display of its own, when it stands (before a message or a dialog).
    void End();

    static constexpr auto kServeEvery = std::chrono::milliseconds(25);
    static constexpr auto kProgressAfter = std::chrono::milliseconds(500);

private:
    using Clock = std::chrono::steady_clock;
    CString m_caption;
    CString m_text;
    bool m_callers = false;
    bool m_paintOnly = false;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_served = m_start;
    bool m_shown = false;
};
