#pragma once
// CWideText: a UTF-16 copy of a code page 932 text, for cutting it at the character positions an
// edit control reports. Counts are UTF-16 units; results come back in code page 932. Positions
// and counts are clipped to the text, so nothing outside it is read.
#include <string>

#include "CString.h"

class CWideText {
public:
    explicit CWideText(const CString& text);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    CString Left(int count) const;
    CString Mid(int start, int count) const;
    CString MidToEnd(int start) const;
    CString Right(int count) const;
    const std::u16string& GetText() const { return m_text; }

    // A zero-terminated UTF-16 text in code page 932 (a null pointer gives an empty text).
    static CString ToAnsi(const char16_t* text);

private:
    std::u16string m_text;
};
