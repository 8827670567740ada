#pragma once
// CRectTracker: a rectangle the user moves or resizes with the mouse. The border and the
// resize handles lie outside the rectangle, so the window that owns it draws them around its
// own children; while tracking, the feedback is drawn on a transparent layer above them.
#include "Geometry.h"
#include "WinTypes.h"

class CDC;
class CWnd;

class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle);

    // The rectangle and everything drawn around it (border and handles), normalised.
    void GetTrueRect(LPRECT lpTrueRect) const;
    void Draw(CDC* pDC) const;
    // Which part of the tracker a point (in the rectangle's coordinates) lies on.
    int HitTest(CPoint point) const;
    // Sets the cursor for the part under the mouse; FALSE when the mouse is not over the
    // tracker, or the window is not the one that was hit.
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
    // The mouse moves or resizes the rectangle until the left button is released (TRUE when the
    // rectangle changed), Esc is pressed, capture goes elsewhere or the window goes (FALSE, the
    // rectangle as it was). The point is in the window's client coordinates.
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
    // A band drawn from the point; TRUE when the button was released over a band that is not
    // empty, which becomes the (normalised) rectangle.
    BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);

    CRect m_rect;
    UINT m_nStyle = 0;
    int m_nHandleSize = 4;
    CSize m_sizeMin;

private:
    // The rectangle of a handle (0..7).
    CRect HandleRect(int handle) const;
    // The rectangle with the change a hit part makes when the mouse has moved by (dx, dy).
    CRect Moved(const CRect& start, int hit, int dx, int dy, BOOL bAllowInvert) const;
    BOOL TrackLoop(CWnd* pWnd, CPoint point, int hit, BOOL bAllowInvert, bool band);
};
