#pragma once
// CUnicodeClipboard: reads the clipboard's text for a paste. Fourteen punctuation characters of
// Unicode text have no place in code page 932 (or stand for another character there); when the
// clipboard's Unicode text holds any of them, they are replaced by look-alikes that code page
// 932 has and the Unicode text itself is converted. Otherwise the plain text is taken. Other
// characters that code page 932 cannot hold become '?'; they are counted and named, and a paste
// asks before it stores them.
#include <string>

#include "CString.h"
#include "CodePageFit.h"

class CEdit;

class CUnicodeClipboard {
public:
    CUnicodeClipboard() = default;
    ~CUnicodeClipboard() = default;

    // 1 when the clipboard holds Unicode text in which at least one character was replaced
    // (the text then holds the converted copy); 0 otherwise. Characters that code page 932
    // lacks even then become '?' and are counted in m_unmapped (the text then holds the converted
    // copy too). The clipboard is left unchanged.
    int ReadUnicodeText();
    // The converted Unicode text when ReadUnicodeText gives 1 or lost characters, else the plain
    // text (empty when the clipboard holds none).
    CString GetText();
    // The plain text alone; FALSE when the clipboard cannot be opened or holds no text.
    BOOL ReadPlainText(CString& text);
    // TRUE when the text last read lost no character, or the user, told which characters they
    // are, agrees to paste it with '?' in their place; FALSE (Cancel) means nothing may be stored.
    BOOL ConfirmLoss() const;
    // Pastes into an edit: the converted text replaces the selection (undoable) when look-alikes
    // were put in, or when characters were lost and the user agrees; otherwise the edit pastes
    // in its own way. Returns 1.
    int PasteToEdit(CEdit* edit);

    CString m_text;
    int m_replaced = 0;
    // Characters of the text last read that code page 932 could not hold (they became '?').
    int m_unmapped = 0;
    // The first few of them, for the question.
    cp932::Unstorable m_lost;
};
