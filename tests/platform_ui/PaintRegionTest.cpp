// Whether a paint message asks for no more than a window queued itself, and the frame of a
// multi-line edit, which only a border style gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QPlainTextEdit>

#include "Edit.h"
#include "PaintDC.h"
#include "PaintRegion.h"
#include "Wnd.h"

namespace {

class AskingWnd : public CWnd {
public:
    std::vector<CRect> mine;
    std::vector<bool> within;
    void OnPaint() {
        CPaintDC dc(this);
        within.push_back(PaintRegionWithin(this, mine.data(), static_cast<int>(mine.size())) != FALSE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(AskingWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(PaintRegion, WithinWhatTheWindowAskedFor) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    AskingWnd w;
    ASSERT_TRUE(w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &top, 1));
    QApplication::processEvents();
    w.within.clear();
    w.mine = {CRect(0, 0, 20, 10), CRect(100, 50, 150, 70)};
    // Two far rectangles of its own: within; a strip between them as well: not.
    w.InvalidateRect(&w.mine[0], FALSE);
    w.InvalidateRect(&w.mine[1], FALSE);
    w.UpdateWindow();
    const CRect between(40, 20, 60, 30);
    w.InvalidateRect(&w.mine[0], FALSE);
    w.InvalidateRect(&between, FALSE);
    w.UpdateWindow();
    EXPECT_EQ(w.within, (std::vector<bool>{true, false}));
    // Outside a paint message of that window: no.
    EXPECT_FALSE(PaintRegionWithin(&w, w.mine.data(), 2));
    top.DestroyWindow();
}

TEST(PaintRegion, MultiLineEditFramedOnlyWithABorder) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    struct Case {
        DWORD style;
        DWORD exStyle;
        bool framed;
    };
    for (const Case c : {Case{0, 0, false}, Case{WS_BORDER, 0, true}, Case{0, WS_EX_CLIENTEDGE, true}}) {
        CEdit edit;
        ASSERT_TRUE(edit.CreateEx(c.exStyle, "EDIT", nullptr, WS_CHILD | WS_VISIBLE | ES_MULTILINE | c.style,
                                  CRect(0, 0, 100, 40), &top, 5));
        auto* widget = qobject_cast<QPlainTextEdit*>(edit.GetWidget());
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->frameShape() != QFrame::NoFrame, c.framed) << c.style << " " << c.exStyle;
        edit.DestroyWindow();
    }
    top.DestroyWindow();
}

}  // namespace
