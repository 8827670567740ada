#include "DragEscape.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>
#include <X11/keysym.h>

namespace {

// The key code of Escape on the window system's keyboard; 0 (no key's) without one.
xcb_keycode_t EscapeKeyCode() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    xcb_keycode_t escape = 0;
    for (int i = 0; i < count * per && !escape; ++i)
        if (syms[i] == XK_Escape) escape = static_cast<xcb_keycode_t>(setup->min_keycode + i / per);
    std::free(map);
    return escape;
}

class DragEscapeFilter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit DragEscapeFilter(QObject* parent) : QObject(parent), m_escape(EscapeKeyCode()) {}

    // The window system's key, as it comes, before the input method or the toolkit has it.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        constexpr std::uint16_t kButtons =
            XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
        if (!(key->state & kButtons) || !m_escape || key->detail != m_escape) return false;
        m_escapedAt = key->time;
        // A drag under way ends now, before the moves and the release that follow the key; the
        // key is the drag's, as a drag takes it, and goes nowhere else.
        if (!DragUnderWay()) return false;
        QDrag::cancel();
        return true;
    }

    // The window system's mouse events, in the order the program takes them.
    bool eventFilter(QObject*, QEvent* e) override {
        if (!e->spontaneous()) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                m_pressedAt = static_cast<std::uint32_t>(static_cast<QMouseEvent*>(e)->timestamp());
                break;
            case QEvent::MouseMove:
                // The moves of a press whose Escape came are nobody's: no drag starts from them.
                if (static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton && EscapedDuringPress())
                    return true;
                break;
            default:
                break;
        }
        return false;
    }

private:
    // A drag's object is a child of the widget it starts from, from its start until a little
    // after its end.
    static bool DragUnderWay() {
        const QList<QWidget*> widgets = QApplication::allWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [](QWidget* w) {
            return w->findChild<QDrag*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
        });
    }
    bool EscapedDuringPress() const {
        // The server's times are milliseconds that wrap around.
        return m_escapedAt && m_pressedAt &&
               static_cast<std::int32_t>(static_cast<std::uint32_t>(*m_escapedAt - *m_pressedAt)) >=
                   0;
    }

    const xcb_keycode_t m_escape;
    std::optional<std::uint32_t> m_escapedAt;  // the last Escape's time with a button held
    std::optional<std::uint32_t> m_pressedAt;  // the last press's time
};

}  // namespace

void InstallDragEscape() {
    QCoreApplication* app = QCoreApplication::instance();
    auto* filter = new DragEscapeFilter(app);
    app->installNativeEventFilter(filter);
    app->installEventFilter(filter);
}
