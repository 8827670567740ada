/*
 * Declares the brush GDI object, with constructors that create a solid or hatched brush at once
 * and conversions to and from HBRUSH.
 */
#pragma once
#include "GdiObject.h"

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);  // hatched
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreateSysColorBrush(int nIndex);
    // Implicit, so a CBrush passes wherever an HBRUSH is expected.
    operator HBRUSH() const { return m_hObject; }  // NOLINT
    // Unchecked downcast: the handle must belong to a CBrush.
    static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
};
