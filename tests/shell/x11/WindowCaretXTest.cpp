// A card window keeps its caret wherever the keyboard goes and comes back from: the caret at
// the end of 住所 in a maximised card window, the user switches to another window and back (by
// F6, the 表示 menu, Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+F6, the ウィンドウ menu's list), saves in the
// other window, maximises the window from its restored place, or minimises and restores the
// main window; what is typed next goes at the end of 住所, never into the next value. With the
// items' input-method settings (住所 常にON, 電話番号 常にOFF) the letters arrive in Japanese.
#include <X11/keysym.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QStyle>
#include <ostream>
#include <string>

#include "MouseClicks.h"
#include "PrivateInputMethod.h"
#include "TwoWindows.h"

namespace two_windows {
namespace {

constexpr int kTel = 3;

struct SwitchCase {
    const char* name;
    bool otherFile;    // the other window shows a second file, else the same file
    bool inputMethod;  // 住所 常にON and 電話番号 常にOFF, else no settings
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class AWindowSwitch : public TwoWindows, public ::testing::WithParamInterface<SwitchCase> {
protected:
    // The program on the file with a second window (of the same file, or of a second one),
    // both maximised as a fresh profile opens them; the first window active.
    bool StartBoth() {
        if (!StartWithSecond(GetParam().otherFile)) return false;
        if (GetParam().inputMethod) {
            CQueltData& data = dynamic_cast<CQueltDoc*>(first->GetActiveDocument())->m_data;
            data.m_header.GetItemProperty(kAddr).m_isProperty = 1;
            data.m_header.GetItemProperty(kAddr).SetImeMode(1);
            data.m_header.GetItemProperty(kTel).m_isProperty = 1;
            data.m_header.GetItemProperty(kTel).SetImeMode(2);
        }
        first->MDIActivate();
        keys.WaitIdle();
        return FormOf(first) && first->IsMaximized() && Main()->MDIGetActive() == first;
    }
    // The caret put at the end of 住所 by a click and End, the first window active (and
    // restored first when asked, else maximised).
    void PlaceCaret(bool restored) {
        if (Main()->MDIGetActive() != first) first->MDIActivate();
        if (restored)
            first->MDIRestore();
        else if (!first->IsMaximized())
            first->MDIMaximize();
        keys.WaitIdle();
        ClickValue(first, kAddr);
        keys.Press(XK_End);
        keys.WaitIdle();
    }
    void Twice(unsigned long key, unsigned modifiers) {
        keys.Press(key, modifiers);
        keys.WaitIdle();
        keys.Press(key, modifiers);
    }
    // 1 or 2 chosen from the ウィンドウ menu's list of windows.
    void FromWindowList(unsigned long digit) {
        keys.Press(XK_w, XKeyboard::kAlt);
        keys.WaitIdle();
        keys.Press(digit);
        keys.WaitIdle();
    }

public:
    // The roads away from the first window and back to it.
    void F6Twice() { Twice(XK_F6, 0); }
    void ViewMenuListAndBack() {
        Menu(XK_v, XK_l);  // 表示 › 一覧表
        Menu(XK_v, XK_m);  // 表示 › カード
    }
    void CtrlTabTwice() { Twice(XK_Tab, XKeyboard::kCtrl); }
    void CtrlShiftTabTwice() { Twice(XK_Tab, XKeyboard::kCtrl | XKeyboard::kShift); }
    void CtrlF6Twice() { Twice(XK_F6, XKeyboard::kCtrl); }
    void WindowListThereAndBack() {
        FromWindowList(XK_2);
        FromWindowList(XK_1);
    }
    void SaveInTheOtherWindow() {
        keys.Press(XK_Tab, XKeyboard::kCtrl);
        keys.WaitIdle();
        keys.Press(XK_s, XKeyboard::kCtrl);
        keys.WaitIdle();
        keys.Press(XK_Tab, XKeyboard::kCtrl);
    }
    void MaximiseButton() { ClickTitle(first, QStyle::SC_TitleBarMaxButton); }
    void TitleDoubleClick() { ClickTitle(first, QStyle::SC_TitleBarLabel, true); }
    void MainMinimisedAndRestored() {
        QWidget* main = Main()->GetWidget();
        main->showMinimized();
        (void)QTest::qWaitFor([&] { return !main->isActiveWindow(); }, 3000);
        keys.WaitIdle();
        main->showNormal();
        main->activateWindow();
        (void)QTest::qWaitForWindowActive(main);
    }
};

TEST_P(AWindowSwitch, LeavesTheCaretAtTheEndOfItsValue) {
    const SwitchCase& c = GetParam();
    if (c.inputMethod && !PrivateInputMethod::NoJapanese().empty())
        GTEST_SKIP() << "no Japanese input on the private display: "
                     << PrivateInputMethod::NoJapanese();
    ASSERT_TRUE(StartBoth());
    // The roads that open the list window come last: the window switches count on two windows.
    const struct {
        const char* name;
        void (AWindowSwitch::*go)();
        bool restored;  // the road starts from a restored window
    } roads[] = {
        {"Ctrl+Tab twice", &AWindowSwitch::CtrlTabTwice, false},
        {"Ctrl+Shift+Tab twice", &AWindowSwitch::CtrlShiftTabTwice, false},
        {"Ctrl+F6 twice", &AWindowSwitch::CtrlF6Twice, false},
        {"the window list there and back", &AWindowSwitch::WindowListThereAndBack, false},
        {"a save in the other window", &AWindowSwitch::SaveInTheOtherWindow, false},
        {"the maximise button", &AWindowSwitch::MaximiseButton, true},
        {"a double click on the title", &AWindowSwitch::TitleDoubleClick, true},
        {"the main window minimised and restored", &AWindowSwitch::MainMinimisedAndRestored, false},
        {"F6 twice", &AWindowSwitch::F6Twice, false},
        {"表示 › 一覧表 and back", &AWindowSwitch::ViewMenuListAndBack, false},
    };
    std::string addr = Shown(first, kAddr);
    std::string tel = Shown(first, kTel);
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        PlaceCaret(road.restored);
        ASSERT_EQ(Focused(first), kAddr);
        (this->*road.go)();
        keys.WaitIdle();
        EXPECT_EQ(Main()->MDIGetActive(), first);
        EXPECT_TRUE(first->IsMaximized());
        EXPECT_EQ(Focused(first), kAddr);
        if (c.inputMethod) {
            EXPECT_EQ(PrivateInputMethod::WaitForState(true), "on");
            keys.Type("ai");
            keys.Press(XK_Return);
            addr += "あい";
        } else {
            keys.Type("x");
            addr += "x";
        }
        keys.WaitIdle();
        EXPECT_EQ(Shown(first, kAddr), addr);
        EXPECT_EQ(Shown(first, kTel), tel);
        // A road that went wrong leaves the values as they are for the next one.
        addr = Shown(first, kAddr);
        tel = Shown(first, kTel);
    }
}

INSTANTIATE_TEST_SUITE_P(TwoWindows, AWindowSwitch,
                         ::testing::Values(SwitchCase{"OneFile", false, false},
                                           SwitchCase{"TwoFiles", true, false},
                                           SwitchCase{"OneFileInputMethod", false, true},
                                           SwitchCase{"TwoFilesInputMethod", true, true}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                             return std::string(info.param.name);
                         });

// A caret the program chose while the window was not active stands when the window is active
// again: the caret at the end of 住所, 検索 (Ctrl+F) finds "ppo" there and selects it as its
// dialog ends, and what is typed next replaces the found word.
TEST_F(TwoWindows, AWordFoundWhileADialogWasUpStaysSelected) {
    saved = files + "/cards.csv";
    ASSERT_TRUE(StartActive(WriteFile("cards.csv", kFile)));
    first = Children()[0];
    ClickValue(first, kAddr);
    keys.Press(XK_End);
    keys.WaitIdle();
    bool searched = false;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != 101) {
            ADD_FAILURE() << "dialog " << id << " opened";
            d.EndDialog(IDCANCEL);
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.GetWidget()));
        keys.WaitIdle();
        keys.Type("ppo");
        keys.WaitIdle();
        searched = true;
        d.SendMessage(WM_COMMAND, IDOK);
    });
    keys.Press(XK_f, XKeyboard::kCtrl);
    keys.WaitIdle();
    platform_testing::SetDialogObserver(nullptr);
    ASSERT_TRUE(searched);
    keys.Type("Z");
    keys.WaitIdle();
    EXPECT_EQ(Shown(first, kAddr), "SaZro");
}

}  // namespace
}  // namespace two_windows
