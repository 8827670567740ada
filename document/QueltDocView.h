#pragma once
// What the document asks of its views. The card form view, the list view and the item list
// pane derive from CView and from this interface; the document finds them by kind in its view
// list and reaches them only through here.
#include "Collections.h"
#include "Geometry.h"
#include "WinTypes.h"

class IQueltDocView {
public:
    enum Kind { kCardForm = 1, kList = 2, kItemList = 3 };
    virtual ~IQueltDocView() = default;

    virtual int GetDocViewKind() const = 0;

    // Card form: stores the value being edited into the current card. The first stored value
    // takes the undo snapshot and marks the document modified; anything stored sets both
    // written-back flags. Other views: nothing.
    virtual void WriteBackEdits() {}
    // Card form: recreates the label and value controls for the current items.
    virtual void RebuildControls() {}
    // Card form: fills the value controls from the current card.
    virtual void ShowCardValues() {}
    // Card form: shows the current card after another view edited it. A value that already
    // shows it is left alone, its caret, selection and undo kept.
    virtual void ShowEditedValues() { ShowCardValues(); }
    // Card form: remakes the background brush from the file's background colour and repaints.
    virtual void RemakeBackBrush() {}
    // List: the row of a display index shows its card's values again.
    virtual void ShowCardRow(int row) {}
    // The answer to command ID_REPORT_ACTIVE_ITEM: the view's current item (card form: the focused item; list:
    // the current column; item list pane: its chosen item), -1 when it has none.
    virtual int GetActiveItem() { return -1; }
    // The display indices of the selected cards, appended to the array; their number. List:
    // the distinct rows holding selected cells; item list pane: its selected rows, else its
    // caret row.
    virtual int GetSelectedCards(CUIntArray& cards) { return 0; }
    // List: whether an in-place edit is open, and ending it as Enter would (without moving).
    virtual BOOL IsEditingInPlace() { return FALSE; }
    virtual void EndInPlaceEdit() {}
    // Gives the view the keyboard focus (a command gives it back to the view it came from).
    virtual void TakeFocus() {}

    // ---- Card form ----
    // Places every control again (after item names changed).
    virtual void LayoutControls() {}
    // Every label shows its item's name.
    virtual void ShowItemNames() {}
    // The value control of the item takes the focus.
    virtual void FocusItem(int item) {}
    // The item whose value has the focus, with its caret and selection (-1: none), and the
    // value control of an item taking the focus with them (a value moved to another place).
    virtual int GetFocusedCaret(int& start, int& end) { return -1; }
    virtual void FocusItemAtCaret(int item, int start, int end) { FocusItem(item); }
    // Where the item's label and value control stand now, in form coordinates (empty when the
    // item has no control).
    virtual CRect GetLabelRectInForm(int item) { return CRect(); }
    virtual CRect GetValueRectInForm(int item) { return CRect(); }

    // ---- List: the grid follows an item or card command itself when it sent the hint ----
    // A row for the last displayed card, filled and painted.
    virtual void AppendCardRow() {}
    // The cell becomes current with the selection dropped.
    virtual void MoveToCell(int column, int row) {}
    // A column for the item inserted at n; the headings are shown again.
    virtual void ItemInserted(int n) {}
    // The column of the deleted item n goes; the headings are shown again and (next, row)
    // becomes current (none for a negative next).
    virtual void ItemDeleted(int n, int next, int row) {}
    // Items a and b (adjacent) exchanged places: their columns too; (moved, row) becomes current
    // and the whole column of moved is selected.
    virtual void ItemsExchanged(int a, int b, int moved, int row) {}

    // ---- Marks and filters ----
    // List: the row headings of the display indices first to last show their cards' numbers and
    // marks again, rewritten in one pass and repainted once.
    virtual void ShowRowHeadings(int first, int last) {}
    // List: every row heading takes the heading colour again.
    virtual void ResetRowHeadingColors() {}

    // ---- Searching ----
    // List: makes the item's column current in the current row.
    virtual void MoveToColumn(int item) {}
    // List: multiple selection off (0) or on (any other value).
    virtual void SetSelectionMode(int multiple) {}
    // Card form: a search found the item on the current card: its value control takes the focus
    // with the byte range [start, end) of its value selected (start -1: no range), and the form
    // becomes the active view of its frame.
    virtual void ShowFoundText(int item, int start, int end) {}
};
