#include "DataChange.h"

#include <utility>

#include "QueltDoc.h"

CDataChange::CDataChange(CQueltDoc& doc, Order order) : m_doc(doc), m_active(doc.GetActiveView()) {
    if (order == kSnapshotFirst) Snapshot();
    m_doc.WriteBackCardForms();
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

namespace {
// Exchanges two undo copies whole: the card data and what the snapshot copies beside it.
void ExchangeUndoCopies(CQueltData& a, CQueltData& b) {
    a.Exchange(b);
    std::swap(a.m_sortKeys, b.m_sortKeys);
    std::swap(a.m_selectSet, b.m_selectSet);
}
}  // namespace

void CDataChange::SnapshotRetractable() {
    if (m_snapshot) return;
    m_previous = std::make_unique<CQueltData>();
    ExchangeUndoCopies(*m_previous, m_doc.m_undo);
    m_previousArmed = m_doc.m_nUndoArmed;
    Snapshot();
}

void CDataChange::Retract() {
    if (!m_snapshot || !m_previous) return;
    ExchangeUndoCopies(*m_previous, m_doc.m_undo);
    m_doc.m_nUndoArmed = m_previousArmed;
    m_previous.reset();
    m_snapshot = false;
}

void CDataChange::Commit(LPARAM hint, CView* sender) {
    m_doc.SetModifiedFlag(TRUE);
    m_doc.UpdateAllViews(sender, hint);
}
