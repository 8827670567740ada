// The rectangle tracker: its parts, its bounds near the number limits, and the tracking loop
// ended by the button, by Esc or by the window going.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <climits>

#include "Dc.h"
#include "RectTracker.h"
#include "VirtualKeys.h"
#include "Wnd.h"

namespace {

// With resizeOutside the handles lie outside m_rect, which is where the parts in
// PartsAroundTheRectangle are placed.
constexpr UINT kClickStyle = CRectTracker::hatchedBorder | CRectTracker::resizeOutside;

// The handle size is fixed at 6 so that the expected parts and true rectangles are known: each
// handle reaches 6 pixels out from an edge.
CRectTracker Tracker(const CRect& r, UINT style = kClickStyle) {
    CRectTracker t(&r, style);
    t.m_nHandleSize = 6;
    return t;
}

TEST(RectTracker, PartsAroundTheRectangle) {
    const CRectTracker t = Tracker(CRect(100, 100, 200, 150));
    struct Case {
        CPoint at;
        int hit;
    };
    const Case cases[] = {
        {{95, 95}, CRectTracker::hitTopLeft},     {{203, 95}, CRectTracker::hitTopRight},
        {{203, 153}, CRectTracker::hitBottomRight}, {{95, 153}, CRectTracker::hitBottomLeft},
        {{148, 95}, CRectTracker::hitTop},        {{203, 124}, CRectTracker::hitRight},
        {{148, 153}, CRectTracker::hitBottom},    {{95, 124}, CRectTracker::hitLeft},
        {{120, 96}, CRectTracker::hitMiddle},     {{150, 125}, CRectTracker::hitMiddle},
        {{90, 90}, CRectTracker::hitNothing},     {{300, 300}, CRectTracker::hitNothing},
    };
    // For 100,100-200,150: (95,95) lies within 6 of the top-left corner; (148,95) is on the
    // top-centre handle; (120,96) is above the top edge but on no handle, so the border counts as
    // middle; (90,90) is beyond the 6 pixels.
    for (const Case& c : cases) EXPECT_EQ(t.HitTest(c.at), c.hit) << c.at.x << "," << c.at.y;
    // Without resize handles the border is all middle.
    const CRectTracker band = Tracker(CRect(100, 100, 200, 150), CRectTracker::hatchedBorder);
    // Without resizeOutside the same corner point falls on the hatched band, which counts as
    // middle.
    EXPECT_EQ(band.HitTest(CPoint(95, 95)), CRectTracker::hitMiddle);
}

TEST(RectTracker, InvertedAndExtremeRectanglesStayInRange) {
    CRect r;
    // The inverted rectangle is normalised to 100,100-200,150 and grown by 6 on each side:
    // 94,94-206,156.
    Tracker(CRect(200, 150, 100, 100)).GetTrueRect(&r);
    EXPECT_EQ(r, CRect(94, 94, 206, 156));
    Tracker(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)).GetTrueRect(&r);
    // Growing the full int range would overflow, so the true rectangle stays at the int limits.
    EXPECT_EQ(r, CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    // A rectangle only 2 wide that ends at INT_MAX still hits as middle at its centre column.
    EXPECT_EQ(Tracker(CRect(INT_MAX - 2, 0, INT_MAX, 10)).HitTest(CPoint(INT_MAX - 1, 5)),
              CRectTracker::hitMiddle);
    // Drawing such a tracker draws what fits and nothing else.
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        Tracker(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)).Draw(&dc);
        // Drawing the extreme tracker must leave the image usable; for the 10..30 tracker the
        // top-left handle spans 4..10, which covers pixel (5,5).
        Tracker(CRect(10, 10, 30, 30)).Draw(&dc);
    }
    EXPECT_NE(image.pixel(5, 5), QColor(Qt::white).rgb()) << "a handle outside the corner";
}

