// Two windows on one card file, side by side, with keys and clicks sent through the X server to
// the real program: a command given in either window writes back what was typed there, every
// window then shows the card its values go into, and the keyboard stays in the window the user
// works in; a click into a value of the other window gives the keys to that value.
#include <X11/keysym.h>

#include <QApplication>
#include <QTest>
#include <ostream>

#include "Codec932.h"
#include "Dialog.h"
#include "Edit.h"
#include "MDIChildWnd.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "ShellFixture.h"
#include "XKeyboard.h"

namespace two_windows {

constexpr const char* kFile = "name,zip,addr,tel\r\nA,060,Sapporo,011\r\nB,980,Sendai,022\r\n";
constexpr int kName = 0;
constexpr int kZip = 1;
constexpr int kAddr = 2;

class TwoWindows : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        ASSERT_TRUE(keys.Ok()) << "no XTest on the private display";
        // The shipped key table: Ctrl+S, Alt+arrows, Ctrl+Delete and Alt+PageDown are commands.
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
        // A key gone astray into a command that opens a dialog fails the test, never hangs it.
        platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
            ADD_FAILURE() << "dialog " << id << " opened";
            d.EndDialog(IDCANCEL);
        });
    }
    void TearDown() override {
        if (app) app->StopIdleProcessing();
        Shell::TearDown();
    }

    // The program on the file as its own main loop runs it, a second window opened on it and
    // the two laid side by side, through the ウィンドウ menu's letters; the second is active.
    bool StartTwo() {
        saved = files + "/cards.csv";
        if (!Start({WriteFile("cards.csv", kFile)})) return false;
        app->StartIdleProcessing();
        QWidget* main = Main()->GetWidget();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main)) return false;
        keys.WaitIdle();
        Menu(XK_w, XK_n);  // 新しいウィンドウを開く
        Menu(XK_w, XK_i);  // 左右に並べて表示
        keys.WaitIdle();
        const std::vector<CMDIChildWnd*> children = Children();
        if (children.size() != 2) return false;
        first = children[0];
        second = children[1];
        return FormOf(first) && FormOf(second) && Main()->MDIGetActive() == second;
    }
    // A person waits for the menu to show, then presses its item's letter.
    void Menu(unsigned long menuKey, unsigned long itemKey) {
        keys.Press(menuKey, XKeyboard::kAlt);
        keys.WaitIdle();
        keys.Press(itemKey);
        keys.WaitIdle();
    }
    static CQueltView* FormOf(CMDIChildWnd* frame) {
        auto* cards = dynamic_cast<CQueltFrame*>(frame);
        return cards ? dynamic_cast<CQueltView*>(cards->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    // A click in the middle of the item's value, as a mouse makes it.
    void ClickValue(CMDIChildWnd* frame, int item) {
        QWidget* w = FormOf(frame)->GetEditControl(item)->GetWidget();
        const QPoint at = w->mapToGlobal(w->rect().center());
        keys.Click(at.x(), at.y());
        keys.WaitIdle();
    }
    // The item whose value holds the keyboard in the window, -1 when none does.
    static int Focused(CMDIChildWnd* frame) { return FormOf(frame)->GetFocusedItem(); }
    static std::string Shown(CMDIChildWnd* frame, int item) {
        CString s;
        FormOf(frame)->GetEditControl(item)->GetWindowText(s);
        return CStringToUtf8(s);
    }
    // Where a window's values differ from the card they are written into, else empty.
    std::string Stale(CMDIChildWnd* frame) {
        CQueltDoc* doc = ActiveDoc();
        const Quelt* card = doc->GetCursorCard();
        std::string what;
        for (int i = 0; i < doc->m_data.GetItemCount(); ++i) {
            const std::string value = CStringToUtf8(card->GetValue(i));
            if (Shown(frame, i) != value)
                what += " item " + std::to_string(i) + " shows \"" + Shown(frame, i) + "\" for \"" +
                        value + "\"";
        }
        return what;
    }
    std::string Saved() const { return Slurp(saved); }

    XKeyboard keys{12};
    std::string saved;
    CMDIChildWnd* first = nullptr;
    CMDIChildWnd* second = nullptr;
};

// Text typed into a value of the second window, then a card command given there: what was typed
// goes into the card it was typed on, both windows show the card the command made current, and
// the keys typed next go into that card's value in the second window, Ctrl+S included.
struct CardCommandCase {
    const char* name;
    unsigned long key;  // with Alt after Alt+C (a letter of the カード menu), else as it is
    unsigned modifiers;
    bool menu;
    int focused;  // the value that has the keys afterwards
    const char* file;
    bool asks = false;  // the command asks first (answered OK)
};

void PrintTo(const CardCommandCase& c, std::ostream* os) { *os << c.name; }

class CardCommandInTheSecondWindow : public TwoWindows,
                                     public ::testing::WithParamInterface<CardCommandCase> {};

TEST_P(CardCommandInTheSecondWindow, KeepsWhatWasTypedAndShowsTheCardTypedInto) {
    const CardCommandCase& c = GetParam();
    ASSERT_TRUE(StartTwo());
    ClickValue(second, kAddr);
    keys.Press(XK_End);
    keys.Type("X");
    if (c.asks) host.Answer(IDOK);
    if (c.menu) {
        Menu(XK_c, c.key);
    } else {
        keys.Press(c.key, c.modifiers);
        keys.WaitIdle();
    }
    EXPECT_EQ(Main()->MDIGetActive(), second);
    EXPECT_EQ(Focused(second), c.focused);
    EXPECT_EQ(Stale(first), "");
    EXPECT_EQ(Stale(second), "");
    keys.Press(XK_End);
    keys.Type("Q");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), c.file);
    EXPECT_EQ(Stale(first), "");
}

