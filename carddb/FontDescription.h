#pragma once
// The description of a font as the settings keep it (the fields of a LOGFONT). The core holds
// only descriptions: the views create the fonts when they draw.
#include <cstring>

#include "CString.h"
#include "WinTypes.h"

struct FontDescription {
    static constexpr int kFaceSize = 32;  // the face name holds at most 31 bytes

    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[kFaceSize] = {};  // code page 932, zero-terminated

    CString GetFaceName() const { return CString(lfFaceName); }
    // Stores a face name; a longer one is cut to 31 bytes, never inside a double-byte character.
    void SetFaceName(const CString& name);

    // Whether the fields that the settings files keep (face name, height, weight, italic,
    // underline, character set) are equal.
    bool SameStoredFields(const FontDescription& o) const {
        return GetFaceName() == o.GetFaceName() && lfHeight == o.lfHeight &&
               lfWeight == o.lfWeight && lfItalic == o.lfItalic && lfUnderline == o.lfUnderline &&
               lfCharSet == o.lfCharSet;
    }

    friend bool operator==(const FontDescription& a, const FontDescription& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};
