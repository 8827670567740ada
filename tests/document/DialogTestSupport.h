#pragma once
// Helpers of the dialog tests: screenshots for review by eye, the lines of a list box, and
// Unicode text put on the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <string>
#include <vector>

#include "Codec932.h"
#include "Dialog.h"
#include "ListBox.h"

// Saves the window as screenshots/<name>.png in the test's folder.
inline void Screenshot(CWnd& d, const char* name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    d.GetWidget()->grab().save(QStringLiteral("screenshots/%1.png").arg(QString::fromLatin1(name)));
}

// The lines of a list box of the dialog, in UTF-8.
inline std::vector<std::string> Lines(CDialog& d, int id) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(id));
    std::vector<std::string> out;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString s;
        list->GetText(i, s);
        out.push_back(CStringToUtf8(s));
    }
    return out;
}

inline void PutUnicode(const char16_t* text) { QGuiApplication::clipboard()->setText(QString::fromUtf16(text)); }
