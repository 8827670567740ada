#pragma once
// CUGCtrl: the grid control. One window holding the cell area, the column and row headings,
// the corner button, two scroll bars, the sheet tab bar, the hint window and the in-place
// editor; all per-sheet state lives in CUGGridInfo records, the current one in m_GI. A subclass
// customises the grid by overriding the notification operations (Notify..., Query..., Get...).
#include <memory>
#include <vector>

#include "Menu.h"
#include "Pen.h"
#include "UGArrowType.h"
#include "UGCell.h"
#include "UGCellType.h"
#include "UGCheckBoxType.h"
#include "UGDefs.h"
#include "UGDropListType.h"
#include "UGEdit.h"
#include "UGGridInfo.h"
#include "UGPtrList.h"
#include "Wnd.h"

class COleDataObject;
class CUGDataSource;
class CUGGrid;
class CUGTopHdg;
class CUGSideHdg;
class CUGCnrBtn;
class CUGVScroll;
class CUGHScroll;
class CUGTab;
class CUGHint;

class CUGCtrl : public CWnd {
    DECLARE_DYNAMIC(CUGCtrl)
public:
    CUGCtrl();
    ~CUGCtrl() override;

    // Creates the control window; then NotifyGridCreated and NotifySheetCreated(0).
    BOOL CreateGridWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Command ids of 1000 and more are popup menu choices: NotifyPopupCommand first.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Painting and layout.
    int RepaintAllParts();
    int RepaintAll();
    int RepaintCell(int column, int row);
    int RepaintCellRange(int startColumn, int startRow, int endColumn, int endRow);
    int SetPaintEnabled(int flag);
    int EnableRepaint(int flag);
    int AdjustLayout();
    // Paints what is invalid in a window of the grid now; while a part of the grid is painting,
    // the toolkit paints it next instead.
    static void UpdateNow(CWnd* wnd);
    // Counts the paint handlers of the grid's windows that are running.
    struct PaintScope {
        PaintScope() { ++s_painting; }
        ~PaintScope() { --s_painting; }
        PaintScope(const PaintScope&) = delete;
        PaintScope& operator=(const PaintScope&) = delete;
    };
    static int s_painting;

    // Settings of the current sheet.
    int SetCurrentCellMarking(int mode);
    int SetVScrollTracking(int mode);
    int SetHScrollTracking(int mode);

    // Sheets.
    int SetSheetCount(int count);
    int SelectSheet(int index, int repaint);
    int SheetCount() const { return static_cast<int>(m_sheets.size()); }
    int CurrentSheetIndex() const { return m_sheetIndex; }

    // Cell access.
    int ReadCell(int column, int row, CUGCell* cell);
    // ReadCell for a write that replaces the text: the source may leave the text out.
    int ReadCellWithoutText(int column, int row, CUGCell* cell);
    int GetCellMerged(int column, int row, CUGCell* cell);
    int WriteCell(int column, int row, CUGCell* cell);
    LPCTSTR FetchCellText(int column, int row);
    int PutCellText(int column, int row, LPCTSTR text);
    int PutCellText(int column, int row, const CString& text);  // the text shared
    int SetCellBackColor(int column, int row, COLORREF color);
    int SetCellTypeStyleAt(int column, int row, long style);

    // Cell types and the sheet font.
    int AddCellType(CUGCellType* type);
    CUGCellType* CellTypeByIndex(int index);
    CUGCellType* CellTypeAt(int column, int row);
    int SetGridFont(CFont* font);

    // Counts and structure.
    int RowCount() const { return m_GI->m_rowCount; }
    int ColumnCount() const { return m_GI->m_columnCount; }
    int SetRowTotal(int count, int repaint);
    int SetColumnTotal(int count, int repaint);
    int AddRowAtEnd();
    int InsertColumnAt(int column);
    int RemoveColumnAt(int column);
    int SetAllRowsSameHeight(int flag);
    int FreezeLeftColumns(int count);
    int FreezeTopRows(int count);
    int RecalcMaxTopRow();
    int RecalcMaxLeftColumn();
    int RecalcFrozenWidth();
    int RecalcFrozenHeight();

