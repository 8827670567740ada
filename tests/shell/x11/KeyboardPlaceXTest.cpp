// Where the keyboard is after a click into the other window, with keys and clicks sent through
// the X server to the real program: what is typed next goes where the user expects it.
#include <X11/keysym.h>

#include "ItemListView.h"
#include "TwoWindows.h"

namespace two_windows {

// The first window's keyboard in its item list pane (its row of card B clicked), then a value of
// the second window clicked: one click into a value of the first window gives that value the keys.
// End and the text typed go into it, not into the pane's incremental search, and Ctrl+S saves.
TEST_F(TwoWindows, AFirstClickIntoAValueTakesTheKeysFromTheOtherWindowsItemList) {
    ASSERT_TRUE(StartTwo());
    auto* pane = dynamic_cast<CItemListView*>(dynamic_cast<CQueltFrame*>(first)->m_wndSplitter.GetPane(0, 0));
    ASSERT_NE(pane, nullptr);
    CRect row;
    pane->GetList().GetItemRect(1, &row);
    CPoint at = row.CenterPoint();
    pane->GetList().ClientToScreen(&at);
    keys.Click(at.x, at.y);
    keys.WaitIdle();
    ASSERT_EQ(first->GetActiveView(), pane);
    ClickValue(second, kZip);
    ASSERT_EQ(Main()->MDIGetActive(), second);

    ClickValue(first, kAddr);
    EXPECT_EQ(Main()->MDIGetActive(), first);
    EXPECT_EQ(Focused(first), kAddr);
    keys.Press(XK_End);
    keys.Type("Q");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(ActiveDoc()->ActiveCardIndex(), 1);
    EXPECT_EQ(Saved(), "name,zip,addr,tel\r\nA,060,Sapporo,011\r\nB,980,SendaiQ,022\r\n");
    EXPECT_EQ(Stale(second), "");
}

}  // namespace two_windows
