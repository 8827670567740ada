#pragma once
// A list of text rows that code below the windows layer can fill: a list box or a combo box of
// the windows layer, or a fake in tests. The combo box's edit text can be set through it too.
#include "CString.h"
#include "WinTypes.h"

class CTextList {
public:
    virtual ~CTextList() = default;

    // Removes every row.
    virtual void ResetContent() = 0;
    // Adds a row and returns its index (a sorting list may place it anywhere).
    virtual int AddString(LPCTSTR text) = 0;
    virtual int GetCount() const = 0;
    // The text of a row; an empty text for an index out of range.
    virtual CString GetText(int row) const = 0;
    // Sets the text of the edit field (a combo box); a plain list ignores it.
    virtual void SetEditText(LPCTSTR text) = 0;
};
