/*
 * Shared heading behaviour: painting inside the control's PaintScope, edge sizing, and routing the
 * mouse buttons. A move without the left button lets FindSizingEdge arm or disarm an edge. A left
 * press on an armed edge starts sizing and holds the mouse, and later moves go to Drag. On
 * release, EndSizing decides whether the release also counts as a click. Outside sizing, presses
 * go to the cell type under the pointer and then to the subclass's notification. The base
 * CellFromPoint finds no cell, so buttons do nothing until a subclass supplies cells.
 */
#include "UGHeading.h"

#include "PaintDC.h"
#include "UGCellType.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGGridInfo.h"

IMPLEMENT_DYNAMIC(CUGHeading, CWnd)

BEGIN_MESSAGE_MAP(CUGHeading, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CUGHeading::~CUGHeading() = default;

int CUGHeading::CellFromPoint(CPoint, int* column, int* row, RECT*) {
    *column = *row = -1;
    return 1;
}

void CUGHeading::OnPaint() {
    // The scope is made before the paint DC, so it spans the whole of Paint.
    const CUGCtrl::PaintScope scope;
    CPaintDC dc(this);
    Paint(&dc);
}

// ---------------------------------------------------------------------------------------------
// Sizing.

void CUGHeading::OnMouseMove(UINT flags, CPoint point) {
    if (m_sizingActive) {
        Drag(point);
        return;
    }
    // While the left button is down without a sizing, the armed state stays as it is, so dragging
    // past an edge never arms it.
    if (!(flags & MK_LBUTTON)) FindSizingEdge(point);
}

void CUGHeading::ArmEdge(int kind, int index, int size, CPoint point, int headingSize) {
    m_sizingArmed = 1;
    m_sizingKind = kind;
    m_sizingIndex = index;
    m_startSize = size;
    // Drag measures the change from this start: x for a width, y for a height.
    m_startPosition = kind == 0 ? point.x : point.y;
    m_startHeadingSize = headingSize;
    SetCursor(kind == 0 ? m_GI->m_sizeWECursor : m_GI->m_sizeNSCursor);
}

BOOL CUGHeading::OnSetCursor(CWnd*, UINT, UINT) {
    // The sizing cursor stays while an edge is armed or being sized, so the arrow never flickers
    // back over it.
    if (!m_sizingArmed && !m_sizingActive) SetCursor(m_GI->m_arrowCursor);
    else SetCursor(m_sizingKind == 0 ? m_GI->m_sizeWECursor : m_GI->m_sizeNSCursor);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The buttons.

void CUGHeading::OnLButtonDown(UINT, CPoint point) {
    CWnd* area = m_ctrl->m_cellArea;
    // The focus moves to the cell area before any sizing or click, so keys go there afterwards.
    if (FocusesCellsOnPress() && GetFocus() != area) area->SetFocus();
    if (CapturesEveryPress()) SetCapture();
    if (m_sizingArmed) {
        m_sizingActive = 1;
        // When every press already captured above, capture is not taken twice.
        if (!CapturesEveryPress()) SetCapture();
        return;
    }
    Button(point, TRUE);
}

void CUGHeading::OnLButtonUp(UINT, CPoint point) {
    // A release that EndSizing does not pass on ends here; otherwise it goes on as a normal click.
    if (m_sizingActive && !EndSizing()) return;
    Button(point, FALSE);
    // Capture is released only if this window still holds it, after the click has been handled.
    if (GetCapture() == this) ReleaseCapture();
}

void CUGHeading::OnLButtonDblClk(UINT, CPoint point) {
    // An armed edge gets the double click first; only when the subclass ignores it does it reach
    // the cell under the pointer.
    if (m_sizingArmed && DoubleClickEdge(point)) return;
    DoubleClick(point);
}

void CUGHeading::OnRButtonDown(UINT, CPoint point) {
    CWnd* area = m_ctrl->m_cellArea;
    if (FocusesCellsOnPress() && GetFocus() != area) area->SetFocus();
    int column = -1, row = -1;
    RightButton(point, TRUE, &column, &row);
    if (m_GI->m_popupMenusEnabled) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // The menu gets the cell RightButton found, or (-1, -1) when the press missed every
        // heading cell.
        m_ctrl->ShowPopupMenu(column, row, screen, Section());
    }
}

void CUGHeading::OnRButtonUp(UINT, CPoint point) {
    int column = -1, row = -1;
    RightButton(point, FALSE, &column, &row);
}

void CUGHeading::Button(CPoint point, BOOL down) {
    int column, row;
    CRect rect;
    if (CellFromPoint(point, &column, &row, &rect) != 0) return;
    // The cell type's result goes on to the notification, which can tell whether the type already
    // acted.
    const int handled = m_ctrl->CellTypeAt(column, row)->OnLeftButton(column, row, down, &rect, &point);
    NotifyButton(column, row, down, &rect, &point, handled);
}

void CUGHeading::DoubleClick(CPoint point) {
    int column, row;
    CRect rect;
    if (CellFromPoint(point, &column, &row, &rect) != 0) return;
    const int handled = m_ctrl->CellTypeAt(column, row)->OnDoubleClick(column, row, &rect, &point);
    NotifyDoubleClick(column, row, &rect, &point, handled);
}

void CUGHeading::RightButton(CPoint point, BOOL down, int* column, int* row) {
    CRect rect;
    if (CellFromPoint(point, column, row, &rect) != 0) {
        *column = *row = -1;
        return;
    }
    const int handled = m_ctrl->CellTypeAt(*column, *row)->OnRightButton(*column, *row, down, &rect, &point);
    NotifyRightButton(*column, *row, down, &rect, &point, handled);
}
