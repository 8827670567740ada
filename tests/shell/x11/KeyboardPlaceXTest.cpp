// Where the keyboard is after a click into the other window, a key in a choice list and a moved
// item, with keys and clicks sent through the X server to the real program: what is typed next
// goes where the user expects it.
#include <X11/keysym.h>

#include <ostream>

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

// A choice list (顧客, its entries A and B) before a text value (メモ): Enter or Tab in the
// choice goes on to メモ, which takes what is typed next; Shift+Tab there comes back.
class ChoiceKeys : public XShell, public ::testing::WithParamInterface<unsigned long> {};

TEST_P(ChoiceKeys, GoOnToTheNextItem) {
    saved = files + "/cards.csv";
    WriteFile("cards.qcj",
              "{\"prop\": {\"IsFirstLineItem\": 1, \"ItemProps\": ["
              "{\"IsProperty\": 1, \"Type\": 1, \"OptionArray\": [\"A\", \"B\"]}, {\"IsProperty\": 1, \"Type\": 0}]}}");
    ASSERT_TRUE(StartActive(WriteFile("cards.csv", "kokyaku,memo\r\nA,m\r\n")));
    CQueltView* form = CardFormOf(0);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->GetEditControl(0), form->m_pValues[0]) << "a choice list";
    QWidget* choice = form->m_pValues[0]->GetWidget();
    const QPoint at = choice->mapToGlobal(QPoint(10, choice->height() / 2));
    keys.Click(at.x(), at.y());
    keys.WaitIdle();
    ASSERT_EQ(form->GetFocusedItem(), 0);
    keys.Press(XK_End);
    keys.Type("x");
    keys.Press(GetParam());
    keys.WaitIdle();
    EXPECT_EQ(form->GetFocusedItem(), 1);
    keys.Press(XK_End);
    keys.Type("y");
    keys.Press(XK_Tab, XKeyboard::kShift);
    keys.WaitIdle();
    EXPECT_EQ(form->GetFocusedItem(), 0);
    keys.Press(XK_End);
    keys.Type("z");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), "kokyaku,memo\r\nAxz,my\r\n");
}

INSTANTIATE_TEST_SUITE_P(TwoWindows, ChoiceKeys, ::testing::Values(XK_Return, XK_Tab),
                         [](const ::testing::TestParamInfo<unsigned long>& info) {
                             return std::string(info.param == XK_Return ? "Enter" : "Tab");
                         });

// The caret in the middle of zip ("0|60"), the item moved with Alt+Up or Alt+Down: the moved
// value keeps the keys at that caret.
struct CaretCase {
    const char* name;
    unsigned long key;
    int movedTo;
    const char* file;
};

void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.name; }

class AMovedValue : public TwoWindows, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(AMovedValue, KeepsItsCaret) {
    const CaretCase& c = GetParam();
    ASSERT_TRUE(StartTwo());
    ClickValue(second, kZip);
    keys.Press(XK_Home);
    keys.Press(XK_Right);
    keys.Press(c.key, XKeyboard::kAlt);
    keys.WaitIdle();
    EXPECT_EQ(Focused(second), c.movedTo);
    keys.Type("7");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    TwoWindows, AMovedValue,
    ::testing::Values(CaretCase{"Up", XK_Up, 0, "zip,name,addr,tel\r\n0760,A,Sapporo,011\r\n980,B,Sendai,022\r\n"},
                      CaretCase{"Down", XK_Down, 2,
                                "name,addr,zip,tel\r\nA,Sapporo,0760,011\r\nB,Sendai,980,022\r\n"}),
    [](const ::testing::TestParamInfo<CaretCase>& info) { return std::string(info.param.name); });

// The caret at the end of zip (clicked, then End) in the program's one window, maximised as it
// opens, and a command of the ウィンドウ menu chosen by its letters, twice: the caret stays at its
// place each time, so what is typed after each goes at the end of zip (the window arranged from
// maximised, then from where the first command put it).
struct WindowCommandCase {
    const char* name;
    unsigned long key;  // the command's letter in the menu
};

void PrintTo(const WindowCommandCase& c, std::ostream* os) { *os << c.name; }

class AWindowCommand : public TwoWindows,
                       public ::testing::WithParamInterface<WindowCommandCase> {};

TEST_P(AWindowCommand, LeavesTheCaretAtItsPlace) {
    saved = files + "/cards.csv";
    ASSERT_TRUE(StartActive(WriteFile("cards.csv", kFile)));
    ASSERT_EQ(Children().size(), 1u);
    first = Children()[0];
    ASSERT_TRUE(first->IsMaximized());
    ClickValue(first, kZip);
    keys.Press(XK_End);
    for (const char* letter : {"Q", "R"}) {
        Menu(XK_w, GetParam().key);
        keys.Type(letter);
        keys.WaitIdle();
        EXPECT_EQ(Focused(first), kZip) << "after typing " << letter;
    }
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), "name,zip,addr,tel\r\nA,060QR,Sapporo,011\r\nB,980,Sendai,022\r\n");
}

INSTANTIATE_TEST_SUITE_P(TwoWindows, AWindowCommand,
                         ::testing::Values(WindowCommandCase{"Cascade", XK_c},
                                           WindowCommandCase{"TileAboveEachOther", XK_t},
                                           WindowCommandCase{"TileSideBySide", XK_i},
                                           WindowCommandCase{"ArrangeIcons", XK_a}),
                         [](const ::testing::TestParamInfo<WindowCommandCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace two_windows
