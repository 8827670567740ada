#pragma once
// CPassDisplay: what a long pass over the cards does for the window meanwhile. The reading part
// of a pass runs on a thread of its own while this one keeps the window painted; the storing
// part runs here and lets the window repaint between its steps. Either shows the progress
// display once the pass has taken a moment (see PassBounds.h). While the window repaints, the
// card data's pass flag is up, so that whatever draws the cards stores nothing into them.
#include <atomic>
#include <chrono>
#include <functional>

#include "CString.h"

class CPassDisplay {
public:
    // active: the pass is long enough to keep the window painted; otherwise everything runs here
    // without a repaint or a display. passFlag: the card data's flag (see IsPassRunning). path:
    // the file, whose name the display shows.
    CPassDisplay(bool active, bool& passFlag, const CString& path);
    ~CPassDisplay();
    CPassDisplay(const CPassDisplay&) = delete;
    CPassDisplay& operator=(const CPassDisplay&) = delete;

    // Runs work, which only reads the cards. With cancellable, the display has a cancel button
    // and the user's cancel raises stop, which work looks at now and then to end early. False
    // when the user cancelled; the caller then stores nothing of what work made.
    bool RunAside(const std::function<void(const std::atomic<bool>& stop)>& work, bool cancellable);
    // Between two steps of a part that stores into the cards here: lets the window repaint, at
    // most every 20 ms. Cheap enough to call every few hundred stores.
    void Step();

private:
    using Clock = std::chrono::steady_clock;
    void ShowOnceLong(bool cancellable);

    const bool m_active;
    bool& m_passFlag;
    const CString m_path;
    const Clock::time_point m_start = Clock::now();
    Clock::time_point m_last = m_start;
    bool m_shown = false;
    bool m_cancellable = false;
};

namespace pass_testing {
// Replaces the moment after which a long pass shows the progress display (tests that press its
// cancel button need it at once); a negative value puts the usual moment back.
void SetProgressAfter(std::chrono::milliseconds after);
// Replaces how often a pass that stores lets the window repaint (tests that look at every
// repaint set 0); a negative value puts the usual time back.
void SetPaintEvery(std::chrono::milliseconds every);
}  // namespace pass_testing
