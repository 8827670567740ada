/*
 * Serves system colours, brushes and metrics from fixed values so they do not depend on the
 * desktop. Colours come from a table indexed by the COLOR_ constants, and brushes are made from it
 * on first request and then reused. Screen size and DPI come from the primary screen when a GUI
 * application exists; every other metric is a constant.
 */
#include "SysColors.h"

#include <QGuiApplication>
#include <QScreen>

#include "Brush.h"

namespace {

// The classic Windows scheme, as settings files hold these colours.
constexpr COLORREF kColors[] = {
    RGB(0xC8, 0xC8, 0xC8),  // scroll bar
    RGB(0x00, 0x00, 0x00),  // background
    RGB(0x99, 0xB4, 0xD1),  // active caption
    RGB(0xBF, 0xCD, 0xDB),  // inactive caption
    RGB(0xF0, 0xF0, 0xF0),  // menu
    RGB(0xFF, 0xFF, 0xFF),  // window
    RGB(0x64, 0x64, 0x64),  // window frame
    RGB(0x00, 0x00, 0x00),  // menu text
    RGB(0x00, 0x00, 0x00),  // window text
    RGB(0x00, 0x00, 0x00),  // caption text
    RGB(0xB4, 0xB4, 0xB4),  // active border
    RGB(0xF4, 0xF7, 0xFC),  // inactive border
    RGB(0xAB, 0xAB, 0xAB),  // application workspace
    RGB(0x33, 0x99, 0xFF),  // highlight
    RGB(0xFF, 0xFF, 0xFF),  // highlight text
    RGB(0xF0, 0xF0, 0xF0),  // button face
    RGB(0xA0, 0xA0, 0xA0),  // button shadow
    RGB(0x6D, 0x6D, 0x6D),  // grey text
    RGB(0x00, 0x00, 0x00),  // button text
    RGB(0x00, 0x00, 0x00),  // inactive caption text
    RGB(0xFF, 0xFF, 0xFF),  // button highlight
    RGB(0x69, 0x69, 0x69),  // 3D dark shadow
    RGB(0xE3, 0xE3, 0xE3),  // 3D light
    RGB(0x00, 0x00, 0x00),  // tooltip text
    RGB(0xFF, 0xFF, 0xE1),  // tooltip background
};
// Twenty-five entries, matching COLOR_SCROLLBAR through COLOR_INFOBK.
constexpr int kColorCount = static_cast<int>(sizeof(kColors) / sizeof(kColors[0]));

}  // namespace

COLORREF GetSysColor(int nIndex) {
    // Any index outside the table gives 0, which is black.
    if (nIndex < 0 || nIndex >= kColorCount) return 0;
    return kColors[nIndex];
}

HBRUSH GetSysColorBrush(int nIndex) {
    // One cached brush per colour, kept for the life of the process, so repeated calls return the
    // same handle.
    static CBrush* brushes[kColorCount] = {};
    // Unlike GetSysColor, an index out of range falls back to the window colour, which is white.
    if (nIndex < 0 || nIndex >= kColorCount) nIndex = COLOR_WINDOW;
    if (!brushes[nIndex]) brushes[nIndex] = new CBrush(kColors[nIndex]);
    return static_cast<HBRUSH>(brushes[nIndex]->m_hObject);
}

int ScreenDpi() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen()) {
            // A reported 95.6 rounds to 96; a result of 0, or no screen or GUI application, gives
            // the default of 96.
            const int dpi = qRound(s->logicalDotsPerInchY());
            if (dpi > 0) return dpi;
        }
    }
    return 96;
}

int GetSystemMetrics(int nIndex) {
    switch (nIndex) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
        case SM_CYSCREEN:
        case SM_CYFULLSCREEN: {
            // Used when there is no GUI application or primary screen.
            int w = 1280, h = 1024;
            if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                if (QScreen* s = app->primaryScreen()) {
                    w = s->geometry().width();
                    h = s->geometry().height();
                }
            if (nIndex == SM_CXSCREEN || nIndex == SM_CXFULLSCREEN) return w;
            // Only the full-screen height is reduced, by 20: a 1080-pixel screen gives 1060, while
            // the full-screen width stays the whole width.
            return nIndex == SM_CYFULLSCREEN ? h - 20 : h;
        }
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 17;
        case SM_CYCAPTION:
            return 23;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
            return 20;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;
        // Indexes not handled above give 0.
        default:
            return 0;
    }
}
