#pragma once
// The attribute list of the all-attributes dialog: it shows a tag's attributes in a list control
// and changes the attribute array in place. The array operations are separate from the list, so
// that the selections they leave can be checked without windows.
#include "Collections.h"
#include "HtmlAttribute.h"

class CListCtrlBox;

class CAttributeListController {
public:
    using Attributes = CArray<CHtmlAttribute>;
    CAttributeListController(CListCtrlBox& list, Attributes& attributes)
        : m_list(list), m_attributes(attributes) {}

    // Two columns, then the rows with the given row selected.
    void SetUp();
    void Fill(int nSelect);
    int GetSelected() const;

    // Each returns the row to select afterwards (-1: nothing changed).
    static int Append(Attributes& attributes, const CHtmlAttribute& attribute);
    static int Replace(Attributes& attributes, int index, const CHtmlAttribute& attribute);
    static int Remove(Attributes& attributes, int index);
    static int MoveUp(Attributes& attributes, int index);
    static int MoveDown(Attributes& attributes, int index);

private:
    CListCtrlBox& m_list;
    Attributes& m_attributes;
};
