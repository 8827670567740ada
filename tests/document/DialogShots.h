#pragma once
// Saves a dialog as it shows (screenshots/ in the test's folder), for review by eye.
#include <QDir>
#include <QWidget>

#include "Wnd.h"

inline void SaveDialogShot(CWnd& dialog, const char* name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    dialog.GetWidget()->grab().save(
        QStringLiteral("screenshots/%1.png").arg(QString::fromLatin1(name)));
}
