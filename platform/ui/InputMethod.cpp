#include "InputMethod.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

#include "Font.h"
#include "WndState.h"

HIMC ImmGetContext(HWND hWnd) { return WndState::Of(hWnd) ? hWnd : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

BOOL ImmGetOpenStatus(HIMC hIMC) {
    WndState* st = WndState::Of(hIMC);
    return st && !(st->widget->inputMethodHints() & Qt::ImhLatinOnly);
}

BOOL ImmSetOpenStatus(HIMC hIMC, BOOL fOpen) {
    WndState* st = WndState::Of(hIMC);
    if (!st) return FALSE;
    QWidget* w = st->widget;
    Qt::InputMethodHints hints = w->inputMethodHints();
    hints.setFlag(Qt::ImhLatinOnly, !fOpen);
    hints.setFlag(Qt::ImhPreferLatin, !fOpen);
    w->setInputMethodHints(hints);
    if (w->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
    return TRUE;
}

BOOL ImmSetCompositionFont(HIMC hIMC, const LOGFONT* lplf) {
    WndState* st = WndState::Of(hIMC);
    if (!st || !lplf) return FALSE;
    st->widget->setProperty("quelt_composition_font", FontFromLogFont(*lplf));
    if (st->widget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImFont);
    return TRUE;
}
