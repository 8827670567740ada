#include "KeyLocks.h"

#include <QGuiApplication>

#include <array>

#include "VirtualKeys.h"

// Xlib after the toolkit: its macros (None, Bool, KeyPress) would clash with the toolkit's names.
#include <X11/XKBlib.h>

namespace {

// The keyboard indicators' names in the X server's keyboard map.
const char* IndicatorName(UINT vk) {
    switch (vk) {
        case VK_CAPITAL:
            return "Caps Lock";
        case VK_NUMLOCK:
            return "Num Lock";
        case VK_SCROLL:
            return "Scroll Lock";
        case VK_KANA:
            return "Kana";
        default:
            return nullptr;
    }
}

Display* ToolkitDisplay() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

}  // namespace

int DesktopKeyLock(UINT vk) {
    const char* name = IndicatorName(vk);
    Display* display = name ? ToolkitDisplay() : nullptr;
    if (!display) return -1;
    // The names' atoms, asked once for the display the toolkit keeps open.
    static Display* atomsOf = nullptr;
    static std::array<Atom, 4> atoms{};
    const UINT keys[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_KANA};
    if (atomsOf != display) {
        for (std::size_t i = 0; i < atoms.size(); ++i)
            atoms[i] = XInternAtom(display, IndicatorName(keys[i]), False);
        atomsOf = display;
    }
    Atom atom = 0;
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (keys[i] == vk) atom = atoms[i];
    Bool on = False;
    if (!atom || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return -1;
    return on ? 1 : 0;
}
