#include "FcitxContextWatch.h"

#include <QDBusConnection>

FcitxContextWatch::FcitxContextWatch(std::function<void(const QString&)> heard, QObject* parent)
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
    if (m_heard) m_heard(message.path());
}
