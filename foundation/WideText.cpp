/*
 * Keeps a UTF-16 copy of the text so that cuts fall on edit-control positions, converting each
 * piece back to code page 932.
 */
#include "WideText.h"

#include <algorithm>
#include <string_view>

#include "Codec932.h"

namespace {

CString FromWide(std::u16string_view units) {
    const std::string bytes = cp932::FromUtf16(units);
    return CString(std::string_view(bytes));
}

}  // namespace

CWideText::CWideText(const CString& text) : m_text(cp932::ToUtf16(text.View())) {}

CString CWideText::Mid(int start, int count) const {
    const int length = GetLength();
    // Clipping keeps the cut inside the text: with length 10, Mid(8, 5) gives start 8 and count 2.
    start = std::clamp(start, 0, length);
    count = std::clamp(count, 0, length - start);
    return FromWide(std::u16string_view(m_text).substr(static_cast<std::size_t>(start),
                                                       static_cast<std::size_t>(count)));
}

CString CWideText::Left(int count) const { return Mid(0, count); }

// A count of the whole length is clipped to what remains after start.
CString CWideText::MidToEnd(int start) const { return Mid(start, GetLength()); }

// Right(20) on a 10-unit text becomes Mid(0, 10).
CString CWideText::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CWideText::ToAnsi(const char16_t* text) {
    return text ? FromWide(std::u16string_view(text)) : CString();
}
