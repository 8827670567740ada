#pragma once
// CUGGrid: the cell area of the grid control (child id 1). It draws the cells queued in its
// redraw list, marks the current cell, repaints only what a move changed (scrolling its image
// where the sheet scrolled), and turns keys, mouse, wheel and the input method's composition
// into the control's moves and notifications.
//
// Painting happens in paint messages only: a move queues its cells and asks for a repaint of
// their rectangles at once; a paint that asks for more than was queued (the window shown,
// resized or uncovered) draws every visible cell.
#include <vector>

#include "CString.h"
#include "UGRedrawRegions.h"
#include "Wnd.h"

class CDC;
class CUGCtrl;
class CUGGridInfo;

class CUGGrid : public CWnd {
    DECLARE_DYNAMIC(CUGGrid)
public:
    CUGGrid() = default;
    ~CUGGrid() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Repaint requests of the control.
    void RedrawCell(int column, int row);
    void RedrawRow(int row);
    void RedrawColumn(int column);
    void RedrawRange(int startColumn, int startRow, int endColumn, int endRow);
    void RedrawAll();
    // Runs after every committed move and every queued repaint.
    void RedrawAfterMove();
    // The drawing pass over the queued cells.
    void DrawCells(CDC* dc);
    // The dotted line a heading shows while a column or row is sized; an empty rectangle
    // removes it.
    void SetSizingLine(const RECT& line);

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    CUGRedrawRegions m_redraw;
    int m_hasFocus = 0;
    int m_cellTypeOwnsMouse = 0;
    int m_dragArmed = 0;
    // Cells drawn and drawing passes run since the counts were last set to 0.
    int m_cellsDrawn = 0;
    int m_passes = 0;

protected:
    void OnPaint();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    UINT OnGetDlgCode();
    void OnTimer(UINT_PTR id);
    void OnCaptureChanged(CWnd* wnd);
    void OnDestroy();
    LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
    LRESULT OnImeNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The visible part of a range of cells, in client pixels (empty when none of it shows).
    CRect RangeRect(int left, int top, int right, int bottom) const;
    // Queues every cell of the sheet.
    void QueueAll();
    // Asks for a repaint of what is queued and paints it now.
    void PaintQueued();
    // One step of selecting by dragging, with the pointer at the point.
    void DragStep(CPoint point);
    void StopDragTimer();
    // Tells the input method where the current cell is.
    void PlaceComposition();
    // The cell under a point: 0 and the cell with its rectangle, else 1 and (-1, -1).
    int HitTest(CPoint point, int* column, int* row, RECT* rect);

    std::vector<CRect> m_requested;  // rectangles asked to repaint since the last paint
    CRect m_sizingLine{0, 0, 0, 0};
    int m_wheelRest = 0;
    CPoint m_dragPoint;
    UINT m_dragKeys = 0;
    bool m_dragTimer = false;
    CString m_preedit;  // the input method's composition, shown over the current cell
};
