#include "DataChange.h"

#include "QueltDoc.h"

CDataChange::CDataChange(CQueltDoc& doc, Order order) : m_doc(doc), m_active(doc.GetActiveView()) {
    if (order == kSnapshotFirst) Snapshot();
    m_doc.WriteBackCardForm();
}

CDataChange::~CDataChange() {
    // The view may have gone meanwhile (a command that closed a frame): only a view still of
    // the document gets the focus.
    for (POSITION pos = m_doc.GetFirstViewPosition(); pos;) {
        if (m_doc.GetNextView(pos) == m_active) {
            CQueltDoc::FocusView(m_active);
            break;
        }
    }
}

void CDataChange::Snapshot() {
    if (m_snapshot) return;
    m_doc.SaveUndo();
    m_snapshot = true;
}

void CDataChange::Commit(LPARAM hint, CView* sender) {
    m_doc.SetModifiedFlag(TRUE);
    m_doc.UpdateAllViews(sender, hint);
}
