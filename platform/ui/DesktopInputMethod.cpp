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
#include <map>
#include <vector>

#include "FcitxContextWatch.h"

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

// fcitx5's controller turns on or off the input context that last had the focus. The toolkit's
// module makes one input context for each window, through the bus, and focuses it when its window
// gets the keyboard; fcitx5 answers in order, so a call made after the module's and answered by
// fcitx5 (a ping) tells that they are done. But the module makes a window's context only a while
// after the window first gets the keyboard (on a timer of its own), and focuses it once fcitx5 has
// made it: until then a request would turn the context of the window before on or off instead,
// and the keys typed would pass the input method by. So for a window new to the keyboard the
// switch waits until fcitx5 tells the module which input method the new context has (it does
// so as it focuses it), or until it has waited long enough for a window whose widget takes no
// input method; then two pings, as for any window that has just got the keyboard (a context
// focused on its creation's answer comes after the first). A request for a window that has
// not got the keyboard yet (a menu's popup still holds it as the command it posted puts the
// caret somewhere, or a dialog that set its first focus is not active yet) is carried over to
// the moment that window gets the keyboard, and goes then if the widget that asked still holds
// the caret there.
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
        // A window new to the keyboard is settled once fcitx5 has focused its context (its
        // change of the keyboard may not have been told yet).
        if (window == QGuiApplication::focusWindow() && window != m_awaited && Known(window))
            ScheduleSettle();
    }
    // Whether a request waits for the window with the keyboard: keys typed there now would meet
    // the input method as it was, or pass it by. (A widget that takes no input method hands it
    // no keys, and gets no context focused for it.)
    bool Switching() const {
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus) return false;
        for (const Pending& p : m_pending)
            if (p.window == focus && HoldsTheCaret(p.widget) &&
                p.widget->window()->focusWidget()->testAttribute(Qt::WA_InputMethodEnabled))
                return true;
        return false;
    }
    void WhenSwitched(QObject* context, std::function<void()> done) {
        if (!Switching()) {
            done();
            return;
        }
        m_waiters.push_back(Waiter{context, std::move(done)});
    }

private:
    struct Pending {
        QPointer<QWindow> window;
        QPointer<QWidget> widget;
        bool open;
    };
    struct Waiter {
        QPointer<QObject> context;
        std::function<void()> done;
    };
    FcitxSwitch()
        : m_contexts([this](const QString& service, const QString& path,
                            const QString& inputMethod) { Heard(service, path, inputMethod); },
                     this) {
        if (QWindow* focus = QGuiApplication::focusWindow()) m_known.push_back(focus);
        m_contexts.Listen();
        // The module focuses the contexts anew as the focus moves: what fcitx5 says of them
        // until it has answered what the module sent then is no news.
        connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, [this] { FocusMoved(); });
        m_contextTimeout.setSingleShot(true);
        m_contextTimeout.setInterval(kFcitxAnswerTimeoutMs);
        connect(&m_contextTimeout, &QTimer::timeout, this, [this] { ContextFocused(); });
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            m_settled = nullptr;
            m_awaited = nullptr;
            m_contextTimeout.stop();
            if (w && !Known(w) && m_contexts.Listen()) {
                m_known.push_back(w);
                m_awaited = w;
                m_contextTimeout.start();
            } else if (w) {
                if (!Known(w)) m_known.push_back(w);
                ScheduleSettle();
            }
            Notify();
        });
    }
    // Whether the window has had the keyboard before: the module has made its context.
    bool Known(QWindow* w) {
        std::erase_if(m_known, [](const QPointer<QWindow>& k) { return !k; });
        for (const QPointer<QWindow>& k : m_known)
            if (k == w) return true;
        return false;
    }
    // fcitx5 told the module the input method of the context at this path.
    void Heard(const QString& service, const QString& path, const QString& inputMethod) {
        const auto [told, fresh] = m_inputMethods.try_emplace(path, inputMethod);
        const bool again = !fresh && told->second == inputMethod;
        told->second = inputMethod;
        if (fresh && m_awaited && m_awaited == QGuiApplication::focusWindow()) ContextFocused();
        if (again && m_focusMoves == 0) Refocused(service, path);
        m_focused = path;
    }
    void FocusMoved() {
        ++m_focusMoves;
        WhenDesktopInputMethodAnswered(this, [this] { --m_focusMoves; });
    }
    // fcitx5 gave the context the focus again without the program having moved it: fcitx5 had
    // taken it away by itself. It does so once for each new context, when the module's word that
    // puts the context into the display's group comes to it through the X server, which may be
    // well after the keys typed there have come by the bus; the context then loses what it was
    // composing, and the next key focuses it again.
    void Refocused(const QString& service, const QString& path) {
        const auto drop = [service, path] {
            QDBusMessage reset = QDBusMessage::createMethodCall(
                service, path, QStringLiteral("org.fcitx.Fcitx.InputContext1"),
                QStringLiteral("Reset"));
            FcitxConnection().send(reset);
        };
        std::erase_if(m_refocusWatchers, [](const RefocusWatcher& w) { return !w.context; });
        const std::vector<RefocusWatcher> watchers = m_refocusWatchers;
        for (const RefocusWatcher& w : watchers)
            if (w.context) w.refocused(path, drop);
    }

