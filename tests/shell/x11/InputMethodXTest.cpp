// The desktop's input method (fcitx5 with mozc on the private display) as a user meets it in the
// card form: an item set 常にOFF types Latin even when the user had turned Japanese on, an item
// set 常にON types Japanese even when it was off, the input method's own key turns Japanese on
// again in an item set 常にOFF, and what mozc committed is saved in code page 932. A command from
// the menu that moves the caret, and a search dialog that opens with its word field focused,
// set the input method as the caret's item says; a menu opened and closed leaves it as the user
// turned it.
#include <X11/keysym.h>

#include <QApplication>
#include <QMenuBar>
#include <ostream>
#include <string>

#include "CommandIds.h"
#include "Dialog.h"
#include "MouseClicks.h"
#include "PrivateInputMethod.h"
#include "QueltDoc.h"
#include "XShell.h"

namespace {

class InputMethodX : public XShell {
protected:
    void SetUp() override {
        XShell::SetUp();
        if (!PrivateInputMethod::NoJapanese().empty())
            GTEST_SKIP() << "no Japanese input on the private display: "
                         << PrivateInputMethod::NoJapanese();
    }
    // The input method's own key (its trigger key) turns Japanese on or off.
    void ToggleByTheInputMethodsKey() {
        keys.Press(XK_space, XKeyboard::kCtrl);
        keys.WaitIdle();
    }
    // A card file of three items open, 名前 set 常にON (and 郵便番号 常にOFF when asked), the
    // caret come into 名前 or 郵便番号 from 備考 (no setting of its own) and the input method
    // turned as that item says; its card form, or null.
    CQueltView* FormWithCaretIn(int item, bool alsoAlwaysOff);
    // A command chosen from the menu: by the mouse when mouseMenu is given, else by the menu's
    // letter with Alt and then the command's letter, or (menuKey 0) by key with Ctrl.
    void Choose(unsigned long menuKey, unsigned long key, const char* mouseMenu, const char* mouseCommand) {
        if (mouseMenu) {
            ASSERT_TRUE(mouse::ClickMenu(keys, Main()->GetMainWindowWidget()->findChild<QMenuBar*>(),
                                         mouseMenu, mouseCommand));
        } else if (menuKey) {
            keys.Press(menuKey, XKeyboard::kAlt);
            keys.WaitIdle();  // the menu shown
            keys.Press(key);
        } else {
            keys.Press(key, XKeyboard::kCtrl);
        }
    }
    void TabToValue(CQueltView* form, int item) {
        keys.Press(XK_Tab);
        keys.WaitIdle();
        ASSERT_EQ(QApplication::focusWidget(), form->m_pValues[item]->GetWidget())
            << "Tab did not reach item " << item;
    }
};

TEST_F(InputMethodX, TheItemsSettingTurnsJapaneseOnAndOff) {
    saved = files + "/address.csv";
    WriteFile("address.csv", "name,zip,note\r\nabc,,\r\n");
    ASSERT_TRUE(Start({CString(saved.c_str())}));
    // 郵便番号 常にOFF, 備考 常にON; the name has no setting of its own (and DefaultIme is 0).
    CItemProperty& zip = ActiveDoc()->m_data.m_header.GetItemProperty(1);
    zip.m_isProperty = 1;
    zip.SetImeMode(2);
    CItemProperty& note = ActiveDoc()->m_data.m_header.GetItemProperty(2);
    note.m_isProperty = 1;
    note.SetImeMode(1);
    app->StartIdleProcessing();
    QWidget* main = Main()->GetWidget();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    keys.WaitIdle();
    CQueltView* form = CardFormOf(0);
    ASSERT_NE(form, nullptr);
    form->m_pValues[0]->SetFocus();
    keys.WaitIdle();

    // The user turns Japanese on in the name; 郵便番号 turns it off: digits typed are digits.
    ToggleByTheInputMethodsKey();
    TabToValue(form, 1);
    keys.Type("123");
    keys.WaitIdle();
    EXPECT_EQ(Text(form->m_pValues[1]), "123");
    EXPECT_EQ(Text(form->m_pValues[0]), "abc");
    // The input method's own key turns it on again there.
    ToggleByTheInputMethodsKey();
    keys.Type("ai");
    keys.Press(XK_Return);
    keys.WaitIdle();
    EXPECT_EQ(Text(form->m_pValues[1]), "123あい");
    // Off again by the user; 備考 turns it on: a word typed, converted and committed.
    ToggleByTheInputMethodsKey();
    TabToValue(form, 2);
    keys.Type("nihon ");
    keys.Press(XK_Return);
    keys.WaitIdle();
    EXPECT_EQ(Text(form->m_pValues[2]), "日本");

    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    // あ 82A0, い 82A2, 日 93FA, 本 967B.
    EXPECT_EQ(Saved(), "name,zip,note\r\nabc,123\x82\xA0\x82\xA2,\x93\xFA\x96\x7B\r\n");
}

// A command given from the menu (by its letters or by the mouse), with the caret in the card
// form's item 'from', moves the caret into an item whose setting turns the input method on or
// off: the input method follows the setting of the place the caret lands in.
struct CaretCommandCase {
    const char* name;
    int from;                // the item with the caret before
    unsigned long menuKey;   // the menu's letter, with Alt, then the command's letter alone
    unsigned long key;
    const char* mouseMenu;  // the menu and the command clicked instead, when given
    const char* mouseCommand;
    int to;  // the item with the caret afterwards
    bool on;
};

void PrintTo(const CaretCommandCase& c, std::ostream* os) { *os << c.name; }

constexpr int kAlwaysOn = 0;  // 常にON
constexpr int kAlwaysOff = 1;  // 常にOFF

CQueltView* InputMethodX::FormWithCaretIn(int item, bool alsoAlwaysOff) {
    saved = files + "/address.csv";
    if (!StartActive(WriteFile("address.csv", "name,zip,note\r\nabc,060,x\r\n"))) return nullptr;
    CQueltData& data = ActiveDoc()->m_data;
    data.m_header.GetItemProperty(kAlwaysOn).m_isProperty = 1;
    data.m_header.GetItemProperty(kAlwaysOn).SetImeMode(1);
    if (alsoAlwaysOff) {
        data.m_header.GetItemProperty(kAlwaysOff).m_isProperty = 1;
        data.m_header.GetItemProperty(kAlwaysOff).SetImeMode(2);
    }
    CQueltView* form = CardFormOf(0);
    if (!form) return nullptr;
    // The caret comes into the item from 備考: the program opened with it in 名前, before the
    // settings were made.
    form->FocusItem(2);
    keys.WaitIdle();
    form->FocusItem(item);
    keys.WaitIdle();
    return form;
}

class CaretCommand : public InputMethodX, public ::testing::WithParamInterface<CaretCommandCase> {};

TEST_P(CaretCommand, TurnsTheInputMethodAsTheCaretsItemSays) {
    const CaretCommandCase& c = GetParam();
    CQueltView* form = FormWithCaretIn(c.from, true);
    ASSERT_NE(form, nullptr);
    // The caret put there by the form itself sets the input method as the item says.
    ASSERT_EQ(PrivateInputMethod::WaitForState(c.from == kAlwaysOn),
              c.from == kAlwaysOn ? "on" : "off");

    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        ADD_FAILURE() << "dialog " << id << " opened";
        d.EndDialog(IDCANCEL);
    });
    Choose(c.menuKey, c.key, c.mouseMenu, c.mouseCommand);
    keys.WaitIdle();
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(form->GetFocusedItem(), c.to);
    EXPECT_EQ(PrivateInputMethod::WaitForState(c.on), c.on ? "on" : "off");
}

