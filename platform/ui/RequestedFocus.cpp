// The focus the program gave while its window was not active: the one the window gets back and
// the keys go to.
#include "RequestedFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The widget the program gave the focus while its window was not active, until the window is.
QPointer<QWidget> g_focusRequest;

}  // namespace

// The focus came back to a window where the program asked for it meanwhile: the widget it asked
// for, not the one the toolkit, the menu bar or the form gives it back to, as long as the window
// still means to give it there (no other widget was given the focus since). Any other focus
// change in the window (the mouse, Tab, the program) ends the request.
QWidget* RequestedFocusInstead(const QWidget* gaining, const QFocusEvent* e) {
    QWidget* requested = g_focusRequest.data();
    if (!requested || requested->window() != gaining->window()) return nullptr;
    g_focusRequest = nullptr;
    const Qt::FocusReason reason = e->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason)
        return nullptr;
    if (requested == gaining || requested->isAncestorOf(gaining)) return nullptr;
    const QWidget* meant = requested->window()->focusWidget();
    if (meant != requested && !(meant && meant->isAncestorOf(requested))) return nullptr;
    return requested->isVisible() && requested->isEnabled() ? requested : nullptr;
}

void NoteFocusRequest(QWidget* w) {
    // A window asked after a control inside it is no new place: a form gives the focus on to
    // the control it had last, which is the one asked for.
    if (w && g_focusRequest && w->isAncestorOf(g_focusRequest) && !w->hasFocus()) return;
    g_focusRequest = w && !w->hasFocus() ? w : nullptr;
}

QWidget* RequestedFocusIn(const QWidget* window) {
    QWidget* requested = g_focusRequest.data();
    return requested && requested->window() == window ? requested : nullptr;
}

// A key that comes to a window where the program asked for the focus while the window was not
// active (a menu's window still held the keyboard): the key is the asked-for widget's, as the
// focus is on Windows from the moment it is given, not the one the window would give the focus
// back to.
bool TakenByRequestedFocus(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    QWidget* requested = g_focusRequest.data();
    auto* w = qobject_cast<QWidget*>(o);
    if (!requested || !w || w == requested || w->window() != requested->window()) return false;
    if (w->window()->isActiveWindow() || w != w->window()->focusWidget()) return false;
    if (!requested->isVisible() || !requested->isEnabled()) return false;
    // The key the widget leaves goes on to its parents, the window's focus among them: once.
    static bool sending = false;
    if (sending) return false;
    sending = true;
    const auto* ke = static_cast<QKeyEvent*>(e);
    QKeyEvent key(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(),
                  ke->nativeVirtualKey(), ke->nativeModifiers(), ke->text(), ke->isAutoRepeat(),
                  static_cast<quint16>(ke->count()));
    QCoreApplication::sendEvent(requested, &key);
    sending = false;
    return true;
}
