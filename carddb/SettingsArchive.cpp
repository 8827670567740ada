/*
 * Writes and reads the archive pieces that several settings records share: the reserve block, a
 * checked element count, rectangles and fonts. Each Read takes the fields in the same order its
 * Write puts them, so a change to one needs the same change to the other.
 */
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
    // The product is taken in 64 bits so it cannot wrap around: 0x40000000 elements of 8 bytes ask
    // for 8 GiB and fail against a small file.
    if (static_cast<unsigned long long>(n) * bytesPerElement > ar.BytesLeft())
        ar.Fail(CArchiveException::endOfFile);
    return n;
}

void WriteRect(CArchive& ar, const RECT& r) { ar << r.left << r.top << r.right << r.bottom; }

void ReadRect(CArchive& ar, RECT& r) { ar >> r.left >> r.top >> r.right >> r.bottom; }

void WriteFontDescription(CArchive& ar, const FontDescription& font) {
    ar << font.faceName << font.height << font.weight << font.italic << font.underline
       << font.charSet;
}

void ReadFontDescription(CArchive& ar, FontDescription& font) {
    FontDescription read;
    ar >> read.faceName >> read.height >> read.weight >> read.italic >> read.underline >>
        read.charSet;
    read.faceName = LimitFaceName(read.faceName);
    font = read;
}
