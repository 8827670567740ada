#include "DesktopInputMethod.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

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

// fcitx5's controller turns on or off the input context that last had the focus. A window that
// has just got the keyboard has its input context made and focused by the toolkit's module
// through the bus, and fcitx5 answers in order: a call made after those and answered by fcitx5
// (a ping) tells that they are done. A window new to the module has its context made first,
// and focused only once fcitx5 has answered that: a second ping, made after the first's answer,
// comes after the focus too. A request for a window not known to be that far waits
// for it. So does one for a window that has not got the keyboard yet (a menu's popup still
// holds it as the command it posted puts the caret somewhere, or a dialog that set its first
// focus is not active yet): it is carried over to the moment that window gets the keyboard, and
// goes then if the widget that asked still holds the caret there.
class FcitxSwitch : public QObject {
public:
    static FcitxSwitch* Instance() {
        static QPointer<FcitxSwitch> one;
        if (!one && QCoreApplication::instance()) {
            one = new FcitxSwitch;
            one->setParent(QCoreApplication::instance());
        }
        return one;
    }
    void Request(QWidget* w, bool open) {
        QWindow* window = w->window()->windowHandle();
        if (!window) return;
        // The latest request for a window is the one that counts.
        std::erase_if(m_pending, [window](const Pending& p) { return !p.window || p.window == window; });
        if (window == m_settled && window == QGuiApplication::focusWindow()) {
            Send(open);
            return;
        }
        m_pending.push_back(Pending{window, w, open});
        if (window == QGuiApplication::focusWindow()) ScheduleSettle();
    }

private:
    struct Pending {
        QPointer<QWindow> window;
        QPointer<QWidget> widget;
        bool open;
    };
    FcitxSwitch() {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            m_settled = nullptr;
            if (w) ScheduleSettle();
        });
    }
    // Behind what the toolkit's module does for the window now.
    void ScheduleSettle() {
        if (m_scheduled) return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            Settle();
        });
    }
    void Settle() {
        QPointer<QWindow> target = QGuiApplication::focusWindow();
        if (!target) return;
        Ping(target, ++m_serial, 2);
    }
    void Ping(QPointer<QWindow> target, int serial, int rounds) {
        auto* watcher = new QDBusPendingCallWatcher(
            FcitxConnection().asyncCall(FcitxPing(), kFcitxAnswerTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, serial, target, rounds](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    if (serial != m_serial) return;  // the keyboard moved again: that ping settles
                    if (!target || target != QGuiApplication::focusWindow()) return;
                    if (rounds > 1) {
                        Ping(target, serial, rounds - 1);
                        return;
                    }
                    m_settled = target;
                    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                        if (it->window != target) continue;
                        const Pending p = *it;
                        m_pending.erase(it);
                        if (HoldsTheCaret(p.widget)) Send(p.open);
                        break;
                    }
                });
    }
    // Whether the widget is (or holds) its window's focus: the caret it asked for is still there.
    static bool HoldsTheCaret(const QWidget* w) {
        if (!w) return false;
        const QWidget* focus = w->window()->focusWidget();
        return focus && (focus == w || w->isAncestorOf(focus));
    }
    static void Send(bool open) {
        FcitxConnection().send(
            FcitxCall(QStringLiteral("org.fcitx.Fcitx.Controller1"),
                      open ? QStringLiteral("Activate") : QStringLiteral("Deactivate")));
    }

    QPointer<QWindow> m_settled;
    std::vector<Pending> m_pending;
    bool m_scheduled = false;
    int m_serial = 0;
};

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

void SettleDesktopInputMethod(int timeoutMs) {
    if (!QCoreApplication::instance() || !KeysGoThroughDesktopInputMethod()) return;
    // Windows closed with deleteLater go first: their input contexts end, and the module sends
    // their last calls. An answer can make the module send more (a context made just before the
    // close is set up once fcitx5 answers its creation): a second round waits for those.
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QEventLoop loop;
        auto* watcher = new QDBusPendingCallWatcher(
            FcitxConnection().asyncCall(FcitxPing(), timeoutMs), &loop);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs + 500, &loop, &QEventLoop::quit);
        if (!watcher->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        const bool answered = watcher->isFinished() && !watcher->isError();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!answered) break;  // no fcitx5 to wait for
    }
}

void SetDesktopInputMethodOpen(QWidget* w, bool open) {
    if (!w || !KeysGoThroughDesktopInputMethod()) return;
    if (FcitxSwitch* sw = FcitxSwitch::Instance()) sw->Request(w, open);
}
