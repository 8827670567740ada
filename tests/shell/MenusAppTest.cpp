// The menus in the running program: the bar toggles with a document open, and the letters of
// every menu.
#include "ShellFixture.h"

#include <QApplication>
#include <QMenu>

#include "Codec932.h"
#include "KeyboardPress.h"
#include "KeycustArray.h"
#include "MainFrame.h"
#include "Menu.h"
#include "ProfileStore.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "VirtualKeys.h"

namespace {

class MenusApp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        platform_testing::ResetKeyboardState();
    }
    void TearDown() override {
        platform_testing::ResetKeyboardState();
        Shell::TearDown();
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        PressLikeKeyboard(Main()->GetWidget(), key, mods);
    }
    // The state of a command's item in the menu bar's 表示 menu (or a menu inside it).
    UINT ViewMenuState(UINT id) {
        CMenu* view = BarMenu("表示(&V)");
        if (!view) return static_cast<UINT>(-1);
        for (UINT i = 0; i < view->GetMenuItemCount(); ++i)
            if (CMenu* sub = view->GetSubMenu(static_cast<int>(i))) Main()->OnInitMenuPopup(sub, i, FALSE);
        return view->GetMenuState(id, MF_BYCOMMAND);
    }
};

// With a document window active, 標準バー and ステータス バー go on and off from the menu bar, by
// its letters, and by a key bound to the command; their items are enabled and show the bars.
TEST_F(MenusApp, TheBarTogglesWorkWithADocumentOpen) {
    {
        CKeycustArray mine;
        mine.AddBinding('G', 0, 0, 1, 59392);  // Ctrl+G: 標準バー
        ASSERT_TRUE(mine.Save((dir + "/bars.key").c_str()));
    }
    GetProfileStore().WriteProfileString("System", "KeycustFile", (dir + "/bars.key").c_str());
    ASSERT_TRUE(Start({Sample()}));
    ASSERT_EQ(Children().size(), 1u);
    auto* frame = dynamic_cast<CQueltFrame*>(Children()[0]);
    ASSERT_NE(frame, nullptr);
    auto* form = dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1));
    QApplication::setActiveWindow(Main()->GetWidget());
    form->m_pValues[0]->SetFocus();
    QApplication::processEvents();
    CControlBar& normal = Main()->m_wndNormalBar;
    CControlBar& status = Main()->m_wndStatusBar;
    ASSERT_FALSE(normal.IsVisible());
    ASSERT_TRUE(status.IsVisible());
    EXPECT_EQ(ViewMenuState(59392) & (MF_GRAYED | MF_CHECKED), 0u);
    EXPECT_EQ(ViewMenuState(59393) & (MF_GRAYED | MF_CHECKED), UINT{MF_CHECKED});

    Press(Qt::Key_V, Qt::AltModifier);  // 表示
    Press(Qt::Key_P);                   // ツールバー(&P)
    Press(Qt::Key_A);                   // 標準バー(&A)
    EXPECT_TRUE(normal.IsVisible());
    EXPECT_EQ(ViewMenuState(59392) & (MF_GRAYED | MF_CHECKED), UINT{MF_CHECKED});

    Press(Qt::Key_V, Qt::AltModifier);
    Press(Qt::Key_S);  // ステータス バー(&S)
    EXPECT_FALSE(status.IsVisible());
    EXPECT_EQ(ViewMenuState(59393) & (MF_GRAYED | MF_CHECKED), 0u);
    Press(Qt::Key_V, Qt::AltModifier);
    Press(Qt::Key_S);
    EXPECT_TRUE(status.IsVisible());

    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    form->m_pValues[0]->SetFocus();
    QApplication::processEvents();
    Press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(normal.IsVisible()) << "the key bound to 標準バー";
    Press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(normal.IsVisible());
    Main()->SendMessage(WM_CLOSE);
    EXPECT_EQ(Profile("Toolbar", "Normal", -1), 1);
}

}  // namespace
