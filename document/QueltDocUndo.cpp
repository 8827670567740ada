// CQueltDoc: one level of undo. The undo copy holds the whole card data as it was before the
// last change; undo exchanges the two, so a second undo gives the change back.
#include <utility>

#include "QueltDoc.h"

namespace {
// Whether two card data hold the same items at the same places, by name.
bool SameItems(const CQueltData& a, const CQueltData& b) {
    const int items = a.GetItemCount();
    if (items != b.GetItemCount()) return false;
    for (int i = 0; i < items; ++i)
        if (a.m_header.ValueView(i) != b.m_header.ValueView(i)) return false;
    return true;
}
}  // namespace

void CQueltDoc::SaveUndo() {
    // The cards are shared with the copy until one side changes one: a snapshot costs no card.
    m_undo.CopyFrom(m_data);
    m_undo.m_sortKeys = m_data.m_sortKeys;
    m_undo.m_selectSet = m_data.m_selectSet;
    m_undo.m_findType = m_data.m_findType;
    m_undo.m_findMark = m_data.m_findMark;
    m_undo.m_findText = m_data.m_findText;
    m_nUndoArmed = 1;
}

void CQueltDoc::Undo() {
    if (m_nUndoArmed != 1) return;
    // Exchanged by swapping; the lock, the read-only and shared-file state and the path stay.
    m_data.Exchange(m_undo);
    std::swap(m_data.m_sortKeys, m_undo.m_sortKeys);
    std::swap(m_data.m_selectSet, m_undo.m_selectSet);
    // The list width table is kept by item place: other items, measured again.
    if (!SameItems(m_data, m_undo)) ComputeColumnWidths();
    ClampCurrentCard();
    ShowFilterTitle();
    SetModifiedFlag(TRUE);
}
