/*
 * Backs the import assignment table with one entry per target item, -1 meaning no source. Every
 * accessor checks its index first, so an index outside the tables gives an empty name or -1 and
 * never reaches the arrays.
 */
#include "QueltImportArray.h"

#include <utility>

#include "Codec932.h"

// Each entry starts at -1, so a new table assigns nothing.
CQueltImportArray::CQueltImportArray(const CStringArray& targetNames, const CStringArray& sourceNames)
    : m_assigned(static_cast<std::size_t>(targetNames.GetSize()), -1) {
    m_targets.Copy(targetNames);
    m_sources.Copy(sourceNames);
}

CString CQueltImportArray::GetSourceItemName(int a) const {
    return a >= 0 && a < GetSourceItemCount() ? m_sources[a] : CString();
}

CString CQueltImportArray::GetTargetItemName(int i) const { return IsTarget(i) ? m_targets[i] : CString(); }

int CQueltImportArray::GetAssignment(int i) const { return IsTarget(i) ? m_assigned[static_cast<std::size_t>(i)] : -1; }

// A negative a matches nothing, so unassigned entries are never reported as its target.
int CQueltImportArray::FindTargetOfSource(int a) const {
    for (int i = 0; i < GetTargetItemCount(); ++i)
        if (a >= 0 && m_assigned[static_cast<std::size_t>(i)] == a) return i;
    return -1;
}

CString CQueltImportArray::GetAssignmentText(int i) const {
    const int a = GetAssignment(i);
    return GetTargetItemName(i) + SJ(" ← ") + (a >= 0 ? GetSourceItemName(a) : SJ("(なし)"));
}

void CQueltImportArray::Assign(int i, int a) {
    if (IsTarget(i) && a >= 0 && a < GetSourceItemCount()) m_assigned[static_cast<std::size_t>(i)] = a;
}

void CQueltImportArray::Unassign(int i) {
    if (IsTarget(i)) m_assigned[static_cast<std::size_t>(i)] = -1;
}

// A target without a source swapped with an assigned one takes that source and leaves the other
// target unassigned.
void CQueltImportArray::SwapAssignments(int i, int j) {
    if (IsTarget(i) && IsTarget(j)) std::swap(m_assigned[static_cast<std::size_t>(i)], m_assigned[static_cast<std::size_t>(j)]);
}
