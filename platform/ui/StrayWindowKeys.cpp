#include "StrayWindowKeys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
// The window system's key events.
#include <xcb/xcb.h>

namespace {

// A key the X server sent a window that is gone: a menu's window, made anew at each opening and
// destroyed when it closes, holds the keyboard until its closing reaches the server, and the
// keys typed meanwhile come to it. The toolkit drops a key for a window it does not know; it
// goes to the window the keyboard goes back to: the one with the focus, else the last one that
// had it (the server may not have given it back yet).
class StrayWindowKeys : public QObject, public QAbstractNativeEventFilter {
public:
    explicit StrayWindowKeys(QObject* parent) : QObject(parent) {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            if (w && w->type() != Qt::Popup) m_lastFocus = w;
        });
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        // Press and release have the same layout.
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        const auto known = [](xcb_window_t id) {
            for (QWindow* w : QGuiApplication::allWindows())
                if (w->handle() && w->winId() == id) return true;
            return false;
        };
        if (known(key->event)) return false;
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus || focus->type() == Qt::Popup) focus = m_lastFocus;
        if (focus && focus->handle()) key->event = static_cast<xcb_window_t>(focus->winId());
        return false;
    }

private:
    QPointer<QWindow> m_lastFocus;
};

}  // namespace

void InstallStrayWindowKeys() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installNativeEventFilter(new StrayWindowKeys(app));
}