public:
    void WatchRefocus(QObject* context, RefocusCall refocused) {
        m_refocusWatchers.push_back(RefocusWatcher{context, std::move(refocused)});
    }
    const QString& Focused() const { return m_focused; }

private:
    // The window waited for has its context focused (or has waited long enough).
    void ContextFocused() {
        if (!m_awaited) return;
        m_awaited = nullptr;
        m_contextTimeout.stop();
        ScheduleSettle();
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
                    if (target == m_awaited) return;  // its context is not focused yet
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
                    Notify();
                });
    }
    // The waiters go once no request waits for the window with the keyboard.
    void Notify() {
        if (Switching() || m_waiters.empty()) return;
        std::vector<Waiter> waiters;
        waiters.swap(m_waiters);
        for (Waiter& w : waiters)
            if (w.context) w.done();
    }
    // Whether the widget is (or holds) its window's focus: the caret it asked for is still there.
    static bool HoldsTheCaret(const QWidget* w) {
        if (!w) return false;
        const QWidget* focus = w->window()->focusWidget();
        return focus && (focus == w || w->isAncestorOf(focus));
    }
    void Send(bool open) {
        // Switched by the program: the context tells its input method anew.
        FocusMoved();
        FcitxConnection().send(
            FcitxCall(QStringLiteral("org.fcitx.Fcitx.Controller1"),
                      open ? QStringLiteral("Activate") : QStringLiteral("Deactivate")));
    }

    struct RefocusWatcher {
        QPointer<QObject> context;
        RefocusCall refocused;
    };
    FcitxContextWatch m_contexts;
    // The contexts fcitx5 has told of, each with the input method it told of last.
    std::map<QString, QString> m_inputMethods;
    int m_focusMoves = 0;  // moves of the focus (or switches) whose words fcitx5 has yet to answer
    QString m_focused;     // the context fcitx5 told of last: the one that has the focus
    std::vector<RefocusWatcher> m_refocusWatchers;
    std::vector<QPointer<QWindow>> m_known;
    QPointer<QWindow> m_awaited;  // new to the keyboard: its context is not focused yet
    QTimer m_contextTimeout;
    QPointer<QWindow> m_settled;
    std::vector<Pending> m_pending;
    std::vector<Waiter> m_waiters;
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

void WatchDesktopInputMethod() {
    if (KeysGoThroughDesktopInputMethod()) FcitxSwitch::Instance();
}

bool DesktopInputMethodSwitching() {
    if (!KeysGoThroughDesktopInputMethod()) return false;
    FcitxSwitch* sw = FcitxSwitch::Instance();
    return sw && sw->Switching();
}

QString FocusedDesktopInputContext() {
    FcitxSwitch* sw = KeysGoThroughDesktopInputMethod() ? FcitxSwitch::Instance() : nullptr;
    return sw ? sw->Focused() : QString();
}

void WatchDesktopInputMethodRefocus(QObject* context, RefocusCall refocused) {
    if (!KeysGoThroughDesktopInputMethod()) return;
    if (FcitxSwitch* sw = FcitxSwitch::Instance()) sw->WatchRefocus(context, std::move(refocused));
}

void WhenDesktopInputMethodSwitched(QObject* context, std::function<void()> done) {
    FcitxSwitch* sw = KeysGoThroughDesktopInputMethod() ? FcitxSwitch::Instance() : nullptr;
    if (sw)
        sw->WhenSwitched(context, std::move(done));
    else
        done();
}
