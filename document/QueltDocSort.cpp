// CQueltDoc: sorting by one item, by several keys and by a saved sort set. The new order is what
// the file saves, so a sort that moved cards marks the document modified; one that left them
// where they were takes no undo snapshot and changes nothing.
#include "CmdUI.h"
#include "Codec932.h"
#include "DataChange.h"
#include "MsortDlg.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "SelectOpenDlg.h"
#include "SortDlg.h"
#include "WinApp.h"

namespace {
// After a sort: the first card current and the views told; the document modified when cards
// moved, else the snapshot given back.
void FinishSort(CQueltDoc& doc, CDataChange& change) {
    doc.m_nCurrentCard = 0;
    if (doc.m_data.SortMovedCards()) {
        doc.SetModifiedFlag(TRUE);
    } else {
        change.Retract();
    }
    doc.UpdateAllViews(nullptr, kHintCardsChanged);
}
}  // namespace

void CQueltDoc::OnSort() {
    CDataChange change(*this);
    const int item = GetCurrentItem();
    CSortDlg dlg(AfxGetMainWnd());
    dlg.m_pHeader = &m_data.m_header;
    dlg.m_nItem = item < 0 ? 0 : item;
    dlg.m_nCompare = m_data.m_foldFlags;
    if (dlg.DoModal() != IDOK) return;
    change.SnapshotRetractable();
    m_data.m_foldFlags = dlg.m_nCompare;
    m_data.SortByItem(dlg.m_nItem, dlg.m_nMode);
    FinishSort(*this, change);
}

BOOL CQueltDoc::SortByHeading(int item, int mode) {
    CDataChange change(*this);
    change.KeepFocus();  // the list double-clicked keeps it
    change.SnapshotRetractable();
    m_data.SortByItem(item, mode);
    if (!m_data.SortMovedCards()) {
        change.Retract();
        return FALSE;
    }
    SetModifiedFlag(TRUE);
    return TRUE;
}

void CQueltDoc::OnMultiSort() {
    CDataChange change(*this);
    CMsortDlg dlg(AfxGetMainWnd());
    dlg.m_pHeader = &m_data.m_header;
    dlg.m_nCompare = m_data.m_foldFlags;
    dlg.m_saveSet = [this](const CString& name, const CQueltSortArray& keys) { SaveSortSet(name, keys); };
    if (dlg.DoModal() != IDOK || dlg.m_keys.IsEmpty()) return;
    change.SnapshotRetractable();
    m_data.m_foldFlags = dlg.m_nCompare;
    if (!m_data.SetSortKeys(dlg.m_keys)) {
        change.Retract();
        return;
    }
    FinishSort(*this, change);
}

void CQueltDoc::SaveSortSet(const CString& name, const CQueltSortArray& keys) {
    auto* set = new CQueltSortSet;
    set->SetKeys(keys);
    set->Name = name;
    m_data.m_property.m_sortSet.Add(set);
    m_data.m_property.m_property = 1;
    SetModifiedFlag(TRUE);
}

int CQueltDoc::ChooseSavedSet(CSelectOpenDlg& dlg) {
    const INT_PTR result = dlg.DoModal();
    if (dlg.m_bChanged) {
        // The settings file keeps the lists: changed, they are the file's to save.
        m_data.m_property.m_property = 1;
        SetModifiedFlag(TRUE);
    }
    return result == IDOK ? dlg.m_nSelected : -1;
}

void CQueltDoc::OnRunSavedSort() {
    // No snapshot: undo afterwards gives back the one before.
    CDataChange change(*this);
    change.KeepFocus();
    OwningArray<CQueltSortSet>& sets = m_data.m_property.m_sortSet;
    CSelectOpenDlg dlg(sets, AfxGetMainWnd());
    dlg.m_strCaption = SJ("保存した整列");
    const int chosen = ChooseSavedSet(dlg);
    if (chosen < 0) return;
    if (!m_data.SetSortKeys(sets[chosen]->Sort)) return;
    FinishSort(*this, change);
}

void CQueltDoc::OnUpdateRunSavedSort(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_data.m_property.m_sortSet.IsEmpty()); }
