#pragma once
// CListBoxRows: a list box seen as a list of text rows, so that code below the windows layer can
// fill it.
#include "TextList.h"

class CListBox;

class CListBoxRows : public CTextList {
public:
    explicit CListBoxRows(CListBox& list) : m_list(list) {}

    void ResetContent() override;
    int AddString(LPCTSTR text) override;
    int GetCount() const override;
    CString GetText(int row) const override;
    // A list box has no edit field.
    void SetEditText(LPCTSTR) override {}

private:
    CListBox& m_list;
};