INSTANTIATE_TEST_SUITE_P(
    InputMethodX, CaretCommand,
    ::testing::Values(
        // カード › カードの追加: the new card's 名前 (常にON) has the caret.
        CaretCommandCase{"AddByKeys", kAlwaysOff, XK_c, XK_a, nullptr, nullptr, kAlwaysOn, true},
        CaretCommandCase{"AddByMouse", kAlwaysOff, 0, 0, "カード", "カードの追加", kAlwaysOn, true},
        // 編集 › 次の項目へ: from 名前 into 郵便番号 (常にOFF).
        CaretCommandCase{"NextItem", kAlwaysOn, XK_e, XK_h, nullptr, nullptr, kAlwaysOff, false}),
    [](const ::testing::TestParamInfo<CaretCommandCase>& info) { return std::string(info.param.name); });

// 検索, 絞り込み, 置換 and 項目内検索 open over 名前 (常にON) with their word field focused:
// the input method is on there as the dialog opens, and romaji typed into the field, once the
// dialog is up or at once behind the command, composes kana there (and nothing in the card
// behind).
struct WordFieldCase {
    const char* name;
    unsigned long menuKey;  // the menu's letter, with Alt, then 'key' alone; 0: 'key' with Ctrl
    unsigned long key;
    const char* mouseMenu;  // the menu and the command clicked instead, when given
    const char* mouseCommand;
    UINT dialog;
    int field;        // the id of the field that has the caret
    bool typedAhead;  // the romaji typed at once behind the command, not once the dialog is up
};

void PrintTo(const WordFieldCase& c, std::ostream* os) { *os << c.name; }

class WordField : public InputMethodX, public ::testing::WithParamInterface<WordFieldCase> {};

TEST_P(WordField, TypesJapaneseOverAnAlwaysOnItem) {
    const WordFieldCase& c = GetParam();
    CQueltView* form = FormWithCaretIn(kAlwaysOn, false);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(PrivateInputMethod::WaitForState(true), "on");

    std::string state = "no dialog", word = "no dialog";
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != c.dialog) {
            ADD_FAILURE() << "dialog " << id << " opened";
            d.EndDialog(IDCANCEL);
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.GetWidget()));
        keys.WaitIdle();
        state = PrivateInputMethod::WaitForState(true);
        if (!c.typedAhead) keys.Type("hayashi");
        // Return commits what mozc composed (and would give the dialog its OK were it Latin).
        keys.Press(XK_Return);
        keys.WaitIdle();
        word = Text(d.GetDlgItem(c.field));
        d.EndDialog(IDCANCEL);
    });
    Choose(c.menuKey, c.key, c.mouseMenu, c.mouseCommand);
    if (c.typedAhead) keys.Type("hayashi");
    keys.WaitIdle();
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(state, "on");
    EXPECT_EQ(word, "はやし");
    EXPECT_EQ(Text(form->m_pValues[kAlwaysOn]), "abc");
}

