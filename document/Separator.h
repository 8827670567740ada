#pragma once
// CSeparator: a label drawn as a separator. Narrower than tall it is a vertical etched line;
// otherwise a horizontal etched line with its caption over it, placed by its static style:
// centred (two blanks on both sides), right-aligned (two blanks before) or left-aligned (two
// blanks after); with SS_NOPREFIX an '&' is shown as it is.
#include "Static.h"

class CDC;

class CSeparator : public CStatic {
    DECLARE_DYNAMIC(CSeparator)
public:
    CSeparator() = default;
    // Draws the separator over the rectangle.
    void Draw(CDC& dc, const CRect& rect);
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
