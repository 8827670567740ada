#pragma once
// CUGSideHdg: the row heading left of the cell area (child id 3). Its cells are columns -1 (next
// to the cells) up to -m; it draws them, repaints only the rows a move changed, passes clicks on,
// shows the popup menu, and sizes rows and heading columns when their edges are dragged.
// Sizing kind 0 is a heading column's width, 1 a row's height.
#include <vector>

#include "UGHeading.h"
#include "UGRedrawRegions.h"

class CUGSideHdg : public CUGHeading {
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
    int CellFromPoint(CPoint point, int* column, int* row, RECT* rect) override;
    // The width of heading column -1, -2, ...; 0 for any other column.
    int HeadingColumnWidth(int column) const;
    void DrawHeading(CDC* dc);

    CUGRedrawRegions m_redraw;
    int m_rowsAbove = 0;  // rows above the armed edge, when all rows share one height
    int m_lastDrawnRow = 0;
    int m_cellsDrawn = 0;

protected:
    int Section() const override;
    void Paint(CDC* dc) override;
    void FindSizingEdge(CPoint point) override;
    void Drag(CPoint point) override;
    bool EndSizing() override;
    void NotifyButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) override;
    void NotifyDoubleClick(int column, int row, RECT* rect, POINT* point, int handled) override;
    void NotifyRightButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) override;

private:
    // The y extent of the shown rows of a range (empty when none shows).
    CRect RowsRect(int top, int bottom) const;

    std::vector<CRect> m_requested;  // rectangles asked to repaint since the last paint
};
