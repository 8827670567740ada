// CUGCtrl: the default bodies of the notification operations. They allow everything, draw the
// standard way and do nothing else.
#include <utility>

#include "Dc.h"
#include "SysColors.h"
#include "UGCtrl.h"

// These defaults do nothing. The Query operations return 1, which the callers in the grid take as
// consent.
void CUGCtrl::OnSetFocus(int) {}
void CUGCtrl::NotifyGridCreated() {}
void CUGCtrl::NotifySheetCreated(int) {}
// A 0 here makes MoveToRow, MoveToColumn and MoveToCell return 2 without moving.
int CUGCtrl::QueryCurrentCellMove(int, int, int, int) { return 1; }
int CUGCtrl::QueryTopLeftMove(int, int, int, int) { return 1; }
// Doing nothing here means CheckRowPastEnd declines a move past the last row unless the data
// source added rows.
void CUGCtrl::NotifyMovedPastLastRow(int, int, int) {}
void CUGCtrl::ReservedNotifyA(int, int) {}
int CUGCtrl::QueryColumnResize(int) { return 1; }
void CUGCtrl::NotifyColumnResizing(int, int*) {}
void CUGCtrl::NotifyColumnResized(int, int*) {}
int CUGCtrl::QueryRowResize(int) { return 1; }
void CUGCtrl::NotifyRowResizing(int, int*) {}
void CUGCtrl::NotifyRowResized(int, int*) {}
int CUGCtrl::QueryTopHeadingResize() { return 1; }
int CUGCtrl::QuerySideHeadingResize() { return 1; }
int CUGCtrl::NotifyTopHeadingResizing(int*) { return 1; }
int CUGCtrl::NotifySideHeadingResizing(int*) { return 1; }
int CUGCtrl::NotifyTopHeadingResized(int*) { return 1; }
int CUGCtrl::NotifySideHeadingResized(int*) { return 1; }
void CUGCtrl::NotifyColumnChanged(int, int) {}
void CUGCtrl::NotifyRowChanged(int, int) {}
void CUGCtrl::OnCellChange(int, int, int, int) {}
void CUGCtrl::NotifyLeftColumnChanged(int, int) {}
void CUGCtrl::NotifyTopRowChanged(int, int) {}
void CUGCtrl::NotifyCellLeftButton(int, int, BOOL, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifyCellRightButton(int, int, BOOL, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifyCellDoubleClick(int, int, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifyCellMouseMove(int, int, const POINT*, UINT, BOOL) {}
void CUGCtrl::NotifyTopHeadingButton(int, int, BOOL, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifyTopHeadingRightButton(int, int, BOOL, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifyTopHeadingDoubleClick(int, int, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifySideHeadingButton(int, int, BOOL, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifySideHeadingRightButton(int, int, BOOL, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifySideHeadingDoubleClick(int, int, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifyCornerButton(BOOL, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifyCornerRightButton(BOOL, const RECT*, const POINT*, BOOL) {}
void CUGCtrl::NotifyCornerDoubleClick(const RECT*, const POINT*, BOOL) {}
void CUGCtrl::OnKeyDown(UINT*, BOOL) {}
void CUGCtrl::OnCharDown(UINT*, BOOL) {}
void CUGCtrl::NotifyCellFetched(int, int, CUGCell*) {}
void CUGCtrl::NotifyCellStoring(int, int, CUGCell*) {}
void CUGCtrl::ReservedNotifyB(int, int, int) {}
int CUGCtrl::NotifyCellTypeEvent(int, int, int, int, intptr_t) { return 1; }
// Returning 1 lets BeginEditAt open the editor. An override may swap the editor through the
// pointer.
int CUGCtrl::QueryEditStart(int, int, CWnd**) { return 1; }
int CUGCtrl::QueryEditChar(int, int, CWnd*, UINT*) { return 1; }
// Returning 1 lets EndEdit hide the editor and store the text; anything else keeps the edit open.
int CUGCtrl::NotifyEditEnded(int, int, CWnd*, LPCTSTR, BOOL) { return 1; }
// Returning 1 lets EndEdit open the next cell. An override may rewrite the next cell through the
// pointers.
int CUGCtrl::QueryEditNextCell(int, int, int*, int*) { return 1; }
void CUGCtrl::NotifyPopupCommand(int, int, int, UINT) {}
// Returning 1 lets ShowPopupMenu track the menu.
int CUGCtrl::QueryPopupMenu(int, int, int) { return 1; }

// Example: column 2, row 5 gives "Col:2 Row:5". A null text pointer is skipped, and the result is
// 1 either way.
int CUGCtrl::GetCellHintText(int column, int row, int, CString* text) {
    if (text) text->Format("Col:%d Row:%d", column, row);
    return 1;
}

int CUGCtrl::GetRowScrollHint(int, CString*) { return 1; }
int CUGCtrl::GetColumnScrollHint(int, CString*) { return 1; }
DWORD CUGCtrl::QueryDragEnter(COleDataObject*) { return 0; }
DWORD CUGCtrl::QueryDragOver(COleDataObject*, int, int) { return 0; }
DWORD CUGCtrl::NotifyDrop(COleDataObject*, int, int) { return 0; }

// Descending order swaps the operands, which reverses the result. A null cell and a cell without
// text sort first. Data types 2, 3 and 5, read from the first cell after the swap, compare
// GetNumber values, so 10 against 9 gives 1. Other types compare text, where "10" against "9"
// gives -1.
int CUGCtrl::CompareCellsForSort(CUGCell* first, CUGCell* second, int flags) {
    if (flags & UG_SORT_DESCENDING) std::swap(first, second);
    if (!first && !second) return 0;
    if (!first) return -1;
    if (!second) return 1;
    const bool firstHasText = first->GetTextLength() > 0;
    const bool secondHasText = second->GetTextLength() > 0;
    if (!firstHasText) return secondHasText ? -1 : 0;
    if (!secondHasText) return 1;
    switch (first->GetDataType()) {
    case 2:
    case 3:
    case 5: {
        const double a = first->GetNumber(), b = second->GetNumber();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    default: {
        const int c = first->GetTextString().Compare(second->GetTextString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

void CUGCtrl::NotifyPaintDCPrepared(CDC*, CDC*, int) {}
void CUGCtrl::AdjustChildRects(RECT*, RECT*, RECT*, RECT*, RECT*, RECT*, RECT*) {}
void CUGCtrl::NotifyTabSelected(int) {}

// The cell section gets the window color; every other section gets the button face color.
COLORREF CUGCtrl::GetBackgroundColor(int section) {
    return GetSysColor(section == UG_SECTION_CELLS ? COLOR_WINDOW : COLOR_BTNFACE);
}

void CUGCtrl::DrawCurrentCellFrame(CDC* dc, RECT* rect) {
    // The caller's rectangle is shrunk by one pixel in place before the focus frame is drawn.
    rect->right -= 1;
    rect->bottom -= 1;
    dc->DrawFocusRect(rect);
}

void CUGCtrl::NotifyGridFocusLost(int) {}
int CUGCtrl::QueryColumnMoveStart(int) { return 1; }
int CUGCtrl::QueryColumnMove(int, int) { return 1; }
void CUGCtrl::NotifyFollowerWindowMoved(const RECT*, const RECT*) {}
void CUGCtrl::NotifyReselectedCell(int, int) {}
