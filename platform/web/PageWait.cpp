#include "PageWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

namespace {

int g_depth = 0;

struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
};

std::vector<Held>& HeldEvents() {
    static std::vector<Held> held;
    return held;
}

}  // namespace

bool WaitForPage(const std::function<bool()>& done, long long limitMs) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;  // wakes the loop to look at the clock
    tick.start(10);
    ++g_depth;
    bool answered = true;
    while (!done()) {
        if (clock.elapsed() > limitMs) {
            answered = false;
            break;
        }
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        // Posted events are delivered here as well: a wait that runs while a posted event is
        // being delivered does not always get them from the loop, and without them the engine's
        // work (the page's answers, the clipboard a paste in the page reads) waited for the
        // wait to end.
        QCoreApplication::sendPostedEvents();
    }
    if (--g_depth == 0) {
        std::vector<Held> held;
        held.swap(HeldEvents());
        for (Held& h : held)
            if (h.target) QCoreApplication::postEvent(h.target, h.event.release());
    }
    return answered;
}

bool IsWaitingForPage() { return g_depth > 0; }

void PostAfterPageWait(QObject* target, QEvent* event) {
    if (g_depth == 0) {
        QCoreApplication::postEvent(target, event);
        return;
    }
    HeldEvents().push_back({target, std::unique_ptr<QEvent>(event)});
}
