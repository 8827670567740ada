// Windows of their own: painting on request, scroll bars, the wheel, the input method.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "Brush.h"
#include "Codec932.h"
#include "ClientDC.h"
#include "Dc.h"
#include "PaintDC.h"
#include "QuietScrollBar.h"
#include "InputMethod.h"
#include "Wnd.h"

namespace {

// A child window that records what each handler receives, so tests can compare the messages with
// the toolkit events that caused them.
class PaintWnd : public CWnd {
public:
    int paints = 0;
    CRect lastPaint;
    std::vector<short> wheels;
    std::vector<unsigned> chars;
    std::vector<WPARAM> imeNotes;
    std::vector<std::pair<UINT, UINT>> scrolls;
    // CPaintDC supplies the rectangle to paint in rcPaint and validates it, so GetUpdateRect is
    // empty after the paint.
    void OnPaint() {
        CPaintDC dc(this);
        ++paints;
        lastPaint = dc.m_ps.rcPaint;
        dc.FillSolidRect(&dc.m_ps.rcPaint, RGB(0, 128, 0));
    }
    BOOL OnMouseWheel(UINT, short delta, CPoint) {
        wheels.push_back(delta);
        return TRUE;
    }
    void OnChar(UINT ch, UINT, UINT) { chars.push_back(ch); }
    LRESULT OnImeNotify(WPARAM w, LPARAM) {
        imeNotes.push_back(w);
        return 0;
    }
    void OnVScroll(UINT code, UINT pos, CScrollBar*) { scrolls.emplace_back(code, pos); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PaintWnd, CWnd)
ON_WM_PAINT()
ON_WM_MOUSEWHEEL()
ON_WM_CHAR()
ON_WM_VSCROLL()
ON_MESSAGE(WM_IME_NOTIFY, OnImeNotify)
END_MESSAGE_MAP()

class Windows : public ::testing::Test {
protected:
    // A child 200 by 100 is placed in a 300 by 200 top window; pending events are processed,
    // including the first paint, and then paints is reset so each test counts only its own.
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE,
                                 CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 110),
                               &top, 100));
        QApplication::setActiveWindow(top.GetWidget());
        QCoreApplication::processEvents();
        wnd.paints = 0;
    }
    void TearDown() override { top.DestroyWindow(); }
    void Wheel(int delta) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(wnd.GetWidget(), &e);
    }
    CWnd top;
    PaintWnd wnd;
};

// UpdateWindow paints synchronously, exactly the invalid rectangle, and leaves nothing invalid.
TEST_F(Windows, InvalidRegionsPaintAtOnceOnUpdateWindow) {
    CRect r;
    EXPECT_FALSE(wnd.GetUpdateRect(&r));
    const CRect part(5, 6, 25, 16);
    wnd.InvalidateRect(&part);
    ASSERT_TRUE(wnd.GetUpdateRect(&r));
    EXPECT_EQ(r, part);
    wnd.UpdateWindow();  // synchronous
    EXPECT_EQ(wnd.paints, 1);
    EXPECT_EQ(wnd.lastPaint, part);
    EXPECT_FALSE(wnd.GetUpdateRect(&r));
    // With redrawing off nothing paints.
    wnd.SetRedraw(FALSE);
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.paints, 1);
    wnd.SetRedraw(TRUE);
    const QImage shot = wnd.GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(0, 128, 0));
}

// Deltas are added up until they reach 120, which is then reported with the rest kept: 80+80 gives
// 120 with 40 left; in 80, -40, -80 the turn drops the 80, and -40-80 gives -120; 100,100,100
// gives 120 at 200 (80 left) and again at 180 (60 left).
TEST_F(Windows, WheelDeltasBelowOneNotchAddUpAndATurnDropsThem) {
    const struct {
        std::vector<int> deltas;
        std::vector<short> want;
    } cases[] = {
        {{120}, {120}},
        {{-240}, {-240}},
        {{40, 40, 40}, {120}},
        {{80, 80}, {120}},         // 40 stays over
        {{80, -40, -80}, {-120}},  // the turn drops the 80
        {{100, 100, 100}, {120, 120}},
    };
    for (const auto& c : cases) {
        // What is left over belongs to the window, so each case gets a new one.
        PaintWnd fresh;  // nothing left over from an earlier turn
        ASSERT_TRUE(fresh.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 120, 50, 170),
                                 &top, 101));
        for (int d : c.deltas) {
            QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, d), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(fresh.GetWidget(), &e);
        }
        EXPECT_EQ(fresh.wheels, c.want);
        fresh.DestroyWindow();
    }
}

