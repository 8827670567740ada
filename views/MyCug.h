#pragma once
// MyCug: the list's grid. It shows the card data of a document (columns are items, rows the
// displayed cards, column headings the item names, row headings the card numbers) and turns
// what the user does in the grid back into card data: edits, choices and check boxes are
// written into the cards, the current row sets the document's current card, a double click on
// a column heading sorts by that item, and keys are looked up in the key table.
//
// Sources: MyCug.cpp (contents, headings, current card, selection, sorting, menus),
// MyCugEdit.cpp (keys, typing, editing in place and the write-back, the key table).
#include <string>
#include <vector>

#include "CString.h"
#include "ListDataSource.h"
#include "UGCtrl.h"

class CQueltDoc;
class CQueltData;
class CView;
class CMenu;
class CIncreSearchDlg;

class MyCug : public CUGCtrl {
    DECLARE_DYNAMIC(MyCug)
public:
    MyCug();
    ~MyCug() override;

    // The view the grid belongs to (its parent window), which receives the list's commands.
    void SetView(CView* view) { m_view = view; }
    void SetDocument(CQueltDoc* doc) { m_doc = doc; }
    CQueltDoc* GetDocument() const { return m_doc; }

    // Refills the whole grid from the data: columns, rows, headings and the formats of the
    // item columns, no written cell kept. The cells are read from the cards when shown.
    void SetData(CQueltData* data);
    // Writes one cell from the card at the display row; value, when the caller holds it, is the
    // card's value there, shared rather than copied again.
    void SetCellFromCard(int column, int row, const CString* value = nullptr);
    // The row heading: the card number, "●" before it for a marked card.
    void SetRowHeading(int row);
    // The row headings of the rows first to last (within the displayed cards), in one pass.
    void SetRowHeadings(int first, int last);
    void SetAllRowHeadings();
    // The row heading as wide as the widest card number the file can show, never narrower than
    // it is.
    void FitRowHeadingWidth();
    // A grid row for the last displayed card, filled; repainted when repaint is not 0.
    void AppendCardRow(int repaint);
    // After items a and b (adjacent) exchanged places, the column at the larger index moves to
    // the smaller one.
    void ResyncMovedColumn(int a, int b);
    // Columns narrower than their heading's text are widened to it.
    void WidenColumnsToHeadings(int first, int last);
    // Every column heading = its item's name; the item count.
    int RefreshColumnHeadings();
    // Whether the columns stand for the data's items: one column an item, each headed by its
    // item's name when the headings were last written.
    BOOL ColumnsShowItems(const CQueltData& data) const;
    // Every row heading gets the present row heading colour.
    void ResetRowHeadingColors();
    // Refills and repaints the computed cells of the row; whether there was one.
    int RefreshComputedCells(int row);
    // Refills the linked items that take their values through the column's item, in the row.
    void RefreshLinkedItems(int column, int row);
    void SetAbsoluteNumbering(int on);
    int IsAbsoluteNumbering() const { return m_absoluteNumbering; }
    void ArmEnterPaste() { m_enterPaste = 1; }
    int IsEnterPasteArmed() const { return m_enterPaste; }
    // The row heading colour by the filter and the numbering; SetRowHeadingColor writes it on
    // every row heading when it changed.
    void UpdateRowHeadingColors();
    void SetRowHeadingColor(COLORREF color);
    COLORREF GetRowHeadingColor() const { return m_rowHeadingColor; }
    // Every column of the row holds a selected cell.
    BOOL IsRowFullySelected(int row);
    // Keys the in-place editor keeps while an edit is open.
    static BOOL IsEditorKey(UINT key, int alt, int shift, int ctrl);
    // From the row after the anchor on, the first row whose cell in the current column begins
    // with the text (letters of either case alike); -1.
    int FindRowByPrefix(int anchor, LPCTSTR text);
    // The incremental search's text changed (code 0) or its next candidate was asked (1).
    LRESULT OnSearchText(WPARAM code, LPARAM text);
    // Opens the incremental search bar with an empty text when none is open.
    void OpenSearchDialog();
    // Command 123: the bar closed itself; the object goes and the grid takes the focus.
    void OnSearchClosed();
    // Whether typing searches (the list view's incremental search switch).
    BOOL IsIncrementalSearchOn() const;
    CIncreSearchDlg* GetSearchDialog() const { return m_searchDialog; }
    // An open edit ends, its text stored as Enter stores it, without going on to another cell.
    void FinishEdit();
    // The document's other views show the current card again (card forms, lists' rows).
    void ShowCardInOtherViews();
    // Sends a command to the document's item list pane when it has one.
    void CommandToItemList(UINT id);
    // Copies a menu item by item (submenus rebuilt) into another.
    static void CopyMenu(CMenu* from, CMenu* to);

