/*
 * Gives the Windows point, size and rectangle structs and the classes that work with them. CPoint,
 * CSize and CRect derive from POINT, SIZE and RECT and add no fields, so they pass wherever the
 * plain structs are taken, and CRect also converts to the pointer types. A point minus a point
 * gives a size, a point plus a size gives a point, and CRect offsets, grows, intersects and unites
 * rectangles in place; its const operators work on a copy. No method normalizes or checks order on
 * its own, so a rectangle whose right edge lies left of its left edge has a negative width and
 * counts as empty.
 */
#pragma once
// Points, sizes and rectangles with the Windows rules: a rectangle holds its left and top edges
// but not its right and bottom ones, so PtInRect excludes them and Width() is right - left.
#include <algorithm>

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
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

class CSize;
class CRect;

class CPoint : public POINT {
public:
    constexpr CPoint() noexcept : POINT{0, 0} {}
    constexpr CPoint(LONG initX, LONG initY) noexcept : POINT{initX, initY} {}
    // Implicit, so a POINT converts wherever a CPoint is wanted; the SIZE constructor below is
    // explicit, so a SIZE becomes a point only when the conversion is written out.
    constexpr CPoint(POINT p) noexcept : POINT(p) {}  // NOLINT: implicit
    constexpr explicit CPoint(SIZE s) noexcept : POINT{s.cx, s.cy} {}

    void SetPoint(LONG X, LONG Y) noexcept {
        x = X;
        y = Y;
    }
    void Offset(LONG dx, LONG dy) noexcept {
        x += dx;
        y += dy;
    }
    void Offset(POINT p) noexcept { Offset(p.x, p.y); }
    void Offset(SIZE s) noexcept { Offset(s.cx, s.cy); }

    CPoint& operator+=(SIZE s) noexcept {
        Offset(s);
        return *this;
    }
    CPoint& operator-=(SIZE s) noexcept {
        Offset(-s.cx, -s.cy);
        return *this;
    }
    CPoint& operator+=(POINT p) noexcept {
        Offset(p);
        return *this;
    }
    CPoint& operator-=(POINT p) noexcept {
        Offset(-p.x, -p.y);
        return *this;
    }
    constexpr CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
    constexpr CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
    constexpr CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
    constexpr CPoint operator-() const noexcept { return CPoint(-x, -y); }
    // Declared here and defined after CSize, which must be complete before a function can return
    // it: CPoint(5,7) - CPoint(2,3) gives CSize(3,4).
    inline CSize operator-(POINT p) const noexcept;

    // As a friend taking the base structs, it compares a CPoint with a POINT in either order and
    // is found through argument-dependent lookup.
    friend constexpr bool operator==(const POINT& a, const POINT& b) noexcept {
        return a.x == b.x && a.y == b.y;
    }
};

class CSize : public SIZE {
public:
    constexpr CSize() noexcept : SIZE{0, 0} {}
    constexpr CSize(LONG initCX, LONG initCY) noexcept : SIZE{initCX, initCY} {}
    constexpr CSize(SIZE s) noexcept : SIZE(s) {}  // NOLINT: implicit
    // Explicit, like CPoint's constructor from SIZE.
    constexpr explicit CSize(POINT p) noexcept : SIZE{p.x, p.y} {}

    CSize& operator+=(SIZE s) noexcept {
        cx += s.cx;
        cy += s.cy;
        return *this;
    }
    CSize& operator-=(SIZE s) noexcept {
        cx -= s.cx;
        cy -= s.cy;
        return *this;
    }
    constexpr CSize operator+(SIZE s) const noexcept { return CSize(cx + s.cx, cy + s.cy); }
    constexpr CSize operator-(SIZE s) const noexcept { return CSize(cx - s.cx, cy - s.cy); }
    constexpr CSize operator-() const noexcept { return CSize(-cx, -cy); }

    friend constexpr bool operator==(const SIZE& a, const SIZE& b) noexcept {
        return a.cx == b.cx && a.cy == b.cy;
    }
};

inline CSize CPoint::operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }

