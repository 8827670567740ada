#pragma once
// CDataChange: the order every modifying command follows. Made at the start of the command, it
// notes the active view and has every card form of the document write back its pending edit
// (the command may come from any window on the document). Snapshot() takes the
// undo copy; call it right before the first real change, once the command knows it will change
// something (a command that changes nothing takes none); a command may ask for it to be taken
// before the write-back instead. Commit() marks the document modified and sends the hint to
// every view. The noted view gets the focus back when the object goes.
//
//     CDataChange change(doc);
//     if (nothing to do) return;
//     change.Snapshot();
//     ... change the card data ...
//     change.Commit(kHintCardsChanged);
#include <memory>

#include "WinTypes.h"

class CQueltData;
class CQueltDoc;
class CView;

class CDataChange {
public:
    // Commands whose undo also takes back the pending edit (moving a card up or down) take the
    // snapshot before the write-back.
    enum Order { kWriteBackFirst, kSnapshotFirst };
    explicit CDataChange(CQueltDoc& doc, Order order = kWriteBackFirst);
    ~CDataChange();
    CDataChange(const CDataChange&) = delete;
    CDataChange& operator=(const CDataChange&) = delete;

    // The undo snapshot; only the first call takes one.
    void Snapshot();
    // The same for a command that learns only afterwards whether it changed anything: the undo
    // copy it replaces is kept aside until the object goes, and Retract() puts it back, armed as
    // it was, as if no snapshot had been taken.
    void SnapshotRetractable();
    void Retract();
    // Modified flag set, current card clamped, hint sent to every view but the sender.
    void Commit(LPARAM hint, CView* sender = nullptr);

    CView* ActiveView() const { return m_active; }
    // The command has put the focus where it belongs: the noted view does not take it back.
    void KeepFocus() { m_active = nullptr; }
    bool HasSnapshot() const { return m_snapshot; }

private:
    CQueltDoc& m_doc;
    CView* m_active;
    bool m_snapshot = false;
    std::unique_ptr<CQueltData> m_previous;  // the undo copy before the snapshot
    int m_previousArmed = 0;
};
