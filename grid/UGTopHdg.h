#pragma once
// CUGTopHdg: the column heading above the cell area (child id 2). Its cells are rows -1 (next to
// the cells) up to -n; it draws them, passes clicks on, shows the popup menu, and sizes columns
// and heading rows when their edges are dragged (a double click on a column edge fits it).
#include "UGRedrawRegions.h"
#include "Wnd.h"

class CDC;
class CUGCtrl;
class CUGGridInfo;

class CUGTopHdg : public CWnd {
    DECLARE_DYNAMIC(CUGTopHdg)
public:
    CUGTopHdg() = default;
    ~CUGTopHdg() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The topmost heading row takes what the others leave of the heading; then a repaint.
    void Update();
    // Runs after every committed move: a repaint when the columns scrolled.
    void RedrawAfterMove();
    // The rectangle of a heading cell (of its joined block) in this window; 0.
    int CellRect(int column, int row, RECT* rect);
    // 0 and the heading cell under the point with its rectangle; 1 and (-1, -1) when none.
    int CellFromPoint(CPoint point, int* column, int* row, RECT* rect);
    // The height of heading row -1, -2, ...; 0 for any other row.
    int HeadingRowHeight(int row) const;
    void DrawHeading(CDC* dc);

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    CUGRedrawRegions m_redraw;
    int m_sizingArmed = 0;
    int m_sizingActive = 0;
    int m_sizingKind = 0;    // 0 a column width, 1 a heading-row height
    int m_sizingIndex = -1;
    int m_startSize = 0;
    int m_startPosition = 0;
    int m_startHeadingHeight = 0;
    CRect m_dragLine{-1, -1, -1, -1};
    // The column whose heading was last pressed, when the owner allowed it to be dragged.
    int m_movingColumn = -1;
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
    // Arms the column or heading-row edge under the point, if any.
    void FindSizingEdge(CPoint point);
    void Drag(CPoint point);
};
