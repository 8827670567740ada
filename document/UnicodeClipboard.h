#pragma once
// CUnicodeClipboard: reads the clipboard's text for a paste. Fourteen punctuation characters of
// Unicode text have no place in code page 932 (or stand for another character there); when the
// clipboard's Unicode text holds any of them, they are replaced by look-alikes that code page
// 932 has and the Unicode text itself is converted. Otherwise the plain text is taken. Other
// characters that code page 932 cannot hold become '?'; they are counted, and a paste asks
// before it stores them.
#include <string>

#include "CString.h"

class CUnicodeClipboard {
public:
    CUnicodeClipboard() = default;
    ~CUnicodeClipboard() = default;

    // 1 when the clipboard holds Unicode text in which at least one character was replaced
    // (the text then holds the converted copy); 0 otherwise. The clipboard is left unchanged.
    int ReadUnicodeText();
    // The converted Unicode text when ReadUnicodeText gives 1, else the plain text (empty when
    // the clipboard holds none).
    CString GetText();
    // The plain text alone; FALSE when the clipboard cannot be opened or holds no text.
    BOOL ReadPlainText(CString& text);
    // TRUE when the text last read lost no character, or the user agrees to paste it with '?'
    // in their place; FALSE (Cancel) means nothing may be stored.
    BOOL ConfirmLoss() const;
    // Replaces the table's characters in a UTF-16 text; the number replaced.
    static int ReplaceLookAlikes(std::u16string& text);

    CString m_text;
    int m_replaced = 0;
    // Characters of the text last read that code page 932 could not hold.
    int m_unmapped = 0;
};
