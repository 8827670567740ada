/*
 * Shows a CQueltImportArray as two lists and edits it in place through Assign, Unassign and
 * SwapAssignments. After each change the affected lists are rebuilt from the table, which alone
 * holds the state. The source list is subclassed so that rows can be coloured by whether
 * FindTargetOfSource finds a target for them.
 */
#include "FileInsDlg.h"

#include <algorithm>

#include "QueltImportArray.h"

IMPLEMENT_DYNAMIC(CFileInsDlg, CDialog)

BEGIN_MESSAGE_MAP(CFileInsDlg, CDialog)
ON_BN_CLICKED(CFileInsDlg::kAssign, OnAssign)
ON_BN_CLICKED(CFileInsDlg::kUnassign, OnUnassign)
ON_BN_CLICKED(CFileInsDlg::kUp, OnUp)
ON_BN_CLICKED(CFileInsDlg::kDown, OnDown)
END_MESSAGE_MAP()

CFileInsDlg::CFileInsDlg(CQueltImportArray& table, CWnd* pParent) : CDialog(259, pParent), m_table(table) {}

CListBox* CFileInsDlg::Assignments() const { return static_cast<CListBox*>(GetDlgItem(kAssignments)); }

BOOL CFileInsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Subclassing must come before the first FillSources, since m_sources only reaches the control
    // once subclassed.
    m_sources.SubclassDlgItem(kSources, this);
    CenterWindow();
    FillSources(0);
    FillAssignments(0);
    return TRUE;
}

void CFileInsDlg::FillSources(int select) {
    m_sources.ResetContent();
    const int count = m_table.GetSourceItemCount();
    for (int a = 0; a < count; ++a) {
        m_sources.AddString(m_table.GetSourceItemName(a));
        m_sources.SetRowColor(a, m_table.FindTargetOfSource(a) >= 0 ? kAssignedColor : 0);
    }
    if (count > 0) m_sources.SetCurSel(std::clamp(select, 0, count - 1));
}

void CFileInsDlg::FillAssignments(int select) {
    CListBox* list = Assignments();
    list->ResetContent();
    const int count = m_table.GetTargetItemCount();
    for (int i = 0; i < count; ++i) list->AddString(m_table.GetAssignmentText(i));
    if (count > 0) list->SetCurSel(std::clamp(select, 0, count - 1));
}

void CFileInsDlg::OnAssign() {
    const int source = m_sources.GetCurSel();
    const int target = Assignments()->GetCurSel();
    if (source < 0 || target < 0) return;
    m_table.Assign(target, source);
    // Both lists are refilled because the target's former source may lose its colour.
    FillSources(source);
    FillAssignments(target);
}

void CFileInsDlg::OnUnassign() {
    const int target = Assignments()->GetCurSel();
    if (target < 0) return;
    m_table.Unassign(target);
    // The source selection is kept; only its colours can change.
    FillSources(m_sources.GetCurSel());
    FillAssignments(target);
}

void CFileInsDlg::Move(int step) {
    const int target = Assignments()->GetCurSel();
    const int other = target + step;
    // Up on the first line or Down on the last does nothing.
    if (target < 0 || other < 0 || other >= m_table.GetTargetItemCount()) return;
    m_table.SwapAssignments(target, other);
    // Only the target list is refilled, because a swap leaves the set of assigned sources
    // unchanged. The selection follows the moved line.
    FillAssignments(other);
}

void CFileInsDlg::OnUp() { Move(-1); }
void CFileInsDlg::OnDown() { Move(1); }