// The range of 3,000,000 is wider than 16 bits, so positions have to be kept at full width to read
// back whole.
TEST_F(Windows, OwnScrollBarsKeep32BitPositionsAndReportRequests) {
    PaintWnd sw;
    ASSERT_TRUE(sw.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                          CRect(0, 0, 100, 100), &top, 102));
    CRect before;
    sw.GetClientRect(&before);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 3000000, 100, 2500000, 0};
    sw.SetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(sw.GetScrollPos(SB_VERT), 2500000);
    CRect after;
    sw.GetClientRect(&after);
    EXPECT_LT(after.Width(), before.Width());  // the bar takes its place from the client area
    // SetScrollPos returns the old position, and the new one is clamped to max - page + 1: 3000000
    // - 100 + 1 = 3000000 - 99.
    EXPECT_EQ(sw.SetScrollPos(SB_VERT, 9000000), 2500000);
    EXPECT_EQ(sw.GetScrollPos(SB_VERT), 3000000 - 99);  // clamped to the last page
    EXPECT_EQ(sw.GetScrollLimit(SB_VERT), 3000000 - 99);
    // The user's request arrives; the bar waits for the program to move it.
    auto* bar = sw.GetWidget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    // The line-down action reaches OnVScroll as SB_LINEDOWN, but the position stays where it was
    // until the program sets it.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(sw.scrolls.size(), 1u);
    EXPECT_EQ(sw.scrolls[0].first, SB_LINEDOWN);
    EXPECT_EQ(sw.GetScrollPos(SB_VERT), 3000000 - 99);
    // A range that fits hides the bar again.
    si = SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 10, 100, 0, 0};
    sw.SetScrollInfo(SB_VERT, &si);
    sw.GetClientRect(&after);
    EXPECT_EQ(after, before);
    sw.DestroyWindow();
}

TEST_F(Windows, InputMethodHintAndCommittedCharacters) {
    wnd.SetFocus();
    HIMC imc = ImmGetContext(wnd.m_hWnd);
    ASSERT_NE(imc, nullptr);
    // The context starts open; closing it sets PreferLatin rather than LatinOnly and keeps the
    // input method enabled.
    EXPECT_TRUE(ImmGetOpenStatus(imc));
    ImmSetOpenStatus(imc, FALSE);  // "closed": Latin preferred, never disabled
    EXPECT_FALSE(ImmGetOpenStatus(imc));
    // Latin is preferred, nothing is forbidden: the user can still switch Japanese on.
    EXPECT_TRUE(wnd.GetWidget()->inputMethodHints() & Qt::ImhPreferLatin);
    EXPECT_FALSE(wnd.GetWidget()->inputMethodHints() & Qt::ImhLatinOnly);
    EXPECT_TRUE(wnd.GetWidget()->testAttribute(Qt::WA_InputMethodEnabled));
    ImmSetOpenStatus(imc, TRUE);
    EXPECT_TRUE(ImmGetOpenStatus(imc));
    ImmReleaseContext(wnd.m_hWnd, imc);

    // Two preedit updates in one composition send IMN_GUIDELINE only for the first one.
    QInputMethodEvent start(QString::fromUtf8("にほん"), {});
    QApplication::sendEvent(wnd.GetWidget(), &start);
    QInputMethodEvent more(QString::fromUtf8("にほんご"), {});
    QApplication::sendEvent(wnd.GetWidget(), &more);
    EXPECT_EQ(wnd.imeNotes, std::vector<WPARAM>{IMN_GUIDELINE});  // once, at the start
    // The committed text is converted with CStringFromUtf8, and each resulting byte arrives as its
    // own WM_CHAR.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日本a"));
    QApplication::sendEvent(wnd.GetWidget(), &commit);
    const std::string bytes = CStringFromUtf8("日本a").ToStdString();
    std::vector<unsigned> want;
    for (unsigned char b : bytes) want.push_back(b);
    EXPECT_EQ(wnd.chars, want);  // lead byte first, one message a byte
}

// With Ctrl held, a letter gives its control code whatever the text: A gives 1, and Shift+V gives
// 22; text that is already "\x03" gives 3, and without Ctrl the text itself ('a') is sent.
TEST_F(Windows, ControlWithALetterTypesItsControlCode) {
    wnd.SetFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;  // what the input gives with the key
        unsigned ch;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, "a", 1},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "V", 22},
        {Qt::Key_C, Qt::ControlModifier, "\x03", 3},
        {Qt::Key_A, Qt::NoModifier, "a", 'a'},
    };
    for (const auto& c : cases) {
        wnd.chars.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
        QApplication::sendEvent(wnd.GetWidget(), &press);
        EXPECT_EQ(wnd.chars, std::vector<unsigned>{c.ch}) << c.text;
    }
}

