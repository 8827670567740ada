#pragma once
// Stand-in until the card model's text-measuring header is merged: the same description.
#include "CString.h"
#include "WinTypes.h"

struct FontDescription {
    CString faceName;
    LONG height = 0;
    LONG weight = 0;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE charSet = 0;

    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};
