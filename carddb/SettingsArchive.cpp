#include "SettingsArchive.h"

void WriteReserveBlock(CArchive& ar) {
    for (int i = 0; i < 5; ++i) ar << static_cast<LONG>(0);
    for (int i = 0; i < 5; ++i) ar << CString();
}

void ReadReserveBlock(CArchive& ar) {
    for (int i = 0; i < 5; ++i) ReadLong(ar);
    CString ignored;
    for (int i = 0; i < 5; ++i) ar >> ignored;
}

int ReadIntCount(CArchive& ar, unsigned bytesPerElement) {
    const LONG n = ReadLong(ar);
    if (n < 0) ar.Fail(CArchiveException::badIndex);
    if (static_cast<unsigned long long>(n) * bytesPerElement > ar.BytesLeft())
        ar.Fail(CArchiveException::endOfFile);
    return n;
}

void WriteRect(CArchive& ar, const RECT& r) {
    ar << r.left << r.top << r.right << r.bottom;
}

void ReadRect(CArchive& ar, RECT& r) { ar >> r.left >> r.top >> r.right >> r.bottom; }

void WriteFontDescription(CArchive& ar, const FontDescription& font) {
    ar << font.GetFaceName() << font.lfHeight << font.lfWeight << font.lfItalic << font.lfUnderline
       << font.lfCharSet;
}

void ReadFontDescription(CArchive& ar, FontDescription& font) {
    FontDescription read;
    CString face;
    ar >> face;
    read.SetFaceName(face);
    ar >> read.lfHeight >> read.lfWeight >> read.lfItalic >> read.lfUnderline >> read.lfCharSet;
    font = read;
}
