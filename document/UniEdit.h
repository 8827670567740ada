#pragma once
// CUniEdit: an edit whose paste reads the clipboard through CUnicodeClipboard, so that
// punctuation that code page 932 lacks arrives as its look-alike. Characters lost even then
// become '?' when the user agrees; an empty clipboard pastes nothing.
#include "Edit.h"

class CUniEdit : public CEdit {
    DECLARE_DYNAMIC(CUniEdit)
public:
    CUniEdit() = default;
    // WM_PASTE: 1 when text went in, 0 when there was none or the user cancelled.
    LRESULT OnPaste(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};
