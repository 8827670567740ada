#include "InputMethod.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>
#include <functional>

#include "DesktopInputMethod.h"
#include "Font.h"
#include "WndState.h"

HIMC ImmGetContext(HWND hWnd) { return WndState::Of(hWnd) ? hWnd : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

BOOL ImmGetOpenStatus(HIMC hIMC) {
    WndState* st = WndState::Of(hIMC);
    return st && !(st->widget->inputMethodHints() & Qt::ImhPreferLatin);
}

BOOL ImmSetOpenStatus(HIMC hIMC, BOOL fOpen) {
    WndState* st = WndState::Of(hIMC);
    if (!st) return FALSE;
    // A window shares its input context with the windows inside it (a grid's cell area and its
    // in-place editor type as the grid's setting says).
    // The widget that holds the caret in its window, whether or not the window has the keyboard
    // yet (a menu's popup or the window manager may still keep it elsewhere).
    bool focused = false;
    std::function<void(QWidget*)> apply = [&](QWidget* one) {
        Qt::InputMethodHints hints = one->inputMethodHints();
        // Preferring Latin forbids nothing: input methods that obey LatinOnly would refuse
        // Japanese altogether.
        hints.setFlag(Qt::ImhLatinOnly, false);
        hints.setFlag(Qt::ImhPreferLatin, !fOpen);
        one->setInputMethodHints(hints);
        focused = focused || one->hasFocus() || one->window()->focusWidget() == one;
        for (QWidget* child : one->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow()) apply(child);
    };
    apply(st->widget);
    if (focused) {
        if (st->widget->window()->isActiveWindow()) QGuiApplication::inputMethod()->update(Qt::ImHints);
        // An input method that ignores the hint is turned on or off through its own interface.
        SetDesktopInputMethodOpen(st->widget, fOpen);
    }
    return TRUE;
}

BOOL ImmSetCompositionFont(HIMC hIMC, const LOGFONT* lplf) {
    WndState* st = WndState::Of(hIMC);
    if (!st || !lplf) return FALSE;
    st->widget->setProperty("quelt_composition_font", FontFromLogFont(*lplf));
    if (st->widget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImFont);
    return TRUE;
}

BOOL ImmNotifyIME(HIMC hIMC, DWORD dwAction, DWORD dwIndex, DWORD) {
    WndState* st = WndState::Of(hIMC);
    if (!st || dwAction != NI_COMPOSITIONSTR || dwIndex != CPS_COMPLETE) return FALSE;
    return CompleteComposition(st->widget) ? TRUE : FALSE;
}
