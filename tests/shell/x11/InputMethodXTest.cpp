// The desktop's input method (fcitx5 with mozc on the private display) as a user meets it in the
// card form: an item set 常にOFF types Latin even when the user had turned Japanese on, an item
// set 常にON types Japanese even when it was off, the input method's own key turns Japanese on
// again in an item set 常にOFF, and what mozc committed is saved in code page 932.
#include <X11/keysym.h>

#include <QApplication>

#include "CommandIds.h"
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

}  // namespace
