/*
 * Backs CRgn with a QRegion held in a GDI handle: CreateRectRgn allocates the handle, and the box
 * and hit tests read that region, answering RGN_ERROR or FALSE while none exists.
 */
#include "Rgn.h"

#include "GdiData.h"

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    HGDIOBJ h = NewGdiHandle(this, GdiType::Region);
    // Windows corners become origin plus size: (10,20)-(30,50) gives a 20 by 30 rectangle at
    // (10,20).
    h->region = QRegion(x1, y1, x2 - x1, y2 - y1);
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) {
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

int CRgn::GetRgnBox(LPRECT r) const {
    if (!m_hObject) return RGN_ERROR;
    const QRect b = m_hObject->region.boundingRect();
    *r = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    if (m_hObject->region.isEmpty()) return NULLREGION;
    return m_hObject->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return m_hObject && m_hObject->region.contains(QPoint(x, y));
}
