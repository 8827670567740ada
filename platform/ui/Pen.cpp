/*
 * Pens are created as handles from NewGdiHandle that hold a style, a width and a color.
 */
#include "Pen.h"

#include "GdiData.h"

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    // Nothing is checked: any values are stored and TRUE is returned.
    HGDIOBJ h = NewGdiHandle(this, GdiType::Pen);
    h->penStyle = nPenStyle;
    h->penWidth = nWidth;
    h->penColor = crColor;
    return TRUE;
}
