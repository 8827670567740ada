#pragma once
// What the print job needs of the view that prints: its document and window, and what differs
// between the list view and the card form view. Tests give the job a fake.
#include "Collections.h"

class CFont;
class CQueltDoc;
class CView;
class IQueltDocView;

class IPrintJobView {
public:
    virtual ~IPrintJobView() = default;

    virtual CQueltDoc* GetPrintDocument() = 0;
    // The view whose print dialog is shown.
    virtual CView* GetPrintView() = 0;
    // The list view (TRUE) or the card form view.
    virtual BOOL IsListPrintView() const = 0;
    // Card form view: an edit in progress goes back into the card first.
    virtual void WriteBackForPrint() {}
    // List view: the grid's column width of an item in pixels and the grid's font.
    virtual int GetGridColumnWidth(int /*item*/) { return 0; }
    virtual CFont* GetGridFont() { return nullptr; }
    // The cards printed in card form: the list view's selected rows, the item list pane's
    // selection for the card form view (the current card when that is empty).
    virtual int GetSelectedPrintRows(CUIntArray& /*rows*/) { return 0; }
    // The document's card form, where card layouts read the controls' places; with create set
    // one is opened when the document has none. Null when there is none.
    virtual IQueltDocView* GetPrintCardForm(BOOL create);
    // List view: its frame becomes the active one again after printing.
    virtual void ReactivatePrintFrame() {}
};