    // Widths and heights.
    int ColumnWidthOf(int column);
    int GetColumnWidthInto(int column, int* width);
    int SetColumnWidthAt(int column, int width);
    // Flags bit 1: the column-heading rows are measured too.
    int FitColumnsToText(int firstColumn, int lastColumn, int rows, int flags);
    int SetStandardRowHeight(int height);
    int RowHeightOf(int row);
    int GetRowHeightInto(int row, int* height);
    int SetRowHeightAt(int row, int height);

    // Headings: heading rows -1, -2, ... and heading columns -1, -2, ...
    int TopHeadingHeight() const { return m_GI->m_topHeadingHeight; }
    int SideHeadingWidth() const { return m_GI->m_sideHeadingWidth; }
    int SetTopHeadingHeight(int height);
    int SetSideHeadingWidth(int width);
    int SetTopHeadingRowHeight(int index, int height);
    int SetSideHeadingColumnWidth(int column, int width);

    // Points and joined cells, in the cell area's pixels.
    int CellFromPoint(int x, int y, int* column, int* row);
    int CellAndRectFromPoint(int x, int y, int* column, int* row, RECT* rect);
    // The rectangle of a cell, or of its whole joined block (column and row become its first cell).
    int JoinedRect(int* column, int* row, RECT* rect);
    int JoinStart(int* column, int* row);
    int JoinRange(int* column, int* row, int* lastColumn, int* lastRow);

    // The current cell, moves and scrolling. Results: 0 done or nothing to do, 1 ran into the
    // end, 2 refused.
    int CurrentColumn() const { return m_GI->m_currentColumn; }
    int CurrentRow() const { return m_GI->m_currentRow; }
    int TopRow() const { return m_GI->m_topRow; }
    int LeftColumn() const { return m_GI->m_leftColumn; }
    int MoveToRow(int row);
    int MoveToColumn(int column);
    int MoveToCell(int column, int row);
    // A row asked for past the end: the data source and the subclass may add rows; 1 when the
    // target already is on the last row; otherwise the row is brought into the sheet.
    int CheckRowPastEnd(int* row);
    int AdjustColumnForMove(int* column);
    // Codes: 0 one back, 1 one forward, 2 a page back, 3 a page forward, 4 the first, 5 the last.
    int NavigateRow(int action);
    int NavigateColumn(int action);
    int SetTopRow(int row);
    int SetLeftColumn(int column);
    int ClampTopRow(int row) const;
    int ClampLeftColumn(int column) const;
    int ScrollRows(int action);
    int ScrollColumns(int action);
    int KeepTargetRowVisible();
    int KeepTargetColumnVisible();
    // The end of every move and scroll: selection, current cell, notifications, repaints.
    int CommitMove();

    // The selection.
    int SetSelectionMode(int mode);
    int SetWholeRowSelection(int flag);
    int DropSelection();
    int SelectOneCell(int column, int row);
    int SelectBlock(int startColumn, int startRow, int endColumn, int endRow);
    int FirstSelectedCell(int* column, int* row);
    int NextSelectedCell(int* column, int* row);

    // Editing in place. BeginEditAt: 0 open, 1 not editable, 2 the move was refused.
    int BeginEditCurrent();
    int BeginEditWithKey(UINT key);
    int BeginEditAt(int column, int row, UINT key);
    // 1 ended (or went on to the next cell); 0 refused, the editor stays open. The text given as
    // a CString is shared, not copied (a value of megabytes passes through the whole ending as
    // that one text).
    int EndEdit(LPCTSTR text, BOOL cancelled, BOOL continueEditing, int nextColumn, int nextRow);
    int EndEdit(CString text, BOOL cancelled, BOOL continueEditing, int nextColumn, int nextRow);
    BOOL IsEditing() const { return m_editing != 0; }
    // While EndEdit asks and tells the owner (QueryEditEnd, NotifyEditEnded): the text it gives
    // them, to be shared rather than copied; null at other times.
    const CString* EndingEditText() const { return m_endingText; }

    // The popup menu. ShowPopupMenu: 0 shown, 1 menus off, 2 refused, 3 no menu to track.
    CMenu* PopupMenuObject() { return m_popupMenu.get(); }
    int ClearPopupMenuItems();
    int EnablePopupMenus(int flag);
    int ShowPopupMenu(int column, int row, POINT screenPoint, int section);

