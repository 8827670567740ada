// The main window's children: arranged together, maximised together, their template's menu on
// the menu bar while one is active, Ctrl+F4 and Ctrl+F6, the caption rule.
#include "DocFrameFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMainWindow>
#include <QMenuBar>

#include "VirtualKeys.h"

namespace docframe {
namespace {

// Adds to the DocFrame fixture one document shown in two child windows, and the geometry of each
// child's sub-window.
class Mdi : public DocFrame {
protected:
    // One document in two windows.
    void TwoWindows() {
        doc = Open("/data/a.tst");
        ASSERT_NE(doc, nullptr);
        // ID_WINDOW_NEW opens a second frame on the active document, so Open must have succeeded
        // first. The size check lets the tests index children 0 and 1.
        main->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
        ASSERT_EQ(Children().size(), 2u);
    }
    // Reads the sub-window's geometry in the coordinates of the MDI area's viewport, which is the
    // space the tiling tests compare against.
    QRect Place(size_t i) const { return Children()[i]->GetSubWindow()->geometry(); }
    TestDoc* doc = nullptr;
};

TEST_F(Mdi, TwoWindowsOfOneDocumentAreArrangedTogether) {
    TwoWindows();
    // Tiling splits this viewport. For a room 800 by 600, vertical tiling expects child 0 at (0,
    // 0, 400, 600) and child 1 running from x = 400 to the right edge.
    const QRect room = main->GetMdiArea()->viewport()->rect();

    main->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);
    EXPECT_EQ(Place(0), QRect(0, 0, room.width() / 2, room.height()));
    // Only child 1's edges are checked, so an odd width can give it the extra pixel: with a width
    // of 801, child 0 is 400 wide and child 1 runs from 400 to 800.
    EXPECT_EQ(Place(1).left(), room.width() / 2);
    EXPECT_EQ(Place(1).right(), room.right());

    main->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ, 0);
    EXPECT_EQ(Place(0), QRect(0, 0, room.width(), room.height() / 2));
    EXPECT_EQ(Place(1).top(), room.height() / 2);

    main->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE, 0);
    // Cascading is checked only as offset and overlapping, not as exact positions.
    EXPECT_NE(Place(0).topLeft(), Place(1).topLeft());
    EXPECT_TRUE(Place(0).intersects(Place(1)));
}

TEST_F(Mdi, AMaximisedChildLeavesTheNextOneMaximised) {
    TwoWindows();
    CMDIChildWnd* first = Children()[0];
    CMDIChildWnd* second = Children()[1];
    second->MDIMaximize();
    BOOL maximised = FALSE;
    EXPECT_EQ(main->MDIGetActive(&maximised), second);
    EXPECT_TRUE(maximised);

    // Activating the other child must carry the maximised state over to it.
    first->ActivateFrame(-1);
    EXPECT_EQ(main->MDIGetActive(&maximised), first);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(first->IsMaximized());

    // Tiling puts both back to normal.
    main->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);
    EXPECT_FALSE(first->IsMaximized());
    EXPECT_FALSE(second->IsMaximized());
}

TEST_F(Mdi, TheActiveTemplatesMenuReplacesTheMainMenu) {
    // Before any document opens, the frame's default menu is on the bar, with two top-level
    // actions.
    EXPECT_EQ(main->GetMenuBarMenu(), main->m_hMenuDefault);
    EXPECT_EQ(main->GetMainWindowWidget()->menuBar()->actions().size(), 2);
    TwoWindows();
    EXPECT_EQ(main->GetMenuBarMenu(), tmpl->m_hMenuShared);
    EXPECT_NE(tmpl->m_hMenuShared, nullptr);
    // Child 1 closes before child 0 because Children() shrinks as windows close. The default menu
    // returns only once the last child has gone.
    Children()[1]->SendMessage(WM_CLOSE);
    Children()[0]->SendMessage(WM_CLOSE);
    EXPECT_EQ(main->GetMenuBarMenu(), main->m_hMenuDefault);
}

TEST_F(Mdi, CtrlF6GoesToTheNextWindowAndCtrlF4ClosesIt) {
    TwoWindows();
    CMDIChildWnd* before = main->MDIGetActive();
    // Ctrl is made to read as held for PreTranslateMessage. VK_F1 + 5 is F6 and VK_F1 + 3 is F4,
    // and TRUE means the frame took the key.
    platform_testing::SetKeyDown(VK_CONTROL, true);
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F1 + 5;
    EXPECT_TRUE(main->PreTranslateMessage(&msg));
    EXPECT_NE(main->MDIGetActive(), before);

    msg.wParam = VK_F1 + 3;
    EXPECT_TRUE(main->PreTranslateMessage(&msg));
    platform_testing::SetKeyDown(VK_CONTROL, false);
    // The child count is read only after pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(Children().size(), 1u);
    msg.wParam = VK_F1 + 5;
    EXPECT_FALSE(main->PreTranslateMessage(&msg)) << "no Ctrl";
}

TEST_F(Mdi, TheCaptionNamesTheActiveDocumentUnlessItsWindowIsMaximised) {
    // With FWS_ADDTOTITLE set and no child open, the caption is the application's name alone.
    main->ModifyStyle(0, FWS_ADDTOTITLE);
    main->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(main->GetWidget()->windowTitle(), "Test application");
    TwoWindows();
    main->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(main->GetWidget()->windowTitle(), "Test application - a.tst");
    // Once maximised, the caption shows the window's own title in brackets, where ":2" marks the
    // second window on the document.
    main->MDIGetActive()->MDIMaximize();
    main->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(main->GetWidget()->windowTitle(), "Test application - [a.tst:2]");
}

}  // namespace
}  // namespace docframe
