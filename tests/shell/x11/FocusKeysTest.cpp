// The keyboard after commands, with keys sent through the X server to the real program: the
// value that had the focus keeps it with its caret when the form is refreshed, the frame's keys
// work wherever the focus is, and the focus a menu command sets holds after its menu closes.
#include <X11/keysym.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include "Codec932.h"
#include "Dialog.h"
#include "MouseClicks.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "ShellFixture.h"
#include "XKeyboard.h"
#include "XShell.h"

namespace {

constexpr const char* kFile = "name,note\r\nabc,x\r\ndef,y\r\n";

class FocusKeys : public XShell {
protected:
    // Starts the program on a card file, as its own main loop runs it, the main window active
    // on the desktop; the card form.
    CQueltView* StartCards(const std::string& name, const std::string& bytes) {
        path = WriteFile(name, bytes);
        saved = files + "/" + name;
        return StartActive(path) ? CardFormOf(0) : nullptr;
    }
    // The item's value takes the focus with its caret at the end.
    void FocusValue(CQueltView* form, int item) {
        keys.WaitIdle();
        form->FocusItem(item);
        keys.Press(XK_End);
        keys.WaitIdle();
    }
    CString path;
};

// Ctrl+Z in a value that has nothing of its own to undo runs the document's undo, which builds
// the form anew; the value keeps the focus and its caret, so typing and Ctrl+S go on.
struct UndoCase {
    const char* name;
    bool earlierEdit;  // a change to the note first, which the undo takes back
    bool caretInside;  // the caret one character before the end
    const char* typed;
    const char* file;
};
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class UndoThenTyping : public FocusKeys, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoThenTyping, GoesIntoTheValueAndIsSaved) {
    const UndoCase& c = GetParam();
    CQueltView* form = StartCards("cards.csv", kFile);
    ASSERT_NE(form, nullptr);
    if (c.earlierEdit) {
        FocusValue(form, 1);
        keys.Type("1");
    }
    FocusValue(form, 0);
    if (c.caretInside) keys.Press(XK_Left);
    keys.Press(XK_z, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(form->GetFocusedItem(), 0);
    keys.Type(c.typed);
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    FocusKeys, UndoThenTyping,
    ::testing::Values(UndoCase{"FreshStart", false, true, "Z", "name,note\r\nabZc,x\r\ndef,y\r\n"},
                      UndoCase{"AfterAnEdit", true, false, "def", "name,note\r\nabcdef,x\r\ndef,y\r\n"}),
    [](const ::testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// Typed into a value and saved with Ctrl+S, the file needs no second save: Ctrl+F4 or ファイル ›
// 閉じる clicked (whose menu takes the focus from the value) closes it without asking, whichever
// value held the typing (the one the item list pane shows is written back at each key) and
// whether the focus left it before the save or not.
struct SavedCloseCase {
    const char* name;
    int item;  // 0 is the item the pane shows
    bool tabBeforeSave;
    bool closeByMenu;  // else Ctrl+F4
    const char* file;
};
void PrintTo(const SavedCloseCase& c, std::ostream* os) { *os << c.name; }

class SavedThenClosed : public FocusKeys, public ::testing::WithParamInterface<SavedCloseCase> {};

TEST_P(SavedThenClosed, AsksNothing) {
    const SavedCloseCase& c = GetParam();
    CQueltView* form = StartCards("cards.csv", kFile);
    ASSERT_NE(form, nullptr);
    FocusValue(form, c.item);
    keys.Type("yz");
    if (c.tabBeforeSave) keys.Press(XK_Tab);
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), c.file);
    EXPECT_FALSE(ActiveDoc()->IsModified());
    std::vector<std::string> asked;
    host.OnUnscripted([&](const std::string& text) { asked.push_back(text); });
    if (c.closeByMenu) {
        ASSERT_TRUE(mouse::ClickMenu(keys, Main()->GetMainWindowWidget()->findChild<QMenuBar*>(), "ファイル", "閉じる"));
    } else {
        keys.Press(XK_F4, XKeyboard::kCtrl);
    }
    keys.WaitIdle();
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(asked, std::vector<std::string>{});
    EXPECT_EQ(Saved(), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    FocusKeys, SavedThenClosed,
    ::testing::Values(SavedCloseCase{"PaneItemCtrlF4", 0, false, false, "name,note\r\nabcyz,x\r\ndef,y\r\n"},
                      SavedCloseCase{"PaneItemMenu", 0, false, true, "name,note\r\nabcyz,x\r\ndef,y\r\n"},
                      SavedCloseCase{"PaneItemLeftFirstMenu", 0, true, true, "name,note\r\nabcyz,x\r\ndef,y\r\n"},
                      SavedCloseCase{"OtherItemMenu", 1, false, true, "name,note\r\nabc,xyz\r\ndef,y\r\n"}),
    [](const ::testing::TestParamInfo<SavedCloseCase>& info) { return std::string(info.param.name); });

// With the focus on no window of the form, the frame's keys still work.
TEST_F(FocusKeys, TheFramesKeysWorkWithTheFocusOnNoValue) {
    CQueltView* form = StartCards("cards.csv", kFile);
    ASSERT_NE(form, nullptr);
    FocusValue(form, 1);
    keys.Type("2");
    keys.WaitIdle();
    // The value lets the focus go to no other window; its text is written back as it goes.
    QApplication::focusWidget()->clearFocus();
    keys.WaitIdle();
    ASSERT_EQ(form->GetFocusedItem(), -1);
    keys.Press(XK_Right, XKeyboard::kAlt);
    keys.WaitIdle();
    EXPECT_EQ(ActiveDoc()->m_nCurrentCard, 1);
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), "name,note\r\nabc,x2\r\ndef,y\r\n");
}

