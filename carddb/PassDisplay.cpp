#include "PassDisplay.h"

#include "HostServices.h"
#include "Parallel.h"
#include "PassBounds.h"

namespace {

// How often a pass that stores here lets the window repaint.
constexpr auto kPaintEvery = std::chrono::milliseconds(20);

std::chrono::milliseconds g_progressAfter = kPassProgressAfter;
std::chrono::milliseconds g_paintEvery = kPaintEvery;

// Keeps a flag up for the life of a scope.
class Raised {
public:
    explicit Raised(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Raised() { m_flag = m_was; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& m_flag;
    const bool m_was;
};

}  // namespace

CPassDisplay::CPassDisplay(bool active, bool& passFlag, const CString& path)
    : m_active(active), m_passFlag(passFlag), m_path(path) {}

CPassDisplay::~CPassDisplay() {
    if (m_shown) GetHostServices().EndProgress();
}

void CPassDisplay::ShowOnceLong(bool cancellable) {
    if (m_shown || Clock::now() - m_start < g_progressAfter) return;
    // A pass has no measure of how far it is: the bar only shows that it goes on.
    GetHostServices().BeginProgress(FileNamePart(m_path), CString(), 0, 0, cancellable);
    m_shown = true;
    m_cancellable = cancellable;
}

bool CPassDisplay::RunAside(const std::function<void(const std::atomic<bool>& stop)>& work, bool cancellable) {
    std::atomic<bool> stop{false};
    if (!m_active) {
        work(stop);
        return true;
    }
    IHostServices& host = GetHostServices();
    const auto cancelled = [&] { return m_shown && m_cancellable && host.IsProgressCancelled(); };
    const Raised raised(m_passFlag);
    // Shown at once when what came before took long enough.
    ShowOnceLong(cancellable);
    ::RunAside([&] { work(stop); },
               [&] {
                   ShowOnceLong(cancellable);
                   if (m_shown && m_cancellable) {
                       host.PumpProgressEvents();
                   } else {
                       host.PumpPaintEvents();
                   }
                   if (cancelled()) stop = true;
               });
    m_last = Clock::now();
    // A cancel pressed as the pass ended counts too.
    return !stop && !cancelled();
}

void CPassDisplay::Step() {
    if (!m_active) return;
    const Clock::time_point now = Clock::now();
    if (now - m_last < g_paintEvery) return;
    ShowOnceLong(false);
    const Raised raised(m_passFlag);
    GetHostServices().PumpPaintEvents();
    m_last = Clock::now();
}

void pass_testing::SetProgressAfter(std::chrono::milliseconds after) {
    g_progressAfter = after.count() < 0 ? kPassProgressAfter : after;
}

void pass_testing::SetPaintEvery(std::chrono::milliseconds every) {
    g_paintEvery = every.count() < 0 ? kPaintEvery : every;
}
