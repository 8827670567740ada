#pragma once
// CQueltGridView: the list view of a document. One grid (MyCug) covers the view, one row per
// displayed card and one column per item; the view owns the grid, the list font and the list
// settings, answers the document's update hints, refreshes single rows for the card form and
// carries the list's commands.
//
// Sources: QueltGridView.cpp (creation, updates, sizes, fonts, frozen columns),
// QueltGridViewCommands.cpp (the command table), QueltGridViewRange.cpp (range copy, cut,
// clear, paste and the deletion of selected cards).
#include <vector>

#include "Collections.h"
#include "Font.h"
#include "MyCug.h"
#include "PrintJob.h"
#include "PrintJobView.h"
#include "Quelt.h"
#include "QueltDocView.h"
#include "View.h"

class CQueltDoc;
class CQueltData;
class CCmdUI;

class CQueltGridView : public CView, public IQueltDocView, public IPrintJobView {
    DECLARE_DYNCREATE(CQueltGridView)
public:
    CQueltGridView();
    ~CQueltGridView() override;

    CQueltDoc* GetDocument() const;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
    // A command of the list or its document, while the editor is open, first stores the edit.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

    // What the document asks of the list.
    int GetDocViewKind() const override { return kList; }
    // The current column.
    int GetActiveItem() override { return m_grid.CurrentColumn(); }
    // The distinct rows of the selected cells.
    int GetSelectedCards(CUIntArray& cards) override;
    BOOL IsEditingInPlace() override { return m_grid.IsEditing(); }
    void EndInPlaceEdit() override { m_grid.FinishEdit(); }
    void TakeFocus() override;
    // The grid following the document's card and item commands.
    void AppendCardRow() override { m_grid.AppendCardRow(1); }
    void MoveToCell(int column, int row) override;
    void ItemInserted(int n) override;
    void ItemDeleted(int n, int next, int row) override;
    void ItemsExchanged(int a, int b, int moved, int row) override;
    void MoveToColumn(int item) override { m_grid.MoveToColumn(item); }
    void SetSelectionMode(int multiple) override { m_grid.SetSelectionMode(multiple); }
    // The mark commands and the complement: the row headings shown again, repainted once.
    void ShowRowHeadings(int first, int last) override;
    void ResetRowHeadingColors() override;

    // After the card form wrote back a value: the row of the card shows the card again.
    void ListUpdate(int row);
    // The row's cells show the displayed values of its card, repainted.
    void ShowCardRow(int row) override;
    // The distinct rows of the selected cells, top to bottom, below the displayed card count.
    int GetSelectedRows(CUIntArray& rows);
    // Column widths: fitted by ListAutoWidth and its cell limit (else at least as wide as the
    // headings), stored widths winning.
    void SetColWidth();
    // The grid filled from the card data again (hint and F5); when the items are no longer those
    // the columns were made for, the columns are laid out as on opening.
    void RefillGrid();
    // The uniform row height: the font's height + 2, or the file's stored height when larger.
    void SetRowHeight();

    // Range texts: form 0 for the "Csv" format, form 1 for plain text.
    void BuildRangeText(CString& text, int form);
    // The selection's shape for a paste (0 one cell, 1 a run in a row, 2 a run in a column,
    // 3 a rectangle, 4 anything else), its listed cells, width and height.
    int GetSelectionShape(CUIntArray& columns, CUIntArray& rows, int* width, int* height);
    // Writes the parsed cards from (column, row) on, adding cards at the end as needed.
    void PasteRowsAt(int column, int row, const std::vector<Quelt>& cards);
    void DeleteSelectedCards();

    MyCug m_grid;
    CFont m_listFont;
    int m_frozen = 0;
    int m_increSearch = 0;
    int m_initialised = 0;
    int m_textPasteMode = 0;
    int m_autoWidthMode = 1;
    int m_autoWidthLimit = 3000;
    // Printing and its state between the steps of a run.
    CPrintJob m_printJob{*this};

    // The print overrides go to the print job.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return m_printJob.OnPreparePrinting(pInfo); }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override { m_printJob.OnBeginPrinting(pDC, pInfo); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override { m_printJob.OnPrint(pDC, pInfo); }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override { m_printJob.OnEndPrinting(pDC, pInfo); }
    // What the print job asks of the list.
    CQueltDoc* GetPrintDocument() override { return GetDocument(); }
    CView* GetPrintView() override { return this; }
    BOOL IsListPrintView() const override { return TRUE; }
    int GetGridColumnWidth(int item) override { return m_grid.ColumnWidthOf(item); }
    CFont* GetGridFont() override { return &m_listFont; }
    int GetSelectedPrintRows(CUIntArray& rows) override { return GetSelectedRows(rows); }
    void ReactivatePrintFrame() override;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* oldWnd);
    LRESULT OnImeNotify(WPARAM code, LPARAM);

    // Commands.
    void OnNextCard();
    void OnPrevCard();
    void OnEditCell();
    void OnDeleteCards();
    void OnFirstCard();
    void OnLastCard();
    void OnRefill();
    void OnCutCards();
    void OnCopyCards();
    void OnPasteCards();
    void OnSwitchToCard();
    void OnFont();
    void OnAppendPaste();
    void OnInsertFileName();
    void OnInsertDateTime();
    // The edit history of the current column (dialog 1540).
    void OnEditHistory();
    void OnInsertNow();
    void OnCalcInput();
    void OnOpenValue();
    void OnActiveItem();
    void OnFreeze();
    void OnMark();
    void OnAbsoluteNumbering();
    void OnIncreSearch();
    // ID_LIST_SUM_SELECTION: sum, average and spread of the numbers in the selected cells.
    void OnSumSelection();
    void OnReloadChoices();
    void OnFitWidths();
    // ID_ITEM_PROPERTIES: the item property sheet on the current column (QueltGridViewItemProps.cpp).
    void OnItemProperties();
    void OnStoreWidths();
    void OnPasteMode();
    void OnWiden();
    void OnNarrow();
    void OnClear();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnUndo();
    void OnRedo();
    void OnGoToCardNumber();
    void OnDeleteItems();
    void OnUpdateRangeCommand(CCmdUI* ui);
    void OnUpdateDeleteCards(CCmdUI* ui);
    void OnUpdateFreeze(CCmdUI* ui);
    void OnUpdateAbsoluteNumbering(CCmdUI* ui);
    void OnUpdateIncreSearch(CCmdUI* ui);
    // The print form dialog on the file's print settings.
    void OnPrintForm();
    void OnUpdateAlways(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    // The grid covers the view's client area, laid out at once.
    void FitGridToView();
    // Writes a fresh font built from the profile's LFont section into the list font.
    void CreateListFont();
    // Sends a hint to the document's views.
    void Hint(CView* sender, LPARAM hint);
    // The current cell, when it holds an item of a displayed card.
    bool CurrentCardCell(int& column, int& row);
    // Writes the text into the current cell's card: nothing when the card holds it already;
    // else the undo snapshot, the value, the cell and its repaint, hint 0x20000 from the list,
    // and the document marked modified.
    void WriteCurrentCell(const CString& text);
    // The row of the first selected cell.
    int FirstSelectedRow();
    // Empties the selected cells' values; the number of values that were not empty.
    int ClearSelectedCells(bool snapshotFirst);
};
