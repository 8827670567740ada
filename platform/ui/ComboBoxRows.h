#pragma once
// CComboBoxRows: a combo box seen as a list of text rows with an edit field, so that code below
// the windows layer can fill it.
#include "TextList.h"

class CComboBox;

class CComboBoxRows : public CTextList {
public:
    explicit CComboBoxRows(CComboBox& combo) : m_combo(combo) {}

    void ResetContent() override;
    int AddString(LPCTSTR text) override;
    int GetCount() const override;
    CString GetText(int row) const override;
    void SetEditText(LPCTSTR text) override;

private:
    CComboBox& m_combo;
};
