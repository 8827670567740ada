#pragma once
// A drag of a value's text through the X server, as a hand makes it, and a watchdog that turns a
// drag waiting for a release that already came into a failure instead of a hang.
#include <gtest/gtest.h>

#include <QDrag>
#include <QObject>
#include <QPlainTextEdit>
#include <QPoint>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "XKeyboard.h"

namespace mouse {

// A drag still running this long after Arm waits for a release that came: the test fails, and
// each such drag is ended so that the program goes on instead of waiting for ever.
class DragWatch {
public:
    DragWatch() {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (Clock::now() < m_deadline) return;
            if (!m_expired) ADD_FAILURE() << "a drag outlived its release: the program waits for another";
            m_expired = true;
            QDrag::cancel();
        });
    }
    void Arm(int seconds) {
        m_expired = false;
        m_deadline = Clock::now() + std::chrono::seconds(seconds);
        m_timer.start();
    }
    void Disarm() { m_timer.stop(); }
    bool Expired() const { return m_expired; }

private:
    using Clock = std::chrono::steady_clock;
    QTimer m_timer;
    Clock::time_point m_deadline;
    bool m_expired = false;
};

// Where the text of the edit has this position, on the screen: the middle of the character after
// it (or just after the last one).
inline QPoint At(QPlainTextEdit* edit, int position) {
    QTextCursor c(edit->document());
    c.setPosition(position);
    const QRect here = edit->cursorRect(c);
    int x = here.center().x() + 3;
    if (position < edit->document()->characterCount() - 1) {
        c.setPosition(position + 1);
        x = (here.center().x() + edit->cursorRect(c).center().x()) / 2;
    }
    return edit->viewport()->mapToGlobal(QPoint(x, here.center().y()));
}

// A hand's drag: the button down at `from`, a first move that leaves `box` below it (where the
// edit's autoscroll starts), then on to `to`, lingering there, and the button up. The whole
// gesture goes on the keyboard's time line at once: the drag runs inside the program's handling
// of a move, and the caller waits for the program only after the release.
inline void Drag(XKeyboard& keys, QPoint from, QWidget* box, QPoint to) {
    keys.MoveTo(from.x(), from.y());
    keys.ButtonDown();
    const QPoint below = box->mapToGlobal(QPoint(box->width() / 2, box->height() + 6));
    keys.MoveTo(from.x(), below.y());
    for (int i = 1; i <= 4; ++i)
        keys.MoveTo(from.x() + (to.x() - from.x()) * i / 4, below.y() + (to.y() - below.y()) * i / 4);
    for (int i = 0; i < 4; ++i) keys.MoveTo(to.x() + i % 2, to.y());
    keys.ButtonUp();
}

}  // namespace mouse
