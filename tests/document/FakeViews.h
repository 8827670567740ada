#pragma once
// Recording views for the document's tests: each records the hints and senders it receives and
// the calls the document makes through the view interface, and answers with what the test set.
#include <functional>
#include <string>
#include <vector>

#include "QueltDoc.h"
#include "QueltDocView.h"
#include "View.h"

class FakeView : public CView, public IQueltDocView {
public:
    explicit FakeView(int kind) : m_kind(kind) {}

    struct Update {
        CView* sender;
        LPARAM hint;
        int currentCard;  // the document's current card when the hint came
        int selectionMode;  // the list's multiple selection when the hint came
    };
    std::vector<Update> updates;
    std::vector<std::string> calls;
    int activeItem = -1;
    std::vector<UINT> selection;
    BOOL editing = FALSE;
    int selectionMode = 1;
    // What the card form's write-back does (store a pending edit, say).
    std::function<void()> onWriteBack;

    int GetDocViewKind() const override { return m_kind; }
    void WriteBackEdits() override {
        calls.push_back("WriteBackEdits");
        if (onWriteBack) onWriteBack();
    }
    void RebuildControls() override { calls.push_back("RebuildControls"); }
    void ShowCardValues() override { calls.push_back("ShowCardValues"); }
    void RemakeBackBrush() override { calls.push_back("RemakeBackBrush"); }
    int GetActiveItem() override {
        calls.push_back("GetActiveItem");
        return activeItem;
    }
    int GetSelectedCards(CUIntArray& cards) override {
        calls.push_back("GetSelectedCards");
        for (UINT c : selection) cards.Add(c);
        return static_cast<int>(selection.size());
    }
    BOOL IsEditingInPlace() override { return editing; }
    void EndInPlaceEdit() override {
        calls.push_back("EndInPlaceEdit");
        editing = FALSE;
    }
    void TakeFocus() override { calls.push_back("TakeFocus"); }
    void LayoutControls() override { calls.push_back("LayoutControls"); }
    void ShowItemNames() override { calls.push_back("ShowItemNames"); }
    void FocusItem(int item) override { calls.push_back("FocusItem " + std::to_string(item)); }
    // The rectangles the form answers for an item, by item.
    std::function<CRect(int)> labelRect, valueRect;
    CRect GetLabelRectInForm(int item) override { return labelRect ? labelRect(item) : CRect(); }
    CRect GetValueRectInForm(int item) override { return valueRect ? valueRect(item) : CRect(); }
    void AppendCardRow() override { calls.push_back("AppendCardRow"); }
    void MoveToCell(int column, int row) override {
        calls.push_back("MoveToCell " + std::to_string(column) + " " + std::to_string(row));
    }
    void ItemInserted(int n) override { calls.push_back("ItemInserted " + std::to_string(n)); }
    void ItemDeleted(int n, int next, int row) override {
        calls.push_back("ItemDeleted " + std::to_string(n) + " " + std::to_string(next) + " " +
                        std::to_string(row));
    }
    void ItemsExchanged(int a, int b, int moved, int row) override {
        calls.push_back("ItemsExchanged " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(moved) + " " + std::to_string(row));
    }
    // Commands sent to the view (the item list pane's ID_ITEM_LIST_CARD_APPENDED, say).
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override {
        if (code == 0 && !extra && !handlerInfo) calls.push_back("Command " + std::to_string(id));
        return CView::OnCmdMsg(id, code, extra, handlerInfo);
    }
    void ShowRowHeadings(int first, int last) override {
        calls.push_back("ShowRowHeadings " + std::to_string(first) + " " + std::to_string(last));
    }
    void ResetRowHeadingColors() override { calls.push_back("ResetRowHeadingColors"); }
    void MoveToColumn(int item) override { calls.push_back("MoveToColumn " + std::to_string(item)); }
    void SetSelectionMode(int multiple) override {
        selectionMode = multiple;
        calls.push_back("SetSelectionMode " + std::to_string(multiple));
    }
    void ShowFoundText(int item, int start, int end) override {
        calls.push_back("ShowFoundText " + std::to_string(item) + " " + std::to_string(start) + " " +
                        std::to_string(end));
    }

    void OnUpdate(CView* sender, LPARAM hint, CObject*) override {
        auto* doc = dynamic_cast<CQueltDoc*>(GetDocument());
        updates.push_back({sender, hint, doc ? doc->ActiveCardIndex() : -1, selectionMode});
    }
    void OnDraw(CDC*) override {}

private:
    int m_kind;
};

// A document whose active view the test chooses (no main window is needed).
class TestDoc : public CQueltDoc {
public:
    TestDoc() { m_bAutoDelete = FALSE; }
    CView* active = nullptr;
    CView* GetActiveView() const override { return active; }
    // Called before each undo snapshot is taken.
    std::function<void()> beforeSnapshot;
    void SaveUndo() override {
        if (beforeSnapshot) beforeSnapshot();
        CQueltDoc::SaveUndo();
    }
};

// A test document that counts its undo snapshots.
class CountingDoc : public TestDoc {
public:
    int snapshots = 0;
    void SaveUndo() override {
        ++snapshots;
        TestDoc::SaveUndo();
    }
};