    // The data source of a cell and the column number it knows.
    CUGDataSource* DataSourceFor(int column, int* dataSourceColumn) const;
    // Adds delta to every data-source column of the source that is at or after from: how a
    // source that inserted or deleted a column keeps the column map in step.
    void ShiftDataSourceColumns(CUGDataSource* source, int from, int delta);

    // ----- Notifications, in their fixed order. -----
    virtual void OnSetFocus(int section);
    virtual void NotifyGridCreated();
    virtual void NotifySheetCreated(int sheet);
    virtual int QueryCurrentCellMove(int oldColumn, int oldRow, int newColumn, int newRow);
    virtual int QueryTopLeftMove(int oldLeftColumn, int oldTopRow, int newLeftColumn, int newTopRow);
    virtual void NotifyMovedPastLastRow(int rowCount, int rowsPast, int answer);
    virtual void ReservedNotifyA(int, int);
    virtual int QueryColumnResize(int column);
    virtual void NotifyColumnResizing(int column, int* width);
    virtual void NotifyColumnResized(int column, int* width);
    virtual int QueryRowResize(int row);
    virtual void NotifyRowResizing(int row, int* height);
    virtual void NotifyRowResized(int row, int* height);
    virtual int QueryTopHeadingResize();
    virtual int QuerySideHeadingResize();
    virtual int NotifyTopHeadingResizing(int* height);
    virtual int NotifySideHeadingResizing(int* width);
    virtual int NotifyTopHeadingResized(int* height);
    virtual int NotifySideHeadingResized(int* width);
    virtual void NotifyColumnChanged(int oldColumn, int newColumn);
    virtual void NotifyRowChanged(int oldRow, int newRow);
    virtual void OnCellChange(int oldColumn, int newColumn, int oldRow, int newRow);
    virtual void NotifyLeftColumnChanged(int oldColumn, int newColumn);
    virtual void NotifyTopRowChanged(int oldRow, int newRow);
    virtual void NotifyCellLeftButton(int column, int row, BOOL down, const RECT* rect, const POINT* point,
                                      BOOL processed);
    virtual void NotifyCellRightButton(int column, int row, BOOL down, const RECT* rect, const POINT* point,
                                       BOOL processed);
    virtual void NotifyCellDoubleClick(int column, int row, const RECT* rect, const POINT* point, BOOL processed);
    virtual void NotifyCellMouseMove(int column, int row, const POINT* point, UINT keys, BOOL processed);
    virtual void NotifyTopHeadingButton(int column, int row, BOOL down, const RECT* rect, const POINT* point,
                                        BOOL processed);
    virtual void NotifyTopHeadingRightButton(int column, int row, BOOL down, const RECT* rect, const POINT* point,
                                             BOOL processed);
    virtual void NotifyTopHeadingDoubleClick(int column, int row, const RECT* rect, const POINT* point,
                                             BOOL processed);
    virtual void NotifySideHeadingButton(int column, int row, BOOL down, const RECT* rect, const POINT* point,
                                         BOOL processed);
    virtual void NotifySideHeadingRightButton(int column, int row, BOOL down, const RECT* rect, const POINT* point,
                                              BOOL processed);
    virtual void NotifySideHeadingDoubleClick(int column, int row, const RECT* rect, const POINT* point,
                                              BOOL processed);
    virtual void NotifyCornerButton(BOOL down, const RECT* rect, const POINT* point, BOOL processed);
    virtual void NotifyCornerRightButton(BOOL down, const RECT* rect, const POINT* point, BOOL processed);
    virtual void NotifyCornerDoubleClick(const RECT* rect, const POINT* point, BOOL processed);
    virtual void OnKeyDown(UINT* key, BOOL processed);
    virtual void OnCharDown(UINT* character, BOOL processed);
    virtual void NotifyCellFetched(int column, int row, CUGCell* cell);
    virtual void NotifyCellStoring(int column, int row, CUGCell* cell);
    virtual void ReservedNotifyB(int, int, int);
    // The parameter carries a value or an address, as the event's code says.
    virtual int NotifyCellTypeEvent(int typeIndex, int column, int row, int code, intptr_t param);
    virtual int QueryEditStart(int column, int row, CWnd** editor);
    virtual int QueryEditChar(int column, int row, CWnd* editor, UINT* character);
    virtual int NotifyEditEnded(int column, int row, CWnd* editor, LPCTSTR text, BOOL cancelled);
    virtual int QueryEditNextCell(int column, int row, int* nextColumn, int* nextRow);
    virtual void NotifyPopupCommand(int column, int row, int section, UINT id);
    virtual int QueryPopupMenu(int column, int row, int section);
    virtual int GetCellHintText(int column, int row, int section, CString* text);
    virtual int GetRowScrollHint(int row, CString* text);
    virtual int GetColumnScrollHint(int column, CString* text);
    virtual DWORD QueryDragEnter(COleDataObject* data);
    virtual DWORD QueryDragOver(COleDataObject* data, int column, int row);
    virtual DWORD NotifyDrop(COleDataObject* data, int column, int row);
    virtual int CompareCellsForSort(CUGCell* first, CUGCell* second, int flags);
    virtual void NotifyPaintDCPrepared(CDC* dc, CDC* second, int section);
    virtual void AdjustChildRects(RECT* cellArea, RECT* topHeading, RECT* sideHeading, RECT* corner,
                                  RECT* vScroll, RECT* hScroll, RECT* tab);
    virtual void NotifyTabSelected(int tab);
    virtual COLORREF GetBackgroundColor(int section);
    virtual void DrawCurrentCellFrame(CDC* dc, RECT* rect);
    virtual void NotifyGridFocusLost(int section);
    virtual int QueryColumnMoveStart(int column);
    virtual int QueryColumnMove(int column, int newPosition);
    virtual void NotifyFollowerWindowMoved(const RECT* a, const RECT* b);
    virtual void NotifyReselectedCell(int column, int row);

