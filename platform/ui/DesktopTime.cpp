#include "DesktopTime.h"

#include <QTimeZone>
#include <optional>

namespace {
// The zone object holds its rules: later changes of TZ do not reach it.
std::optional<QTimeZone> g_desktopZone;
}  // namespace

void KeepDesktopTimeZone() { g_desktopZone = QTimeZone::systemTimeZone(); }

QString DesktopTimeText(const QDateTime& time, bool withSeconds) {
    const QTimeZone zone = g_desktopZone ? *g_desktopZone : QTimeZone::systemTimeZone();
    const QDateTime shown = zone.isValid() ? time.toTimeZone(zone) : time.toLocalTime();
    return shown.toString(withSeconds ? QStringLiteral("yyyy/MM/dd HH:mm:ss")
                                      : QStringLiteral("yyyy/MM/dd HH:mm"));
}