TEST_F(Windows, ScrollWindowMovesTheImageAndInvalidatesTheUncoveredStrip) {
    // Painting first clears anything pending, so the only invalid part is the strip invalidated
    // next.
    wnd.UpdateWindow();
    const CRect part(0, 0, 200, 10);
    wnd.InvalidateRect(&part);
    // The invalid strip 0..10 moves up with the image to -16..-6, and the uncovered bottom strip
    // 84..100 of the 100-high client becomes invalid; their union is 0,-16,200,100.
    wnd.ScrollWindow(0, -16);  // the content moves up by 16
    CRect r;
    ASSERT_TRUE(wnd.GetUpdateRect(&r));
    // The waiting strip moved with the image; the strip uncovered at the bottom waits too.
    EXPECT_EQ(r, CRect(0, -16, 200, 100));
    wnd.UpdateWindow();
    EXPECT_FALSE(wnd.GetUpdateRect(&r));
}

class CaptureWnd : public CWnd {
public:
    int lost = 0;
    // Counts WM_CAPTURECHANGED, which the window receives when it loses the capture.
    void OnCaptureChanged(CWnd*) { ++lost; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CaptureWnd, CWnd)
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

TEST_F(Windows, CaptureAndItsLoss) {
    CaptureWnd a;
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &top, 103));
    // SetCapture returns the previous owner, here none; ReleaseCapture then sends exactly one
    // capture-change message.
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &a);
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(a.lost, 1);
    a.DestroyWindow();
}

// A parent that colours its static labels, as dialogs do with WM_CTLCOLOR.
class ColouringParent : public CWnd {
public:
    CBrush white{RGB(255, 255, 255)};
    std::vector<UINT> kinds;
    // Records each nCtlColor kind, sets red text and returns the white brush, which stays valid as
    // long as the parent exists.
    HBRUSH OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
        kinds.push_back(nCtlColor);
        pDC->SetTextColor(RGB(200, 0, 0));
        return white;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ColouringParent, CWnd)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(ControlColours, TheParentChoosesTextColourAndBackground) {
    ColouringParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100),
                                nullptr, 0));
    CWnd label;
    ASSERT_TRUE(
        label.Create("STATIC", "label", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 10));
    CWnd check;
    ASSERT_TRUE(check.Create("BUTTON", "check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                             CRect(0, 30, 100, 50), &parent, 11));
    // grab paints each control, and each asks its parent for colours; the answer is applied to the
    // label's palette, with the background auto-filled.
    label.GetWidget()->grab();
    check.GetWidget()->grab();
    EXPECT_EQ(parent.kinds, (std::vector<UINT>{CTLCOLOR_STATIC,
                                               CTLCOLOR_STATIC}));  // a check box asks as a static
    EXPECT_EQ(label.GetWidget()->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    EXPECT_EQ(label.GetWidget()->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_TRUE(label.GetWidget()->autoFillBackground());
    parent.DestroyWindow();
}

}  // namespace

namespace {

class PaintCount : public QObject {
public:
    int paints = 0;
    // Counts paint events without consuming them (it returns false), so the bar still paints
    // normally.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// On a 600-pixel bar with a range of a million, a step of 1 moves the thumb by less than a pixel,
// so no repaint happens; 500000 moves it, and a new range repaints.
TEST(QuietScrollBarTest, RepaintsANewPositionOnlyWhenTheThumbMoves) {
    QWidget top;
    top.resize(40, 600);
    auto* bar = new QuietScrollBar(Qt::Vertical, &top);
    bar->setGeometry(0, 0, 17, 600);
    bar->setRange(0, 1000000);
    bar->setPageStep(40);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    PaintCount count;
    bar->installEventFilter(&count);
    bar->repaint();
    ASSERT_EQ(count.paints, 1);
    // One position of a million: the thumb stays on its pixel.
    bar->setValue(1);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(count.paints, 1);
    // Half way: it moves and is painted.
    bar->setValue(500000);
    QApplication::processEvents();
    EXPECT_EQ(count.paints, 2);
    // A new range repaints as any bar does.
    bar->setRange(0, 10);
    QApplication::processEvents();
    EXPECT_EQ(count.paints, 3);
}

}  // namespace
