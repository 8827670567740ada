#pragma once
// The desktop's requests to end the program, brought to the toolkit's event loop: SIGTERM (its
// handler only writes a byte into a pipe whose other end the loop watches) and the session
// manager's commit-data request. One watch at a time; the signal's former action comes back
// when the watch goes.
#include <signal.h>

#include <functional>
#include <memory>

class QObject;
class QSessionManager;
class QSocketNotifier;
class QTimer;

class CEndRequestWatch {
public:
    // onTerm runs in the loop after a SIGTERM (once for signals that came close together);
    // onCommit answers the session manager, when it lets the program ask: false cancels the
    // end of the session.
    CEndRequestWatch(std::function<void()> onTerm, std::function<bool()> onCommit);
    ~CEndRequestWatch();
    CEndRequestWatch(const CEndRequestWatch&) = delete;
    CEndRequestWatch& operator=(const CEndRequestWatch&) = delete;

    // onTerm again in a little while (the program could not close at once).
    void RetryLater();

private:
    void ReadPipe();
    // Asks (when the session manager lets the program) and cancels the end when one answer
    // cancelled; the session manager may go on with its questions to other programs after. The
    // answer goes through the installed session channel.
    void AnswerCommit(QSessionManager& manager);

    std::function<void()> m_onTerm;
    std::function<bool()> m_onCommit;
    int m_pipe[2] = {-1, -1};
    struct sigaction m_previous {};
    bool m_installed = false;
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_retry;
};
