/*
 * Tests CRect, CPoint and CSize against the Windows conventions. The right and bottom edges lie
 * outside the rectangle, a rectangle with no area is empty, and any operation whose result has no
 * area gives the all-zero rectangle. Cases are tables run in loops, and each failure message names
 * the case.
 */
#include <gtest/gtest.h>

#include "Geometry.h"

namespace {

TEST(Geometry, RectEdgesFollowTheWindowsRules) {
    const CRect r(10, 20, 30, 60);
    // Width is right minus left (30 − 10 = 20) and height is bottom minus top (60 − 20 = 40). The
    // centre is the midpoint of each pair: (20, 40).
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_EQ(r.Size(), CSize(20, 40));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(30, 60));
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 40));

    struct PointCase {
        CPoint p;
        BOOL inside;
    };
    // (29, 59) is the last point inside. (30, 40) lies on the right edge and (20, 60) on the
    // bottom edge, and both count as outside.
    const PointCase points[] = {
        {{10, 20}, TRUE},  {{29, 59}, TRUE}, {{30, 40}, FALSE},
        {{20, 60}, FALSE}, {{9, 40}, FALSE}, {{20, 19}, FALSE},
    };
    for (const auto& c : points) EXPECT_EQ(r.PtInRect(c.p), c.inside) << c.p.x << "," << c.p.y;

    struct EmptyCase {
        CRect r;
        BOOL empty;
        BOOL null;
    };
    // A rectangle is empty when its width or height is zero or less, as with (5, 5, 4, 9). It is
    // null only when all four values are zero.
    const EmptyCase empties[] = {
        {{0, 0, 0, 0}, TRUE, TRUE},
        {{5, 5, 5, 9}, TRUE, FALSE},
        {{5, 5, 4, 9}, TRUE, FALSE},
        {{0, 0, 1, 1}, FALSE, FALSE},
    };
    for (const auto& c : empties) {
        EXPECT_EQ(c.r.IsRectEmpty(), c.empty);
        EXPECT_EQ(c.r.IsRectNull(), c.null);
    }
}

TEST(Geometry, RectOperations) {
    using Op = void (*)(CRect&);
    struct Case {
        const char* what;
        CRect start;
        Op op;
        CRect expected;
    };
    // The sides overloads take left, top, right and bottom amounts. Inflating (10, 10, 20, 20) by
    // 1, 2, 3, 4 gives (9, 8, 23, 24), and deflating by CRect(1, 2, 3, 4) gives (11, 12, 17, 16).
    // Rectangles that only touch at x = 10 share no point, so the result is zeroed whatever r held
    // before. A union ignores an empty input, and a union of two empty inputs zeroes r.
    const Case cases[] = {
        {"offset", {1, 2, 3, 4}, [](CRect& r) { r.OffsetRect(10, 20); }, {11, 22, 13, 24}},
        {"offset by size",
         {1, 2, 3, 4},
         [](CRect& r) { r.OffsetRect(CSize(-1, -2)); },
         {0, 0, 2, 2}},
        {"inflate", {10, 10, 20, 20}, [](CRect& r) { r.InflateRect(2, 3); }, {8, 7, 22, 23}},
        {"inflate sides",
         {10, 10, 20, 20},
         [](CRect& r) { r.InflateRect(1, 2, 3, 4); },
         {9, 8, 23, 24}},
        {"deflate", {10, 10, 20, 20}, [](CRect& r) { r.DeflateRect(2, 3); }, {12, 13, 18, 17}},
        {"deflate by rect",
         {10, 10, 20, 20},
         [](CRect& r) { r.DeflateRect(CRect(1, 2, 3, 4)); },
         {11, 12, 17, 16}},
        {"normalize", {20, 30, 10, 5}, [](CRect& r) { r.NormalizeRect(); }, {10, 5, 20, 30}},
        {"intersect",
         {},
         [](CRect& r) { r.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 15, 15)); },
         {5, 5, 10, 10}},
        {"touching edges do not intersect",
         {1, 1, 2, 2},
         [](CRect& r) { r.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)); },
         {0, 0, 0, 0}},
        {"union",
         {},
         [](CRect& r) { r.UnionRect(CRect(0, 0, 10, 10), CRect(5, 5, 15, 15)); },
         {0, 0, 15, 15}},
        {"union skips an empty one",
         {},
         [](CRect& r) { r.UnionRect(CRect(100, 100, 100, 200), CRect(5, 5, 15, 15)); },
         {5, 5, 15, 15}},
        {"union of two empty ones",
         {1, 1, 2, 2},
         [](CRect& r) { r.UnionRect(CRect(3, 3, 3, 3), CRect(4, 4, 4, 9)); },
         {0, 0, 0, 0}},
        {"and into itself",
         {0, 0, 10, 10},
         [](CRect& r) { r &= CRect(2, 2, 20, 20); },
         {2, 2, 10, 10}},
        {"or into itself",
         {0, 0, 10, 10},
         [](CRect& r) { r |= CRect(2, 2, 20, 20); },
         {0, 0, 20, 20}},
        {"plus point", {1, 1, 2, 2}, [](CRect& r) { r = r + CPoint(3, 4); }, {4, 5, 5, 6}},
        {"minus size", {1, 1, 2, 2}, [](CRect& r) { r = r - CSize(1, 1); }, {0, 0, 1, 1}},
        {"from point and size",
         {},
         [](CRect& r) { r = CRect(CPoint(5, 6), CSize(10, 20)); },
         {5, 6, 15, 26}},
    };
    for (const auto& c : cases) {
        CRect r = c.start;
        c.op(r);
        EXPECT_EQ(r, c.expected) << c.what;
    }

    CRect r;
    // The return value tells whether the result has any area. Disjoint rectangles give FALSE,
    // while an overlap of a single unit at (2, 2, 3, 3) gives TRUE.
    EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 1, 1), CRect(2, 2, 3, 3)));
    EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 3, 3), CRect(2, 2, 3, 3)));
    EXPECT_FALSE(r.UnionRect(CRect(), CRect()));
    EXPECT_TRUE(CRect(1, 2, 3, 4).EqualRect(CRect(1, 2, 3, 4)));
    EXPECT_NE(CRect(1, 2, 3, 4), CRect(1, 2, 3, 5));
}

TEST(Geometry, PointAndSizeArithmetic) {
    CPoint p(1, 2);
    p += CSize(10, 20);
    EXPECT_EQ(p, CPoint(11, 22));
    p -= CPoint(1, 2);
    EXPECT_EQ(p, CPoint(10, 20));
    // A point minus a point gives a CSize: (10, 20) − (4, 5) = (6, 15). A point plus a size gives
    // a point.
    EXPECT_EQ(p - CPoint(4, 5), CSize(6, 15));
    EXPECT_EQ(p + CSize(1, 1), CPoint(11, 21));
    EXPECT_EQ(-p, CPoint(-10, -20));
    EXPECT_EQ(CSize(3, 4) + CSize(1, 1), CSize(4, 5));
    EXPECT_EQ(CSize(3, 4) - CSize(1, 1), CSize(2, 3));
    EXPECT_NE(CSize(3, 4), CSize(4, 3));
}

}  // namespace
