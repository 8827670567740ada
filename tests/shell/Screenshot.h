#pragma once
// Screenshots for review by eye: into the folder named by QUELT_SHOTS, else into "screenshots"
// beside the test program, never into a fixed folder outside the build.
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>

inline QString ScreenshotFolder() {
    const char* named = std::getenv("QUELT_SHOTS");
    return named && *named ? QString::fromLocal8Bit(named)
                           : QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
}

// Saves what the widget shows as <folder>/<name>.png; FALSE when it could not be written.
inline bool SaveScreenshot(QWidget* widget, const char* name) {
    const QString folder = ScreenshotFolder();
    QDir().mkpath(folder);
    return widget && widget->grab().save(folder + QLatin1Char('/') + QString::fromUtf8(name) +
                                         QStringLiteral(".png"));
}