class Tracking : public ::testing::Test {
protected:
    // Track runs only while the left button is reported down, so SetUp marks it down; TearDown
    // clears it and deletes any deferred widgets.
    void SetUp() override {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        QApplication::setActiveWindow(wnd.GetWidget());
        platform_testing::SetKeyDown(VK_LBUTTON, true);
    }
    void TearDown() override {
        platform_testing::SetKeyDown(VK_LBUTTON, false);
        if (wnd.m_hWnd) wnd.DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Events are queued, not sent, so that Track's own loop reads them; a move carries the held
    // left button, while a press or release carries the left button as the one that changed.
    void Post(QEvent::Type type, QPoint p) {
        QWidget* w = wnd.GetWidget();
        const Qt::MouseButtons held = type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QCoreApplication::postEvent(w, new QMouseEvent(type, QPointF(p), QPointF(w->mapToGlobal(p)), button,
                                                       held, Qt::NoModifier));
    }
    // The button pressed again before each loop (a release that ended one goes on to the window).
    void Press() { platform_testing::SetKeyDown(VK_LBUTTON, true); }
    CWnd wnd;
};

TEST_F(Tracking, ADragMovesAResizeKeepsTheMinimumAndEscCancels) {
    CRectTracker t = Tracker(CRect(100, 100, 200, 150));
    // The drag starts at (120,96), a middle point, and ends at the release at (160,115): an offset
    // of (40,19), so the rectangle moves to 140,119-240,169.
    Post(QEvent::MouseMove, QPoint(150, 110));
    Post(QEvent::MouseButtonRelease, QPoint(160, 115));
    EXPECT_TRUE(t.Track(&wnd, CPoint(120, 96)));
    EXPECT_EQ(t.m_rect, CRect(140, 119, 240, 169));

    // The bottom handle is pulled up to y 40, above the top at 119; the minimum height of 20 stops
    // the bottom at 139.
    t.m_sizeMin = CSize(0, 20);
    Post(QEvent::MouseButtonRelease, QPoint(190, 40));
    Press();
    EXPECT_TRUE(t.Track(&wnd, CPoint(190, 172))) << "the bottom handle pulled far up";
    EXPECT_EQ(t.m_rect, CRect(140, 119, 240, 139));

    // Esc arrives before the release, so Track returns FALSE, leaves m_rect as it was and releases
    // the capture.
    Post(QEvent::MouseMove, QPoint(10, 10));
    QCoreApplication::postEvent(wnd.GetWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    Post(QEvent::MouseButtonRelease, QPoint(10, 10));
    Press();
    EXPECT_FALSE(t.Track(&wnd, CPoint(150, 116)));
    EXPECT_EQ(t.m_rect, CRect(140, 119, 240, 139));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// The band runs from (100,80) to the release at (20,10) and is stored normalised as 20,10-100,80.
TEST_F(Tracking, TheRubberBandIsNormalised) {
    CRectTracker t;
    Post(QEvent::MouseMove, QPoint(30, 20));
    Post(QEvent::MouseButtonRelease, QPoint(20, 10));
    EXPECT_TRUE(t.TrackRubberBand(&wnd, CPoint(100, 80)));
    EXPECT_EQ(t.m_rect, CRect(20, 10, 100, 80));
    // A click without a drag is no band.
    Post(QEvent::MouseButtonRelease, QPoint(50, 50));
    Press();
    EXPECT_FALSE(t.TrackRubberBand(&wnd, CPoint(50, 50)));
}

TEST_F(Tracking, TheWindowGoingEndsTheLoopAndGoesAfterIt) {
    CRectTracker t = Tracker(CRect(100, 100, 200, 150));
    Post(QEvent::MouseMove, QPoint(150, 110));
    // The queued DestroyWindow runs inside Track's loop; no release is posted, so only the
    // window's going can end the loop.
    QMetaObject::invokeMethod(qApp, [this] { wnd.DestroyWindow(); }, Qt::QueuedConnection);
    // Nothing ends it but the window's going.
    EXPECT_FALSE(t.Track(&wnd, CPoint(120, 96)));
    EXPECT_EQ(t.m_rect, CRect(100, 100, 200, 150));
    EXPECT_EQ(wnd.m_hWnd, nullptr) << "destroyed once the loop ended";
}

TEST_F(Tracking, NoLoopWithoutTheButtonDown) {
    // With the button up, both calls return FALSE at once; no events are posted, and none are
    // needed.
    platform_testing::SetKeyDown(VK_LBUTTON, false);
    CRectTracker t = Tracker(CRect(100, 100, 200, 150));
    EXPECT_FALSE(t.Track(&wnd, CPoint(120, 96)));
    EXPECT_FALSE(t.TrackRubberBand(&wnd, CPoint(120, 96)));
}

}  // namespace
