// The input method's composition for windows that show it themselves, the place they give it,
// and the open or closed input method a window shares with the windows inside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QWidget>

#include "Codec932.h"
#include "Edit.h"
#include "ImeComposition.h"
#include "InputMethod.h"
#include "Wnd.h"

namespace {

// Records each composition message with the composition string read from the window's input
// context at that moment, and keeps every character that reaches the window, so the test can
// compare both sequences with the toolkit's input method events.
class ComposingWnd : public CWnd {
public:
    std::vector<std::string> heard;
    // One handler serves start, change and end, telling them apart through GetCurrentMessage; only
    // a change writes its lParam into the record, as a number.
    LRESULT OnComposition(WPARAM, LPARAM lParam) {
        const MSG* msg = GetCurrentMessage();
        std::string what = msg->message == WM_IME_STARTCOMPOSITION ? "start"
                           : msg->message == WM_IME_ENDCOMPOSITION ? "end"
                                                                   : "change " + std::to_string(lParam);
        char buffer[32] = {};
        // The call gives the count of bytes copied, and the CString takes exactly that many, so an
        // empty composition records as an empty string; 32 bytes holds the two-character strings
        // used here.
        const LONG n = ImmGetCompositionString(ImmGetContext(m_hWnd), GCS_COMPSTR, buffer, sizeof buffer);
        heard.push_back(what + " " + CStringToUtf8(CString(buffer, static_cast<int>(n))));
        return 0;
    }
    void OnChar(UINT ch, UINT, UINT) { chars.push_back(ch); }
    std::vector<unsigned> chars;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ComposingWnd, CWnd)
ON_MESSAGE(WM_IME_STARTCOMPOSITION, OnComposition)
ON_MESSAGE(WM_IME_COMPOSITION, OnComposition)
ON_MESSAGE(WM_IME_ENDCOMPOSITION, OnComposition)
ON_WM_CHAR()
END_MESSAGE_MAP()

TEST(ImeComposition, ChangesAreHeardAndTheTextCommittedWhole) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    // Makes the top window active before the child takes focus.
    QApplication::setActiveWindow(top.GetWidget());
    ComposingWnd w;
    ASSERT_TRUE(w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &top, 1));
    w.SetFocus();
    QWidget* widget = w.GetWidget();
    // Each preedit replaces the whole composition; the first also starts it, so the start record
    // already reads "に".
    for (const char* preedit : {"に", "にほ", "日本"}) {
        QInputMethodEvent e(QString::fromUtf8(preedit), {});
        QApplication::sendEvent(widget, &e);
    }
    // A commit with no preedit empties the composition before ending it, giving the "change 8 "
    // record with nothing after it, then "end ".
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(widget, &commit);
    EXPECT_EQ(w.heard, (std::vector<std::string>{"start に", "change 8 に", "change 8 にほ", "change 8 日本", "change 8 ",
                                                 "end "}));
    // The committed text arrives as one character message per byte of its program encoding: two
    // characters, four bytes.
    const CString bytes = SJ("日本");
    ASSERT_EQ(w.chars.size(), 4u);
    // The cast keeps bytes above 127 from turning negative before they are compared with the
    // unsigned characters received.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.chars[static_cast<size_t>(i)], static_cast<unsigned char>(bytes[i]));
    // The composition window's area is where the input method places its candidates.
    COMPOSITIONFORM form{CFS_RECT, POINT{0, 0}, RECT{30, 40, 90, 60}};
    EXPECT_TRUE(ImmSetCompositionWindow(ImmGetContext(w.m_hWnd), &form));
    // The rectangle's right and bottom become width and height: 90 - 30 = 60 and 60 - 40 = 20.
    EXPECT_EQ(widget->inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect(30, 40, 60, 20));
    // With no context the composition's length reads as zero.
    EXPECT_EQ(ImmGetCompositionString(nullptr, GCS_COMPSTR, nullptr, 0), 0);
    top.DestroyWindow();
}

TEST(ImeComposition, OpenStatusIsSharedWithTheWindowsInside) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CWnd outer, inner;
    ASSERT_TRUE(outer.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &top, 1));
    ASSERT_TRUE(inner.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &outer, 2));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 50, 20), &inner, 3));
    // Closing the middle window's input method closes it for every window inside it, down to the
    // edit two levels below, while the top window it sits in stays open.
    ImmSetOpenStatus(ImmGetContext(outer.m_hWnd), FALSE);
    for (CWnd* w : {static_cast<CWnd*>(&outer), &inner, static_cast<CWnd*>(&edit)})
        EXPECT_FALSE(ImmGetOpenStatus(ImmGetContext(w->m_hWnd)));
    EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(top.m_hWnd)));
    // A window inside may still be set on its own.
    ImmSetOpenStatus(ImmGetContext(edit.m_hWnd), TRUE);
    // The edit's own setting does not reach back up to the window it sits in.
    EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(edit.m_hWnd)));
    EXPECT_FALSE(ImmGetOpenStatus(ImmGetContext(inner.m_hWnd)));
    top.DestroyWindow();
}

}  // namespace