    BOOL PreTranslateMessage(MSG* msg) override;
    // Command ID_GRID_REFRESH_PENDING_CELL refreshes the pending cell; every other command goes the grid's way.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // ----- Notifications. -----
    void NotifyGridCreated() override;
    void NotifyColumnResized(int column, int* width) override;
    void NotifyRowResized(int row, int* height) override;
    void OnCellChange(int oldColumn, int newColumn, int oldRow, int newRow) override;
    void NotifyCellDoubleClick(int column, int row, const RECT* rect, const POINT* point, BOOL processed) override;
    void NotifyTopHeadingButton(int column, int row, BOOL down, const RECT* rect, const POINT* point,
                                BOOL processed) override;
    void NotifySideHeadingButton(int column, int row, BOOL down, const RECT* rect, const POINT* point,
                                 BOOL processed) override;
    void NotifyTopHeadingDoubleClick(int column, int row, const RECT* rect, const POINT* point,
                                     BOOL processed) override;
    void NotifySideHeadingDoubleClick(int column, int row, const RECT* rect, const POINT* point,
                                      BOOL processed) override;
    void OnKeyDown(UINT* key, BOOL processed) override;
    void OnCharDown(UINT* character, BOOL processed) override;
    int NotifyCellTypeEvent(int typeIndex, int column, int row, int code, intptr_t param) override;
    int QueryEditStart(int column, int row, CWnd** editor) override;
    int NotifyEditEnded(int column, int row, CWnd* editor, LPCTSTR text, BOOL cancelled) override;
    int QueryEditNextCell(int column, int row, int* nextColumn, int* nextRow) override;
    void NotifyPopupCommand(int column, int row, int section, UINT id) override;
    int QueryPopupMenu(int column, int row, int section) override;
    COLORREF GetBackgroundColor(int section) override;
    using CUGCtrl::OnSetFocus;

    // The cell of an item as the fill writes it: alignment, type, label and style, no text.
    void ItemCellFormat(int item, CUGCell* cell, const CString* choices);
    // The row heading text: the card's number, after the mark when the card is marked.
    CString RowHeadingText(int row);

    // ----- State. -----
    // The grid's cells, read from the card data (the current data source of the sheet).
    CListDataSource m_source{*this};
    CQueltDoc* m_doc = nullptr;
    CQueltData* m_data = nullptr;
    std::vector<std::string> m_headedItems;  // the item names the headings were written from
    CView* m_view = nullptr;
    int m_enterPaste = 0;
    COLORREF m_rowHeadingColor;
    COLORREF m_absoluteColor;
    int m_absoluteNumbering = 0;
    int m_editingCard = 0;  // 1 from an allowed edit start until its end
    int m_sortColumn = -1;
    int m_sortMode = 0;
    int m_filling = 0;
    // Set while the list follows a card another view made current: every view has been told
    // of it already, so the move is not passed on to them again.
    int m_following = 0;
    int m_searchAnchor = -1;
    // The open incremental search bar, and a typed lead byte waiting for its trail byte.
    CIncreSearchDlg* m_searchDialog = nullptr;
    char m_searchBytes[3] = {};
    int m_pendingColumn = -1;
    int m_pendingRow = -1;

protected:
    void OnSetFocus(CWnd* oldWnd);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnRefreshPendingCell();
    LRESULT OnSearchMessage(WPARAM code, LPARAM text);
    // A composition starting in the grid (code 13) opens the search bar empty while typing
    // searches.
    LRESULT OnImeNotify(WPARAM code, LPARAM);
    // The bar goes with the grid, before any message of it can reach a grid that is gone.
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    friend class CListDataSource;
    // The text shown for the item on the card at the display row.
    CString DisplayedText(int item, int row);
    // Sets the card's value of the current row's column from a cell event and shows it.
    void StoreFromCellEvent(int column, int row, LPCTSTR text);
    // The document is marked modified.
    void SetModified();
    // A card added at the end, its row appended.
    void AddCardAtEnd(int repaint);
    // A typed byte for the search bar: a whole character starts the bar with it, or becomes the
    // open bar's text.
    void SearchTyped(UINT character);
    void CloseSearchDialog();

    CUGCell m_workCell;
};