// カード › カードの追加 from the keyboard at a practised hand's pace, the caret in 住所: Alt+C, A
// and a name typed at once, 12 ms apart, as a person types them. The command runs while the
// menu's window may still hold the keyboard, and the first letters of the name may reach the
// menu's window after it closed; the new card's first value has the focus when the menu has
// closed, and every letter lands there in order.
TEST_F(FocusKeys, TheFocusAMenuCommandSetsHoldsAfterTheMenuCloses) {
    CQueltView* form = StartCards(
        "addressbook.qcsv", Slurp(std::string(QUELT_FIXTURES) + "/../../resources/samples/addressbook.qcsv"));
    ASSERT_NE(form, nullptr);
    // The menu opened once before: its first opening, which builds it, is not what is tried.
    keys.Press(XK_c, XKeyboard::kAlt);
    keys.Press(XK_Escape);
    keys.Press(XK_Escape);
    int cards = ActiveDoc()->m_data.DisplayCardCount();
    // Forty tries: the command runs before the window system gives the keyboard back only now
    // and then, more often on a loaded machine.
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(testing::Message() << "try " << i);
        FocusValue(form, 3);
        keys.Press(XK_c, XKeyboard::kAlt);
        keys.Press(XK_a);
        keys.Type("Yamada");
        keys.WaitIdle();
        EXPECT_EQ(ActiveDoc()->m_data.DisplayCardCount(), ++cards);
        EXPECT_EQ(form->GetFocusedItem(), 0);
        EXPECT_EQ(Text(form->m_pValues[3]), "");
        EXPECT_EQ(Text(form->m_pValues[0]), "Yamada");
    }
}

// A menu opened by its keys and closed without a command, and letters typed 10 ms after the
// last Escape, with no wait for the program in between: every letter reaches the value that had
// the caret, in order. The wait that reads the value comes after the program has had every event
// the server sent it, so a letter missing is a letter dropped.
TEST_F(FocusKeys, KeysTypedAsAMenuClosesAllArrive) {
    CQueltView* form = StartCards("cards.csv", kFile);
    ASSERT_NE(form, nullptr);
    keys.SetDelay(10);
    std::string expected = "x";
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(testing::Message() << "try " << i);
        FocusValue(form, 1);
        const std::string typed = i % 2 ? "Pq" : "rS";
        keys.Press(XK_e, XKeyboard::kAlt);
        keys.Press(XK_Escape);
        keys.Press(XK_Escape);
        keys.Type(typed);
        keys.WaitIdle();
        expected += typed;
        EXPECT_EQ(form->GetFocusedItem(), 1);
        EXPECT_EQ(Text(form->m_pValues[1]), expected);
    }
}

}  // namespace