INSTANTIATE_TEST_SUITE_P(
    TwoWindows, CardCommandInTheSecondWindow,
    ::testing::Values(
        // カードの追加: the new card's first value has the keys.
        CardCommandCase{"Add", XK_a, 0, true, kName,
                        "name,zip,addr,tel\r\nA,060,SapporoX,011\r\nB,980,Sendai,022\r\nQ,,,\r\n"},
        // カードの挿入: the new card takes the current place; the value keeps the keys.
        CardCommandCase{"Insert", XK_i, 0, true, kAddr,
                        "name,zip,addr,tel\r\n,,Q,\r\nA,060,SapporoX,011\r\nB,980,Sendai,022\r\n"},
        // このカードの複製: the copy, after the card, is current.
        CardCommandCase{"Duplicate", XK_u, 0, true, kAddr,
                        "name,zip,addr,tel\r\nA,060,SapporoX,011\r\nA,060,SapporoXQ,011\r\nB,980,"
                        "Sendai,022\r\n"},
        // カードを一つ下へ: the card, one place down, stays current.
        CardCommandCase{"Down", XK_Page_Down, XKeyboard::kAlt, false, kAddr,
                        "name,zip,addr,tel\r\nB,980,Sendai,022\r\nA,060,SapporoXQ,011\r\n"},
        // カードの削除 (answered OK): the next card is current.
        CardCommandCase{"Delete", XK_Delete, XKeyboard::kCtrl, false, kAddr,
                        "name,zip,addr,tel\r\nB,980,SendaiQ,022\r\n", true}),
    [](const ::testing::TestParamInfo<CardCommandCase>& info) {
        return std::string(info.param.name);
    });

// Text typed into 郵便番号 of the second window, then the item moved with Alt+Up or Alt+Down: the
// text moves with its item, its neighbour keeps its value, and the moved value keeps the keys.
struct ItemMoveCase {
    const char* name;
    unsigned long key;
    int movedTo;
    const char* file;
};

void PrintTo(const ItemMoveCase& c, std::ostream* os) { *os << c.name; }

class ItemMoveInTheSecondWindow : public TwoWindows,
                                  public ::testing::WithParamInterface<ItemMoveCase> {};

TEST_P(ItemMoveInTheSecondWindow, CarriesWhatWasTypedWithTheItem) {
    const ItemMoveCase& c = GetParam();
    ASSERT_TRUE(StartTwo());
    ClickValue(second, kZip);
    keys.Press(XK_End);
    keys.Type("9");
    keys.Press(c.key, XKeyboard::kAlt);
    keys.WaitIdle();
    EXPECT_EQ(Main()->MDIGetActive(), second);
    EXPECT_EQ(Focused(second), c.movedTo);
    EXPECT_EQ(Stale(first), "");
    EXPECT_EQ(Stale(second), "");
    keys.Press(XK_End);
    keys.Type("7");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), c.file);
    EXPECT_EQ(Shown(first, c.movedTo), "06097");
}

INSTANTIATE_TEST_SUITE_P(
    TwoWindows, ItemMoveInTheSecondWindow,
    ::testing::Values(
        ItemMoveCase{"Up", XK_Up, 0,
                     "zip,name,addr,tel\r\n06097,A,Sapporo,011\r\n980,B,Sendai,022\r\n"},
        ItemMoveCase{"Down", XK_Down, 2,
                     "name,addr,zip,tel\r\nA,Sapporo,06097,011\r\nB,Sendai,980,022\r\n"}),
    [](const ::testing::TestParamInfo<ItemMoveCase>& info) {
        return std::string(info.param.name);
    });

// One click into a value of the window that is not active makes it active with the keys in that
// value (End there moves the caret, not the card); Ctrl+F6 and the ウィンドウ menu's window list
// give each window back the keys where they were in it.
TEST_F(TwoWindows, AClickIntoTheOtherWindowsValueGivesItTheKeys) {
    ASSERT_TRUE(StartTwo());
    ClickValue(second, kAddr);
    keys.Press(XK_End);
    keys.Type("X");

    ClickValue(first, kName);
    EXPECT_EQ(Main()->MDIGetActive(), first);
    EXPECT_EQ(Focused(first), kName);
    keys.Press(XK_End);
    keys.Type("Q");
    keys.WaitIdle();
    EXPECT_EQ(ActiveDoc()->ActiveCardIndex(), 0);
    EXPECT_EQ(Shown(first, kName), "AQ");

    // Back and forth from the keyboard: each window has the keys where it had them.
    struct Step {
        unsigned long menuItem;  // the window's number in the ウィンドウ menu; 0: Ctrl+F6
        bool toFirst;
        int item;
        const char* typed;
    };
    const Step steps[] = {{0, false, kAddr, "Y"},
                          {0, true, kName, "R"},
                          {XK_2, false, kAddr, "Z"},
                          {XK_1, true, kName, "S"}};
    for (const Step& s : steps) {
        if (s.menuItem) {
            Menu(XK_w, s.menuItem);
        } else {
            keys.Press(XK_F6, XKeyboard::kCtrl);
            keys.WaitIdle();
        }
        CMDIChildWnd* frame = s.toFirst ? first : second;
        EXPECT_EQ(Main()->MDIGetActive(), frame) << s.typed;
        EXPECT_EQ(Focused(frame), s.item) << s.typed;
        keys.Press(XK_End);
        keys.Type(s.typed);
    }
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(ActiveDoc()->ActiveCardIndex(), 0);
    EXPECT_EQ(Saved(), "name,zip,addr,tel\r\nAQRS,060,SapporoXYZ,011\r\nB,980,Sendai,022\r\n");
}

}  // namespace two_windows
