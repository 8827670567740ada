/*
 * Loads qtbase_ja from the toolkit's translations folder and installs it on the application at
 * most once. The static QPointer remembers the installed translator and becomes null if that
 * translator is deleted, so a later call would install it again.
 */
#include "ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <cstdio>

BOOL InstallToolkitTranslations() {
    static QPointer<QTranslator> installed;
    if (installed) return TRUE;
    // With no application object yet there is nothing to own the translator, so nothing is loaded.
    if (!QCoreApplication::instance()) return FALSE;
    // Owned by the application object, which lives as long as the translations are used.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        std::fprintf(stderr, "the toolkit's Japanese texts (qtbase_ja.qm) are not in %s\n",
                     folder.toLocal8Bit().constData());
        delete translator;
        return FALSE;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return TRUE;
}
