#include "KeyLocks.h"

#include <QGuiApplication>

#include <array>
#include <iterator>

#include "VirtualKeys.h"

// Xlib after the toolkit: its macros (None, Bool, KeyPress) would clash with the toolkit's names.
#include <X11/XKBlib.h>

namespace {

// The lock keys and their indicators' names in the X server's keyboard map.
struct Indicator {
    UINT vk;
    const char* name;
};
constexpr Indicator kIndicators[] = {
    {VK_CAPITAL, "Caps Lock"}, {VK_NUMLOCK, "Num Lock"}, {VK_SCROLL, "Scroll Lock"}, {VK_KANA, "Kana"}};

Display* ToolkitDisplay() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

}  // namespace

int DesktopKeyLock(UINT vk) {
    std::size_t index = std::size(kIndicators);
    for (std::size_t i = 0; i < std::size(kIndicators); ++i)
        if (kIndicators[i].vk == vk) index = i;
    Display* display = index < std::size(kIndicators) ? ToolkitDisplay() : nullptr;
    if (!display) return -1;
    // The names' atoms, asked once for the display the toolkit keeps open.
    static Display* atomsOf = nullptr;
    static std::array<Atom, std::size(kIndicators)> atoms{};
    if (atomsOf != display) {
        for (std::size_t i = 0; i < atoms.size(); ++i)
            atoms[i] = XInternAtom(display, kIndicators[i].name, False);
        atomsOf = display;
    }
    Bool on = False;
    if (!atoms[index] || !XkbGetNamedIndicator(display, atoms[index], nullptr, &on, nullptr, nullptr))
        return -1;
    return on ? 1 : 0;
}
