#pragma once
// CUnicodeClipboard: reads the clipboard's text for a paste. Fourteen punctuation characters of
// Unicode text have no place in code page 932 (or stand for another character there); when the
// clipboard's Unicode text holds any of them, they are replaced by look-alikes that code page
// 932 has and the Unicode text itself is converted. Otherwise the plain text is taken.
#include <string>

#include "CString.h"

class CEdit;

class CUnicodeClipboard {
public:
    CUnicodeClipboard() = default;
    ~CUnicodeClipboard() = default;

    // 1 when the clipboard holds Unicode text in which at least one character was replaced
    // (the text then holds the converted copy); 0 otherwise. Characters that code page 932
    // lacks even then become '?' and are counted in m_lost (the text then holds the converted
    // copy too). The clipboard is left unchanged.
    int ReadUnicodeText();
    // The converted Unicode text when ReadUnicodeText gives 1 or lost characters, else the plain
    // text (empty when the clipboard holds none).
    CString GetText();
    // Pastes into an edit: the converted text replaces the selection (undoable) when look-alikes
    // were put in or characters lost (with one beep); otherwise the edit pastes in its own way.
    // Returns 1.
    int PasteToEdit(CEdit* edit);
    // Replaces the table's characters in a UTF-16 text; the number replaced.
    static int ReplaceLookAlikes(std::u16string& text);

    CString m_text;
    int m_replaced = 0;
    int m_lost = 0;  // characters of the last read that became '?'

};
