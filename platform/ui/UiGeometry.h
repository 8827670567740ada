/*
 * Supplies plain POINT, SIZE and RECT structs, and thin CPoint, CSize and CRect wrappers, when
 * Geometry.h cannot be included. The wrappers add no fields, so each converts to and from its
 * struct, and a CRect passes wherever an LPRECT or LPCRECT is taken. Rectangles are half-open:
 * right and bottom lie outside.
 */
#pragma once
// Points, sizes and rectangles for the windows layer. The platform core is getting its own
// (Geometry.h); until it is there this layer carries the few members it uses.
#if __has_include("Geometry.h")
#include "Geometry.h"
#else
#include "WinTypes.h"

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}  // NOLINT
    void Offset(int dx, int dy) { x += dx; y += dy; }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int w, int h) : SIZE{w, h} {}
    CSize(SIZE s) : SIZE(s) {}  // NOLINT
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}  // NOLINT
    CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates toward zero: left -3 and right 0 give -1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // A rectangle with zero or negative width or height is empty, so {5,0,5,10} is empty while not
    // being null.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // For {0,0,10,10}, (9,9) is inside and (10,5) is not.
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Each side moves outward: {0,0,10,10} inflated by (2,1) becomes {-2,-1,12,11}.
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect() {
        if (left > right) { LONG t = left; left = right; right = t; }
        if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
    }
    BOOL IntersectRect(LPCRECT a, LPCRECT b) {
        // Each field is read from a and b before it is written, so either may be this rectangle.
        // {0,0,10,10} and {5,5,20,20} give {5,5,10,10}; with {20,0,30,10} instead, the result is
        // all zeros and FALSE.
        left = a->left > b->left ? a->left : b->left;
        top = a->top > b->top ? a->top : b->top;
        right = a->right < b->right ? a->right : b->right;
        bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
        if (IsRectEmpty()) { SetRectEmpty(); return FALSE; }
        return TRUE;
    }
    BOOL UnionRect(LPCRECT a, LPCRECT b) {
        // The copies guard against a or b being this rectangle, which the assignments below would
        // overwrite.
        const CRect ra(*a), rb(*b);
        // An empty side is ignored; when both are empty, the result is b and FALSE.
        if (ra.IsRectEmpty()) { *this = rb; return !IsRectEmpty(); }
        if (rb.IsRectEmpty()) { *this = ra; return TRUE; }
        left = ra.left < rb.left ? ra.left : rb.left;
        top = ra.top < rb.top ? ra.top : rb.top;
        right = ra.right > rb.right ? ra.right : rb.right;
        bottom = ra.bottom > rb.bottom ? ra.bottom : rb.bottom;
        return TRUE;
    }
    operator LPRECT() { return this; }               // NOLINT
    operator LPCRECT() const { return this; }        // NOLINT
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};
#endif
