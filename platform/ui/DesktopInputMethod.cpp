#include "DesktopInputMethod.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>

namespace {

const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxController = QStringLiteral("/controller");

// The bus connection the toolkit's fcitx5 module talks to fcitx5 on (it names it "fcitx"):
// what is sent on it reaches fcitx5 after what the module sent before, and fcitx5's answers
// come back in the same order. The session bus while the module has none.
QDBusConnection FcitxConnection() {
    QDBusConnection module(QStringLiteral("fcitx"));
    return module.isConnected() ? module : QDBusConnection::sessionBus();
}

// A call to fcitx5's controller; one that finds no fcitx5 running starts none.
QDBusMessage FcitxCall(const QString& interface, const QString& method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kFcitxService, kFcitxController, interface, method);
    call.setAutoStartService(false);
    return call;
}

QDBusMessage FcitxPing() {
    return FcitxCall(QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
}

// How long the program waits for fcitx5 to answer before it goes on without it.
constexpr int kFcitxAnswerTimeoutMs = 2000;

}  // namespace

bool KeysGoThroughDesktopInputMethod() {
    // The toolkit takes its input method module from QT_IM_MODULE, on the X platform only (the
    // offscreen one the tests use has no input method).
    static const bool fcitx = [] {
        const QByteArray module = qgetenv("QT_IM_MODULE").trimmed().toLower();
        return module == "fcitx" || module == "fcitx5";
    }();
    return fcitx && QGuiApplication::platformName() == QLatin1String("xcb");
}

void WhenDesktopInputMethodAnswered(QObject* context, std::function<void()> done) {
    if (!KeysGoThroughDesktopInputMethod()) {
        done();
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(
        FcitxConnection().asyncCall(FcitxPing(), kFcitxAnswerTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         done();
                     });
}
