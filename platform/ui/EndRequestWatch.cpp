#include "EndRequestWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

#include "SessionChannel.h"

namespace {

// The writing end of the watch's pipe, for the signal handler; -1 without a watch.
volatile sig_atomic_t g_writeEnd = -1;

void OnTermSignal(int) {
    const int saved = errno;
    const int fd = g_writeEnd;
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a request: the byte may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// How long a request that could not close at once waits before it tries again.
constexpr int kRetryMs = 100;

}  // namespace

CEndRequestWatch::CEndRequestWatch(std::function<void()> onTerm, std::function<bool()> onCommit)
    : m_onTerm(std::move(onTerm)), m_onCommit(std::move(onCommit)), m_context(new QObject) {
    m_retry = std::make_unique<QTimer>();
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    QObject::connect(m_retry.get(), &QTimer::timeout, m_context.get(), [this] { m_onTerm(); });

    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_context.get(),
                         [this] { ReadPipe(); });
        g_writeEnd = m_pipe[1];
        struct sigaction action {};
        action.sa_handler = OnTermSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        m_installed = ::sigaction(SIGTERM, &action, &m_previous) == 0;
    }

    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, m_context.get(),
                         [this](QSessionManager& manager) { AnswerCommit(manager); });
}

CEndRequestWatch::~CEndRequestWatch() {
    if (m_installed) ::sigaction(SIGTERM, &m_previous, nullptr);
    if (g_writeEnd == m_pipe[1]) g_writeEnd = -1;
    m_notifier.reset();
    for (int fd : m_pipe)
        if (fd >= 0) ::close(fd);
}

void CEndRequestWatch::RetryLater() {
    if (!m_retry->isActive()) m_retry->start();
}

void CEndRequestWatch::AnswerCommit(QSessionManager& manager) {
    ISessionChannel& session = GetSessionChannel();
    // Without leave to ask, nothing is asked here: the end's own close asks.
    if (!session.AllowsInteraction(manager)) return;
    if (!m_onCommit()) session.Cancel(manager);
    session.Release(manager);
}

void CEndRequestWatch::ReadPipe() {
    char bytes[64];
    bool any = false;
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) any = true;
    if (any) m_onTerm();
}
