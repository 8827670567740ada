#pragma once
// CColorTile: a colour swatch on a static control: its client area filled with the colour inside
// a one-pixel black frame.
#include "Static.h"

class CColorTile : public CStatic {
    DECLARE_DYNAMIC(CColorTile)
public:
    COLORREF m_color = RGB(255, 255, 255);

    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
