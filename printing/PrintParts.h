#pragma once
// CPrintParts: one part of a custom print layout, at a rectangle in tenths of a millimetre.
#include "Geometry.h"
#include "Object.h"

class CPrintCustom;

class CPrintParts : public CObject {
public:
    // Screen pixels per layout unit, truncated toward zero where used: an A4 page of 2100 x
    // 2970 units shows as 740 x 1047 pixels.
    static constexpr double kScale = 25.4 / 72.0;
    static int ToScreen(int units) { return static_cast<int>(units * kScale); }

    CPrintParts() = default;
    CPrintParts(const CPrintParts&) = delete;
    CPrintParts& operator=(const CPrintParts&) = delete;

    // The rectangle in screen pixels.
    virtual CRect GetRect() const;
    // Draws the part on the layout's device context; nothing in the base.
    virtual void Draw(CPrintCustom& layout) {}

    CRect m_rect;
    COLORREF m_color = 0;
};
