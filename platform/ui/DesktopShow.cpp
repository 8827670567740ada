#include "DesktopShow.h"

#include <QTimer>

#include "Codec932.h"
#include "HostServices.h"
#include "Process.h"

namespace {
constexpr int kWatchPeriodMs = 200;

// Looks after the openers still at work, every moment while there are any. Stopped while a
// message may be shown, so that no second look runs meanwhile.
void WatchOpeners() {
    static bool armed = false;
    if (armed) return;
    armed = true;
    QTimer::singleShot(kWatchPeriodMs, [] {
        const bool more = PollDesktopOpeners();
        armed = false;
        if (more) WatchOpeners();
    });
}
}  // namespace

CString CannotShowLead() { return SJ("表示できません："); }

CString CannotShowText(const CString& lead, const CString& target, INT_PTR reason) {
    return lead + target + "\n" + SJ("エラー：") + ShellErrorText(reason);
}

INT_PTR ShowWithDesktop(const CString& target, const CString& lead, bool tellAtOnce) {
    const INT_PTR started = OpenWithDesktop(target, [lead, target](INT_PTR reason) {
        AfxMessageBox(CannotShowText(lead, target, reason), MB_OK | MB_ICONEXCLAMATION);
    });
    if (started > 32)
        WatchOpeners();
    else if (tellAtOnce)
        AfxMessageBox(CannotShowText(lead, target, started), MB_OK | MB_ICONEXCLAMATION);
    return started;
}
