/*
 * Copies one sheet's values to and from the dialog's fields and edits the shared sheet vector.
 * Load, Store and At index with at(), so an index outside the list throws std::out_of_range.
 */
#include "LabelSheetModel.h"

#include <utility>

LabelSheetFields CLabelSheetModel::Load(int index) const {
    const CPrintLabel& s = m_sheets.at(static_cast<std::size_t>(index));
    return {s.Row, s.Col, s.XStart, s.YStart, s.Cx, s.Cy, s.XSpace, s.YSpace};
}

void CLabelSheetModel::Store(const LabelSheetFields& f, int index) {
    CPrintLabel& s = At(index);
    s.Row = f.across;
    s.Col = f.down;
    s.XStart = f.xStart;
    s.YStart = f.yStart;
    s.Cx = f.cx;
    s.Cy = f.cy;
    s.XSpace = f.xSpace;
    s.YSpace = f.ySpace;
}

int CLabelSheetModel::Add(const CString& name) {
    CPrintLabel sheet;
    sheet.Name = name;
    m_sheets.push_back(sheet);
    return GetCount() - 1;
}

int CLabelSheetModel::Delete(int index) {
    m_sheets.erase(m_sheets.begin() + index);
    // Example: after the last of 3 sheets (index 2) is removed, index 2 no longer exists, so 1 is
    // selected; removing the only sheet gives -1.
    return index < GetCount() ? index : GetCount() - 1;
}

BOOL CLabelSheetModel::Move(int index, int delta) {
    const int other = index + delta;
    if (index < 0 || index >= GetCount() || other < 0 || other >= GetCount()) return FALSE;
    std::swap(At(index), At(other));
    return TRUE;
}
