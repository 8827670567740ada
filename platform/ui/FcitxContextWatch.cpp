#include "FcitxContextWatch.h"

#include <QDBusConnection>
#include <QList>
#include <QVariant>

FcitxContextWatch::FcitxContextWatch(Callback heard, QObject* parent)
    : QObject(parent), m_heard(std::move(heard)) {}

bool FcitxContextWatch::Listen() {
    if (m_listening) return true;
    // The module's connection (it names it "fcitx"): fcitx5 sends these to it alone.
    QDBusConnection module(QStringLiteral("fcitx"));
    if (!module.isConnected()) return false;
    // Every context's path: the module makes one for each window.
    m_listening =
        module.connect(QString(), QString(), QStringLiteral("org.fcitx.Fcitx.InputContext1"),
                       QStringLiteral("CurrentIM"), this, SLOT(Heard(QDBusMessage)));
    return m_listening;
}

void FcitxContextWatch::Heard(const QDBusMessage& message) {
    // The input method's display name, its unique name, its language.
    const QList<QVariant> args = message.arguments();
    const QString inputMethod = args.size() > 1 ? args[1].toString() : QString();
    if (m_heard) m_heard(message.service(), message.path(), inputMethod);
}
