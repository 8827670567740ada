#pragma once
// Pieces of the settings records' archive forms that several records share.
#include "Archive.h"
#include "FontFace.h"
#include "Geometry.h"

// The reserve block of the condition and sort-key records: five ints written as 0 and five
// empty texts, read and discarded.
void WriteReserveBlock(CArchive& ar);
void ReadReserveBlock(CArchive& ar);

// A count stored as a 32-bit int ahead of elements of at least bytesPerElement bytes each: a
// negative count, or one that the bytes left cannot hold, is a damaged file.
int ReadIntCount(CArchive& ar, unsigned bytesPerElement);

void WriteRect(CArchive& ar, const RECT& r);
void ReadRect(CArchive& ar, RECT& r);

// A font: face name, height, weight (32-bit), italic, underline, character set (8-bit).
void WriteFontDescription(CArchive& ar, const FontDescription& font);
void ReadFontDescription(CArchive& ar, FontDescription& font);

inline LONG ReadLong(CArchive& ar) {
    LONG v;
    ar >> v;
    return v;
}
inline WORD ReadWord(CArchive& ar) {
    WORD v;
    ar >> v;
    return v;
}
inline double ReadDouble(CArchive& ar) {
    double v;
    ar >> v;
    return v;
}

// An int field of a settings record, stored as a 32-bit int.
inline void WriteIntField(CArchive& ar, int v) { ar << static_cast<LONG>(v); }
inline void ReadIntField(CArchive& ar, int& v) { v = ReadLong(ar); }
inline void ReadColorField(CArchive& ar, COLORREF& c) { c = static_cast<COLORREF>(ReadLong(ar)); }