INSTANTIATE_TEST_SUITE_P(
    InputMethodX, WordField,
    ::testing::Values(
        // 編集 › 検索 (Ctrl+F).
        WordFieldCase{"SearchByCtrlF", 0, XK_f, nullptr, nullptr, 101, 158, false},
        WordFieldCase{"SearchTypedAheadOfCtrlF", 0, XK_f, nullptr, nullptr, 101, 158, true},
        WordFieldCase{"SearchByMenuKeys", XK_e, XK_f, nullptr, nullptr, 101, 158, false},
        WordFieldCase{"SearchTypedAheadOfMenuKeys", XK_e, XK_f, nullptr, nullptr, 101, 158, true},
        WordFieldCase{"SearchByMouse", 0, 0, "編集", "検索", 101, 158, false},
        // データ › 絞り込み; 編集 › 置換, which opens with the card's word to replace and the
        // caret in the replacement.
        WordFieldCase{"Filter", XK_d, XK_t, nullptr, nullptr, 1537, 138, false},
        WordFieldCase{"Replace", XK_e, XK_r, nullptr, nullptr, 1539, 159, false},
        // 編集 › 項目内検索, over the item it searches.
        WordFieldCase{"FindInItemByMenuKeys", XK_e, XK_q, nullptr, nullptr, 235, 158, false},
        WordFieldCase{"FindInItemByMouse", 0, 0, "編集", "項目内検索", 235, 158, false}),
    [](const ::testing::TestParamInfo<WordFieldCase>& info) { return std::string(info.param.name); });

// The user turned the input method against the item's setting with its own key (on in 郵便番号,
// set 常にOFF; off in 名前, set 常にON), then opened a menu and closed it without a command: the
// value never lost the caret, so the input method stays as the user turned it, and what is
// typed next shows it.
struct MenuClosedCase {
    const char* name;
    int item;
    bool byMouse;  // 編集 clicked, else opened with Alt+E; then Escape until the bar lets go
};

void PrintTo(const MenuClosedCase& c, std::ostream* os) { *os << c.name; }

class MenuClosed : public InputMethodX, public ::testing::WithParamInterface<MenuClosedCase> {};

TEST_P(MenuClosed, LeavesTheInputMethodAsTheUserTurnedIt) {
    const MenuClosedCase& c = GetParam();
    CQueltView* form = FormWithCaretIn(c.item, true);
    ASSERT_NE(form, nullptr);
    const std::string value = Text(form->m_pValues[c.item]);
    const bool itemSays = c.item == kAlwaysOn;
    ASSERT_EQ(PrivateInputMethod::WaitForState(itemSays), itemSays ? "on" : "off");
    ToggleByTheInputMethodsKey();
    ASSERT_EQ(PrivateInputMethod::WaitForState(!itemSays), itemSays ? "off" : "on");

    QMenuBar* bar = Main()->GetMainWindowWidget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    if (c.byMouse) {
        QAction* edit = mouse::ActionStarting(bar->actions(), "編集");
        ASSERT_NE(edit, nullptr);
        mouse::Click(keys, bar, bar->actionGeometry(edit).center());
    } else {
        keys.Press(XK_e, XKeyboard::kAlt);
        keys.WaitIdle();
    }
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the menu did not open";
    // The first Escape closes the menu, the second leaves the bar.
    keys.Press(XK_Escape);
    keys.WaitIdle();
    keys.Press(XK_Escape);
    keys.WaitIdle();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(form->GetFocusedItem(), c.item);
    EXPECT_EQ(PrivateInputMethod::WaitForState(!itemSays), itemSays ? "off" : "on");
    keys.Press(XK_End);
    keys.Type("ai");
    keys.Press(XK_Return);
    keys.WaitIdle();
    EXPECT_EQ(Text(form->m_pValues[c.item]), value + (itemSays ? "ai" : "あい"));
}

INSTANTIATE_TEST_SUITE_P(
    InputMethodX, MenuClosed,
    ::testing::Values(MenuClosedCase{"OnInAnAlwaysOffItemByKeys", kAlwaysOff, false},
                      MenuClosedCase{"OnInAnAlwaysOffItemByMouse", kAlwaysOff, true},
                      MenuClosedCase{"OffInAnAlwaysOnItemByKeys", kAlwaysOn, false},
                      MenuClosedCase{"OffInAnAlwaysOnItemByMouse", kAlwaysOn, true}),
    [](const ::testing::TestParamInfo<MenuClosedCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
