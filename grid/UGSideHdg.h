#pragma once
// CUGSideHdg: the row heading left of the cell area (child id 3). Its cells are columns -1 (next
// to the cells) up to -m; it draws them, repaints only the rows a move changed, passes clicks on,
// shows the popup menu, and sizes rows and heading columns when their edges are dragged.
#include <vector>

#include "UGRedrawRegions.h"
#include "Wnd.h"

class CDC;
class CUGCtrl;
class CUGGridInfo;

class CUGSideHdg : public CWnd {
    DECLARE_DYNAMIC(CUGSideHdg)
public:
    CUGSideHdg() = default;
    ~CUGSideHdg() override;

    // The leftmost heading column takes what the others leave of the heading; then a repaint.
    void Update();
    // Runs after every committed move: repaints the rows that scrolled in and the headings of
    // the previous and the current row.
    void RedrawAfterMove();
    int CellRect(int column, int row, RECT* rect);
    int CellFromPoint(CPoint point, int* column, int* row, RECT* rect);
    // The width of heading column -1, -2, ...; 0 for any other column.
    int HeadingColumnWidth(int column) const;
    void DrawHeading(CDC* dc);

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    CUGRedrawRegions m_redraw;
    int m_sizingArmed = 0;
    int m_sizingActive = 0;
    int m_sizingKind = 0;    // 0 a heading-column width, 1 a row height
    int m_sizingIndex = -1;
    int m_startSize = 0;
    int m_startPosition = 0;
    int m_startHeadingWidth = 0;
    int m_rowsAbove = 0;
    int m_lastDrawnRow = 0;
    CRect m_dragLine{-1, -1, -1, -1};
    int m_cellsDrawn = 0;

protected:
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void FindSizingEdge(CPoint point);
    void Drag(CPoint point);
    // The y extent of the shown rows of a range (empty when none shows).
    CRect RowsRect(int top, int bottom) const;

    std::vector<CRect> m_requested;  // rectangles asked to repaint since the last paint
};
