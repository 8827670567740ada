#pragma once
// Waiting for a web page's answer: the event loop runs, so that the engine can work and the
// page's messages arrive, but the user's input waits, and with it the keys the engine hands back
// to the program; what it starts could otherwise run in the middle of the work that waits.
#include <functional>

class QEvent;
class QObject;

// Runs the event loop without the user's input until 'done' holds; false when 'limitMs' passed
// first. Input held back meanwhile is delivered once the outermost wait ends.
bool WaitForPage(const std::function<bool()>& done, long long limitMs);
bool IsWaitingForPage();
// Posts 'event' (taken over) to 'target' once no wait for a page runs any more.
void PostAfterPageWait(QObject* target, QEvent* event);
