#pragma once
// Runs the toolkit's events until a condition holds, up to a limit (the browser engine's first
// start is slow).
#include <QApplication>
#include <QElapsedTimer>
#include <functional>

inline bool PumpUntil(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
