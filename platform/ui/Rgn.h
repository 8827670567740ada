/*
 * Wraps a region handle with rectangle creation, bounding-box and point tests, converting
 * implicitly to HRGN.
 */
#pragma once
#include "GdiObject.h"

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    operator HRGN() const { return m_hObject; }  // NOLINT
};
