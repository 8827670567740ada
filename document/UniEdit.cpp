/*
 * Routes an edit's WM_PASTE through CUnicodeClipboard and puts the text in as an undoable
 * replacement of the selection.
 */
#include "UniEdit.h"

#include "UnicodeClipboard.h"

IMPLEMENT_DYNAMIC(CUniEdit, CEdit)

BEGIN_MESSAGE_MAP(CUniEdit, CEdit)
ON_MESSAGE(WM_PASTE, OnPaste)
END_MESSAGE_MAP()

LRESULT CUniEdit::OnPaste(WPARAM, LPARAM) {
    CUnicodeClipboard reader;
    const CString text = reader.GetText();
    if (text.IsEmpty() || !reader.ConfirmLoss()) return 0;
    ReplaceSel(text, TRUE);
    return 1;
}
