#pragma once
// Watches a window while a command waits on something slow: every 50 ms it asks the window to
// repaint and counts the tick; from the 15th tick on (and once the caller's condition holds) it
// presses the buttons of the progress display shown, keeping that display's caption and text.
// The ticks and paints tell that the window was served while the command waited.
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

#include "PaintCounter.h"

class ProgressCanceller {
public:
    explicit ProgressCanceller(QWidget* window, std::function<bool()> ready = {})
        : m_window(window), m_ready(std::move(ready)) {
        m_window->installEventFilter(&m_painted);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    ~ProgressCanceller() { Stop(); }
    ProgressCanceller(const ProgressCanceller&) = delete;
    ProgressCanceller& operator=(const ProgressCanceller&) = delete;

    // Ends the watch (the figures stay as they are).
    void Stop() {
        if (!m_window) return;
        m_timer.stop();
        m_window->removeEventFilter(&m_painted);
        m_window = nullptr;
    }

    int Ticks() const { return m_ticks; }
    int Paints() const { return m_painted.paints; }
    const QString& Caption() const { return m_caption; }
    const QString& Label() const { return m_label; }
    // Seconds from the press of the display's buttons until now (from the start of the watch
    // when nothing was pressed).
    double SecondsSincePress() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_pressed).count();
    }

private:
    void Tick() {
        ++m_ticks;
        m_window->update();
        const bool ready = !m_ready || m_ready();
        if (!m_caption.isEmpty() || m_ticks < 15 || !ready) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible()) continue;
            m_caption = progress->windowTitle();
            m_label = progress->labelText();
            m_pressed = std::chrono::steady_clock::now();
            for (QPushButton* button : progress->findChildren<QPushButton*>()) button->click();
        }
    }

    QWidget* m_window;
    std::function<bool()> m_ready;
    PaintCounter m_painted;
    QTimer m_timer;
    int m_ticks = 0;
    QString m_caption, m_label;
    std::chrono::steady_clock::time_point m_pressed = std::chrono::steady_clock::now();
};
