#pragma once
// Text measuring for code below the windows layer: the device context of the windows layer
// implements it, tests fake it. Fonts are descriptions only; the implementer creates what it
// draws with.
#include "CString.h"
#include "WinTypes.h"

// A font as the program stores it in its files.
struct FontDescription {
    CString faceName;
    LONG height = 0;
    LONG weight = 0;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE charSet = 0;

    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    // Width in device units of the bytes text[0, length) in the current font.
    virtual int MeasureTextWidth(LPCTSTR text, int length) = 0;
    // Measures in this font until the matching PopMeasureFont; calls nest.
    virtual void PushMeasureFont(const FontDescription& font) = 0;
    virtual void PopMeasureFont() = 0;
};
