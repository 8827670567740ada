#include "UniEdit.h"

#include "UnicodeClipboard.h"

IMPLEMENT_DYNAMIC(CUniEdit, CEdit)

BEGIN_MESSAGE_MAP(CUniEdit, CEdit)
ON_MESSAGE(WM_PASTE, OnPaste)
END_MESSAGE_MAP()

LRESULT CUniEdit::OnPaste(WPARAM, LPARAM) {
    CUnicodeClipboard reader;
    const CString text = reader.GetText();
    if (reader.m_unmapped > 0) MessageBeep(MB_OK);
    if (text.IsEmpty()) return 0;
    ReplaceSel(text, TRUE);
    return 1;
}