class CRect : public RECT {
public:
    constexpr CRect() noexcept : RECT{0, 0, 0, 0} {}
    constexpr CRect(LONG l, LONG t, LONG r, LONG b) noexcept : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) noexcept : RECT(r) {}  // NOLINT: implicit
    // Dereferences r at once, so r must not be null.
    constexpr CRect(LPCRECT r) noexcept : RECT(*r) {}     // NOLINT: implicit
    // CRect(CPoint(2,3), CSize(4,5)) gives (2,3,6,8).
    constexpr CRect(POINT topLeft, SIZE size) noexcept
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight) noexcept
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Lets a CRect be passed where an LPRECT or LPCRECT is taken, as with IntersectRect's and
    // UnionRect's arguments.
    operator LPRECT() noexcept { return this; }         // NOLINT: as the class library has it
    operator LPCRECT() const noexcept { return this; }  // NOLINT

    // Negative when the edges stand the wrong way round; NormalizeRect puts them right.
    constexpr LONG Width() const noexcept { return right - left; }
    constexpr LONG Height() const noexcept { return bottom - top; }
    constexpr CSize Size() const noexcept { return CSize(Width(), Height()); }
    // Copies of the corners; assign through SetRect or the members.
    constexpr const CPoint TopLeft() const noexcept { return CPoint(left, top); }
    constexpr const CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
    // Integer division truncates toward zero: (1,1,4,4) has its centre at (2,2), and (-3,0,0,2)
    // has a centre x of -1.
    constexpr CPoint CenterPoint() const noexcept {
        return CPoint((left + right) / 2, (top + bottom) / 2);
    }

    // Empty: no area (a width or height of zero or less). Null: all four values zero.
    constexpr BOOL IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
    // A null rectangle is always empty, but (5,5,5,5) is empty and not null.
    constexpr BOOL IsRectNull() const noexcept {
        return left == 0 && top == 0 && right == 0 && bottom == 0;
    }
    // For (0,0,10,10), the points (0,0) and (9,9) are inside, while (10,0) and (0,10) are not.
    constexpr BOOL PtInRect(POINT p) const noexcept {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // r must not be null.
    constexpr BOOL EqualRect(LPCRECT r) const noexcept {
        return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
    }

    void SetRect(LONG l, LONG t, LONG r, LONG b) noexcept {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT topLeft, POINT bottomRight) noexcept {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    // Assigns through the RECT base, so only the four edges are written.
    void CopyRect(LPCRECT r) noexcept { *static_cast<RECT*>(this) = *r; }

    // Moves the rectangle without changing its size: (0,0,10,10) offset by (3,-2) gives
    // (3,-2,13,8).
    void OffsetRect(LONG dx, LONG dy) noexcept {
        SetRect(left + dx, top + dy, right + dx, bottom + dy);
    }
    void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) noexcept { OffsetRect(s.cx, s.cy); }
    // Moves every edge outwards (Inflate) or inwards (Deflate).
    void InflateRect(LONG dx, LONG dy) noexcept { InflateRect(dx, dy, dx, dy); }
    void InflateRect(SIZE s) noexcept { InflateRect(s.cx, s.cy); }
    // Takes r's four values as amounts for each edge, not as coordinates: with r = (1,2,3,4), the
    // left edge moves out by 1, the top by 2, the right by 3 and the bottom by 4.
    void InflateRect(LPCRECT r) noexcept { InflateRect(r->left, r->top, r->right, r->bottom); }
    // InflateRect(1,2) on (0,0,10,10) gives (-1,-2,11,12). Negative amounts move the edges
    // inwards, which is all the Deflate forms do.
    void InflateRect(LONG l, LONG t, LONG r, LONG b) noexcept {
        SetRect(left - l, top - t, right + r, bottom + b);
    }
    void DeflateRect(LONG dx, LONG dy) noexcept { InflateRect(-dx, -dy, -dx, -dy); }
    void DeflateRect(SIZE s) noexcept { DeflateRect(s.cx, s.cy); }
    // Deflating (0,0,10,10) by 6 on every side leaves (6,6,4,4): an empty rectangle whose edges
    // stand the wrong way round.
    void DeflateRect(LPCRECT r) noexcept { InflateRect(-r->left, -r->top, -r->right, -r->bottom); }
    void DeflateRect(LONG l, LONG t, LONG r, LONG b) noexcept { InflateRect(-l, -t, -r, -b); }
    // Swaps left and right, top and bottom where they stand the wrong way round.
    void NormalizeRect() noexcept {
        // (10,0,0,5) becomes (0,0,10,5).
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }

    // The common part of two rectangles; FALSE, and an all-zero rectangle, when it is empty.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) noexcept {
        // r is built in full before this rectangle is written, so a or b may point to this
        // rectangle itself. (0,0,10,10) and (5,5,20,20) give (5,5,10,10); (0,0,5,5) and (5,0,10,5)
        // only touch, so right 5 <= left 5 and the result is empty.
        const RECT r{std::max(a->left, b->left), std::max(a->top, b->top),
                     std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
        if (r.right <= r.left || r.bottom <= r.top) {
            SetRectEmpty();
            return FALSE;
        }
        CopyRect(&r);
        return TRUE;
    }
    // The smallest rectangle holding both; an empty one takes no part. FALSE, and an all-zero
    // rectangle, when both are empty.
    BOOL UnionRect(LPCRECT a, LPCRECT b) noexcept {
        // Both emptiness tests run before anything is written.
        const bool aEmpty = CRect(a).IsRectEmpty(), bEmpty = CRect(b).IsRectEmpty();
        if (aEmpty && bEmpty) {
            SetRectEmpty();
            return FALSE;
        }
        // (0,0,0,5) has no width, so combining it with (2,2,4,4) gives (2,2,4,4), not a rectangle
        // stretched to x 0.
        if (aEmpty || bEmpty) {
            CopyRect(aEmpty ? b : a);
            return TRUE;
        }
        // The result also covers the space between the two: (0,0,2,2) and (5,5,6,6) give
        // (0,0,6,6). All the arguments are read before SetRect writes.
        SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom));
        return TRUE;
    }

    CRect& operator=(const RECT& r) noexcept {
        CopyRect(&r);
        return *this;
    }
    CRect& operator+=(POINT p) noexcept {
        OffsetRect(p);
        return *this;
    }
    CRect& operator+=(SIZE s) noexcept {
        OffsetRect(s);
        return *this;
    }
    CRect& operator-=(POINT p) noexcept {
        OffsetRect(-p.x, -p.y);
        return *this;
    }
    CRect& operator-=(SIZE s) noexcept {
        OffsetRect(-s.cx, -s.cy);
        return *this;
    }
    CRect& operator&=(const RECT& r) noexcept {
        // Works on a copy of this rectangle, so the values read are never the ones being
        // overwritten. The BOOL result is dropped, and an empty intersection leaves (0,0,0,0).
        const RECT self = *this;
        IntersectRect(&self, &r);
        return *this;
    }
    CRect& operator|=(const RECT& r) noexcept {
        const RECT self = *this;
        // A union with an empty r leaves this rectangle unchanged, and two empty rectangles give
        // (0,0,0,0).
        UnionRect(&self, &r);
        return *this;
    }
    // The binary operators apply the compound operator to a copy and leave this rectangle
    // untouched.
    CRect operator+(POINT p) const noexcept { return CRect(*this) += p; }
    CRect operator-(POINT p) const noexcept { return CRect(*this) -= p; }
    CRect operator+(SIZE s) const noexcept { return CRect(*this) += s; }
    CRect operator-(SIZE s) const noexcept { return CRect(*this) -= s; }
    CRect operator&(const RECT& r) const noexcept { return CRect(*this) &= r; }
    CRect operator|(const RECT& r) const noexcept { return CRect(*this) |= r; }

    // Compares all four edges, so two empty rectangles at different places are unequal; EqualRect
    // gives the same answer through a pointer.
    friend constexpr bool operator==(const RECT& a, const RECT& b) noexcept {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};