    // ----- Parts. -----
    int m_failed = 0;  // 1 when the constructor could not allocate its parts
    CUGGridInfo* m_GI = nullptr;
    CUGGrid* m_cellArea = nullptr;
    CUGTopHdg* m_topHeading = nullptr;
    CUGSideHdg* m_sideHeading = nullptr;
    CUGCnrBtn* m_corner = nullptr;
    CUGVScroll* m_vScroll = nullptr;
    CUGHScroll* m_hScroll = nullptr;
    CUGTab* m_tab = nullptr;
    CUGHint* m_hint = nullptr;
    CUGEdit m_editor;
    // Pens of raised and recessed borders.
    CPen m_whitePen;
    CPen m_shadowPen;
    // Editing state.
    int m_editing = 0;
    // Set while EndEdit runs: hiding the editor may move the focus, which must not end it again.
    int m_endingEdit = 0;
    const CString* m_endingText = nullptr;
    int m_editColumn = -1;
    int m_editRow = -1;
    CWnd* m_editWindow = nullptr;
    CWnd* m_editOwner = nullptr;
    CUGCell m_editCell;
    // The cell, row and section of the last popup menu.
    int m_popupColumn = -1;
    int m_popupRow = -1;
    int m_popupSection = 0;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnSetFocus(CWnd* oldWnd);
    void OnSysColorChange();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

protected:
    CUGCellType m_normalType;
    CUGDropListType m_dropListType;
    CUGCheckBoxType m_checkBoxType;
    CUGArrowType m_arrowType;
    CUGCell m_accessCell;
    // Scratch cell of the join lookups, so that they never overwrite a fetched text.
    CUGCell m_joinCell;
    std::unique_ptr<CUGPtrList> m_cellTypes;
    std::unique_ptr<CMenu> m_popupMenu;
    std::vector<std::unique_ptr<CUGGridInfo>> m_sheets;
    int m_sheetIndex = 0;
    int m_repaintAllowed = 1;
    int m_focusSkip = 0;

private:
    // The row or column one page before or after a start.
    int PageUpFrom(int row) const;
    int PageDownFrom(int row, bool scrolling) const;
    int PageLeftFrom(int column) const;
    int PageRightFrom(int column) const;
    // The selection change of the coming commit, by how the move was made.
    void ApplySelectionMode();
    // Gives the current sheet to the child windows and the tab bar.
    void HandSheetToChildren();
    CUGGridInfo* NewSheet(int index);
};
