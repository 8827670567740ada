/*
 * Takes the HIMC as a window handle to find its widget, and trades data with it through
 * properties: the pre-edit is read from quelt_preedit, the composition area written to
 * quelt_composition_rect.
 */
#include "ImeComposition.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QRect>
#include <cstring>

#include "QtText.h"
#include "WndState.h"

LONG ImmGetCompositionString(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen) {
    WndState* st = WndState::Of(hIMC);
    if (!st || dwIndex != GCS_COMPSTR) return 0;
    const CString text = FromQString(st->widget->property("quelt_preedit").toString());
    const auto length = static_cast<DWORD>(text.GetLength());
    // The copy is cut to the buffer length with no terminator added; the result is always the full
    // length.
    if (lpBuf) std::memcpy(lpBuf, text.GetString(), std::min(length, dwBufLen));
    return static_cast<LONG>(length);
}

BOOL ImmSetCompositionWindow(HIMC hIMC, const COMPOSITIONFORM* form) {
    WndState* st = WndState::Of(hIMC);
    if (!st || !form) return FALSE;
    QRect area;
    if (form->dwStyle & CFS_RECT)
        area = QRect(form->rcArea.left, form->rcArea.top, form->rcArea.right - form->rcArea.left,
                     form->rcArea.bottom - form->rcArea.top);
    else
        area = QRect(form->ptCurrentPos.x, form->ptCurrentPos.y, 1, st->widget->fontMetrics().height());
    st->widget->setProperty("quelt_composition_rect", area);
    // Only the focused widget's input method is asked to read the new rectangle.
    if (st->widget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    return TRUE;
}
