#pragma once
// File times as the desktop shows them. The program keeps its own dates in Japan's zone (it sets
// TZ=JST-9 at start); the file dialogs show a file's time in the zone the desktop had when the
// program started, as the desktop's other programs do.
#include <QDateTime>
#include <QString>

// Keeps the zone of the process as it is now as the desktop's; the application calls it at
// start, before it sets its own zone. Without it, the zone the process has at each call.
void KeepDesktopTimeZone();

// The time in the desktop's zone as year/month/day hours:minutes (and :seconds when asked),
// whatever the desktop's locale would make of it.
QString DesktopTimeText(const QDateTime& time, bool withSeconds = false);
