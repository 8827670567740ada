#pragma once
// CQueltImportArray: which item of a file being read in (a source item) goes into which item of
// the open file (a target item). One entry per target item: the source item's index, or -1 for
// none. It also gives both files' item names and the line that shows one assignment.
#include <vector>

#include "CString.h"
#include "Collections.h"

class CQueltImportArray {
public:
    // Every target item starts with no source item.
    CQueltImportArray(const CStringArray& targetNames, const CStringArray& sourceNames);

    int GetSourceItemCount() const { return m_sources.GetSize(); }
    CString GetSourceItemName(int a) const;
    int GetTargetItemCount() const { return m_targets.GetSize(); }
    CString GetTargetItemName(int i) const;
    // The source item assigned to target i, -1 for none (and for an i that is no target).
    int GetAssignment(int i) const;
    // The first target item to which source item a is assigned, -1 if none.
    int FindTargetOfSource(int a) const;
    // The list line of target i: its name, an arrow, and the source name or "(なし)".
    CString GetAssignmentText(int i) const;
    // Target i gets source a (indices outside the tables change nothing).
    void Assign(int i, int a);
    void Unassign(int i);
    // Targets i and j exchange their source items.
    void SwapAssignments(int i, int j);

private:
    bool IsTarget(int i) const { return i >= 0 && i < GetTargetItemCount(); }

    CStringArray m_targets;
    CStringArray m_sources;
    std::vector<int> m_assigned;
};
