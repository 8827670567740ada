/*
 * Fills the two-column list from the bound attribute array and edits arrays through static
 * operations. Each operation returns the row to select next, or -1 when its index is out of range.
 * The operations take any array, so they work without the list. Passing an operation's returned
 * row to Fill then redraws the list from the array.
 */
#include "AttributeListController.h"

#include "Codec932.h"
#include "ListCtrlBox.h"

void CAttributeListController::SetUp() {
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, SJ("要素名"), LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, SJ("内容"), LVCFMT_LEFT, 100);
}

void CAttributeListController::Fill(int nSelect) {
    m_list.DeleteAllRows();
    for (int i = 0; i < m_attributes.GetSize(); ++i) {
        m_list.AddRowText(0, m_attributes[i].GetName());
        m_list.AddRowText(1, m_attributes[i].GetValue());
    }
    // A -1 or out-of-range row leaves the list with nothing selected.
    if (nSelect >= 0 && nSelect < m_attributes.GetSize()) m_list.SelectItem(nSelect);
}

int CAttributeListController::GetSelected() const {
    const int row = m_list.GetSelectedIndex();
    // A list row beyond the array, such as one from a list not yet refilled, counts as no
    // selection.
    return row >= 0 && row < m_attributes.GetSize() ? row : -1;
}

int CAttributeListController::Append(Attributes& attributes, const CHtmlAttribute& attribute) {
    attributes.Add(attribute);
    return attributes.GetSize() - 1;
}

int CAttributeListController::Replace(Attributes& attributes, int index,
                                      const CHtmlAttribute& attribute) {
    if (index < 0 || index >= attributes.GetSize()) return -1;
    attributes.SetAt(index, attribute);
    return index;
}

int CAttributeListController::Remove(Attributes& attributes, int index) {
    if (index < 0 || index >= attributes.GetSize()) return -1;
    attributes.RemoveAt(index);
    // The same index is kept, or the new last one when the last was removed. Example: size 3,
    // remove index 2, size 2, returns 1. Removing the only row returns -1.
    return index < attributes.GetSize() ? index : attributes.GetSize() - 1;
}

int CAttributeListController::MoveUp(Attributes& attributes, int index) {
    // Index 0 has nothing above it and is refused.
    if (index <= 0 || index >= attributes.GetSize()) return -1;
    // Copied first because the next SetAt overwrites this slot before the swap is done.
    const CHtmlAttribute moved = attributes[index];
    attributes.SetAt(index, attributes[index - 1]);
    attributes.SetAt(index - 1, moved);
    return index - 1;
}

int CAttributeListController::MoveDown(Attributes& attributes, int index) {
    // The last index has nothing below it. On an empty array GetSize() - 1 is -1, so every index
    // is refused.
    if (index < 0 || index >= attributes.GetSize() - 1) return -1;
    const CHtmlAttribute moved = attributes[index];
    attributes.SetAt(index, attributes[index + 1]);
    attributes.SetAt(index + 1, moved);
    return index + 1;
}
