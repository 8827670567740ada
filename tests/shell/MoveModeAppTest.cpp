// Move mode through the program: the command from the main window reaches the card form, shows
// the layout bar with its commands, and Esc in the form ends it.
#include "ShellFixture.h"

#include <QApplication>
#include <QTest>

#include "CmdUI.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "Screenshot.h"
#include "VirtualKeys.h"

namespace {

class MoveModeApp : public Shell {
protected:
    CQueltView* CardForm() {
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
};

TEST_F(MoveModeApp, TheLayoutBarComesWithMoveModeAndGoesWithEsc) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    form->FocusItem(0);
    QApplication::processEvents();
    Main()->SendMessage(WM_COMMAND, ID_OPTION_MOVE_MODE);
    QApplication::processEvents();
    EXPECT_EQ(form->m_nMoveMode, 1);
    EXPECT_TRUE(Main()->m_wndLayoutBar.IsVisible());

    // Two values selected, for the picture.
    form->SelectValueControl(0);
    form->SelectValueControl(1);
    platform_testing::SetKeyDown(VK_SHIFT, true);
    form->SelectValueControl(2);
    platform_testing::SetKeyDown(VK_SHIFT, false);
    ASSERT_EQ(form->Trackers().size(), 2u);
    QApplication::processEvents();
    SaveScreenshot(Main()->GetWidget(), "move-mode-layout-bar");

    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : form->GetWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(form->m_nMoveMode, 0);
    EXPECT_FALSE(Main()->m_wndLayoutBar.IsVisible());
    EXPECT_TRUE(form->Trackers().empty());
}

}  // namespace
