#pragma once
// CUGHeading: what the column heading, the row heading and the corner button share: their
// control and sheet, sizing by the mouse (an edge is armed while the pointer rests on it and
// sized while the left button holds it, with the sizing cursor), and the handling of the mouse
// buttons: a press or release on a heading cell goes to the cell's type and then to the
// control's notification for this window, and the right button shows the popup menu of the
// window's section. Each window supplies its cells, its edges and its notifications.
#include "Wnd.h"

class CDC;
class CUGCtrl;
class CUGGridInfo;

class CUGHeading : public CWnd {
    DECLARE_DYNAMIC(CUGHeading)
public:
    ~CUGHeading() override;

    // 0 and the heading cell under the point with its rectangle; 1 and (-1, -1) when none.
    virtual int CellFromPoint(CPoint point, int* column, int* row, RECT* rect);

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    int m_sizingArmed = 0;   // the pointer rests on a sizing edge
    int m_sizingActive = 0;  // the left button was pressed on it: moving the mouse sizes
    int m_sizingKind = 0;    // 0 the edge sizes a width, 1 a height
    int m_sizingIndex = -1;  // which column, row, heading column or heading row
    int m_startSize = 0;
    int m_startPosition = 0;     // the pointer's x or y when the edge was armed
    int m_startHeadingSize = 0;  // the heading's whole height or width then
    CRect m_dragLine{-1, -1, -1, -1};

protected:
    CUGHeading() = default;

    // This window's section of the popup menu (and of its drawing).
    virtual int Section() const = 0;
    virtual void Paint(CDC* dc) = 0;
    // Arms the edge under the pointer, if any (m_sizingArmed, m_sizingKind and what the window
    // needs to size it), and sets the cursor.
    virtual void FindSizingEdge(CPoint point) = 0;
    // Arms an edge: what it sizes (kind 0 a width, 1 a height) with its present size and the
    // heading's, from the pointer's x (width) or y (height); the sizing cursor shows.
    void ArmEdge(int kind, int index, int size, CPoint point, int headingSize = 0);
    // Sizes the armed edge to the pointer while the button holds it.
    virtual void Drag(CPoint point) = 0;
    // The button was released after sizing: the sizing ends (capture released); true when the
    // release then goes on as a click.
    virtual bool EndSizing() = 0;
    // Whether a press gives the focus to the cell area first; whether every left press holds
    // the mouse (otherwise only a press that starts a sizing does).
    virtual bool FocusesCellsOnPress() const { return true; }
    virtual bool CapturesEveryPress() const { return false; }
    // A double click on the armed edge: true when the window acts on it (nothing else follows).
    virtual bool DoubleClickEdge(CPoint) { return false; }

    // The left button pressed (down) or released on the window outside any sizing, a double
    // click, the right button: by default, on a heading cell, the cell's type and then the
    // window's notification. The right button leaves the cell it found (-1, -1 for none) for
    // the popup menu.
    virtual void Button(CPoint point, BOOL down);
    virtual void DoubleClick(CPoint point);
    virtual void RightButton(CPoint point, BOOL down, int* column, int* row);
    // The control's notifications of this window.
    virtual void NotifyButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) {}
    virtual void NotifyDoubleClick(int column, int row, RECT* rect, POINT* point, int handled) {}
    virtual void NotifyRightButton(int column, int row, BOOL down, RECT* rect, POINT* point, int handled) {}

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
