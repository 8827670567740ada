#pragma once
// CUGTopHdg: the column heading above the cell area (child id 2). Its cells are rows -1 (next to
// the cells) up to -n; it draws them, passes clicks on, shows the popup menu, and sizes columns
// and heading rows when their edges are dragged (a double click on a column edge fits it).
// Sizing kind 0 is a column's width, 1 a heading row's height.
#include "UGHeading.h"
#include "UGRedrawRegions.h"

class CUGTopHdg : public CUGHeading {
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
    int CellFromPoint(CPoint point, int* column, int* row, RECT* rect) override;
    // The height of heading row -1, -2, ...; 0 for any other row.
    int HeadingRowHeight(int row) const;
    void DrawHeading(CDC* dc);

    CUGRedrawRegions m_redraw;
    // The column whose heading was last pressed, when the owner allowed it to be dragged.
    int m_movingColumn = -1;
    int m_cellsDrawn = 0;

protected:
    int Section() const override;
    void Paint(CDC* dc) override;
    // Arms the column or heading-row edge under the point, if any.
    void FindSizingEdge(CPoint point) override;
    void Drag(CPoint point) override;
    bool EndSizing() override;
    bool CapturesEveryPress() const override { return true; }
    // A column's edge fits the column; a heading row's edge does nothing.
    bool DoubleClickEdge(CPoint point) override;
    // A press first asks whether the column may be moved.
    void Button(CPoint point, BOOL down) override;
    void NotifyButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) override;
    void NotifyDoubleClick(int column, int row, RECT* rect, POINT* point, int handled) override;
    void NotifyRightButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) override;
};
