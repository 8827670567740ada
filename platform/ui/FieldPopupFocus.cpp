#include "FieldPopupFocus.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

// The shown popup that serves a field: it takes no focus (the focus stays in the field, outside
// it) and is no menu, whose keys are its own.
QWidget* FieldPopup() {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || qobject_cast<QMenu*>(popup) || popup->focusPolicy() != Qt::NoFocus)
        return nullptr;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == popup || popup->isAncestorOf(focus)) return nullptr;
    return popup;
}

class FieldPopupFocusFilter : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
        // Focus in and out have the same layout.
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (focus->mode == XCB_NOTIFY_MODE_GRAB) {
            QWidget* popup = FieldPopup();
            if (!popup || !popup->windowHandle()) return false;
            m_popup = static_cast<xcb_window_t>(popup->windowHandle()->winId());
            return true;  // the popup's grab: the field's window keeps the focus
        }
        if (focus->mode == XCB_NOTIFY_MODE_UNGRAB && kind == XCB_FOCUS_OUT && m_popup != XCB_NONE &&
            focus->event == m_popup) {
            m_popup = XCB_NONE;
            return true;  // the grab ends: the focus goes back where it never left
        }
        return false;
    }

private:
    xcb_window_t m_popup = XCB_NONE;
};

}  // namespace

void InstallFieldPopupFocus() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installNativeEventFilter(new FieldPopupFocusFilter(app));
}
