/*
 * Brushes are records: each Create call allocates a GDI handle tied to this object and stores the
 * colour, and for hatches the style, in it, always returning TRUE.
 */
#include "Brush.h"

#include "GdiData.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush::CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    HGDIOBJ h = NewGdiHandle(this, GdiType::Brush);
    h->brushColor = crColor;
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
    HGDIOBJ h = NewGdiHandle(this, GdiType::Brush);
    h->brushColor = crColor;
    h->hatch = nIndex;
    return TRUE;
}

// Reads the system colour now, so the brush keeps that value.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(GetSysColor(nIndex)); }
