// The child frames: the shared show state, their sizes, the external-program submenu, the item
// list shown and hidden.
#include "ShellFixture.h"

#include <QMdiSubWindow>
#include <QTest>

#include <functional>

#include "ChildFrames.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "ItemListView.h"
#include "ListFrame.h"
#include "Menu.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "StandardIds.h"

namespace {

// Walks the frame's shared menu bar to the オプション submenu and then, inside it, to the 外部プログラム実行
// submenu, matching each by its caption text.
CMenu* ProgramsMenu(CMDIChildWnd* frame) {
    return FindSubMenu(FindSubMenu(CMenu::FromHandle(frame->m_hMenuShared), SJ("オプション(&O)")),
                       SJ("外部プログラム実行(&X)"));
}

// A single show state is shared by all child frames. Restoring and maximising change it, but
// minimising does not. It reaches the profile only when it differs from its value at start.
TEST_F(Shell, ChildFramesShareOneShowStateWrittenOnlyWhenChanged) {
    ASSERT_TRUE(Start({Sample()}));
    // The values are the Windows show commands: 3 is maximised and 1 is normal. A started frame is
    // maximised, as the next line confirms.
    EXPECT_EQ(SharedShowCmd(), 3);
    CMDIChildWnd* frame = Children()[0];
    EXPECT_TRUE(frame->IsMaximized());
    // Nothing has changed since the start, so exiting writes nothing and the profile read falls
    // back to the -1 default.
    app->ExitInstance();
    EXPECT_EQ(Profile("Settings", "ShowCmd", -1), -1) << "nothing changed";

    frame->MDIRestore();
    EXPECT_EQ(SharedShowCmd(), 1);
    // The minimise goes through the Qt sub-window directly, and the shared value still stays at
    // the last restored or maximised state.
    frame->GetSubWindow()->showMinimized();
    EXPECT_EQ(SharedShowCmd(), 1) << "minimising keeps the state";
    frame->MDIMaximize();
    EXPECT_EQ(SharedShowCmd(), 3);
    frame->MDIRestore();
    // This time the value differs from its start value of 3, so exiting writes the 1 left by the
    // last restore.
    app->ExitInstance();
    EXPECT_EQ(Profile("Settings", "ShowCmd", -1), 1);
}

// Windows closed while maximised, by their close box and by ファイル › 閉じる, leave the next one
// maximised, and the windows opened after them, and the next start.
TEST_F(Shell, ClosingAMaximisedWindowKeepsTheOthersAndTheNextStartMaximised) {
    ASSERT_TRUE(Start({Sample("a.qcsv")}));
    ASSERT_NE(app->OpenDocumentFile(Sample("b.qcsv")), nullptr);
    ASSERT_NE(app->OpenDocumentFile(Sample("c.qcsv")), nullptr);
    ASSERT_EQ(Children().size(), 3u);
    // A start with one file leaves its window maximised, and the two windows opened after it take
    // the same state.
    ASSERT_TRUE(Main()->MDIGetActive()->IsMaximized());
    // Each way is run once, in order, against the active window, so the three windows drop to two
    // and then to one.
    const struct {
        const char* how;
        std::function<void(CMDIChildWnd*)> close;
    } ways[] = {
        {"the close box", [](CMDIChildWnd* frame) { frame->GetSubWindow()->close(); }},
        {"ファイル › 閉じる", [this](CMDIChildWnd*) { Main()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const std::size_t before = Children().size();
        way.close(Main()->MDIGetActive());
        // A close-box close may finish only after the event loop turns. The loop waits up to 50 ×
        // 10 ms, that is 500 ms, for the child count to drop.
        for (int i = 0; i < 50 && Children().size() == before; ++i) QTest::qWait(10);
        ASSERT_EQ(Children().size(), before - 1);
        CMDIChildWnd* next = Main()->MDIGetActive();
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->IsMaximized());
        EXPECT_EQ(SharedShowCmd(), 3);
    }
    ASSERT_NE(app->OpenDocumentFile(Sample("d.qcsv")), nullptr);
    EXPECT_TRUE(Main()->MDIGetActive()->IsMaximized()) << "a window opened afterwards";
    Main()->SendMessage(WM_CLOSE);
    // The shared state stayed maximised through both closes, so the main window's close must not
    // leave 1 in the profile.
    EXPECT_NE(Profile("Settings", "ShowCmd", -1), 1);
    app.reset();

    // Only the profile left by the closed session can then decide the maximised start below.
    SharedShowCmd() = 3;  // a new process's
    ASSERT_TRUE(Start({Sample("e.qcsv")}));
    ASSERT_NE(Main()->MDIGetActive(), nullptr);
    EXPECT_TRUE(Main()->MDIGetActive()->IsMaximized()) << "the next start";
}

// A frame closed while maximised leaves Frame/Width unwritten. A frame restored and resized writes
// both of its dimensions, and the next frame is created at that size.
TEST_F(Shell, AFrameClosedMaximisedLeavesTheSizeAlone) {
    ASSERT_TRUE(Start({Sample()}));
    Children()[0]->SendMessage(WM_CLOSE);
    EXPECT_EQ(Profile("Frame", "Width", -1), -1);

    ASSERT_NE(app->OpenDocumentFile(Sample()), nullptr);
    CMDIChildWnd* frame = Children()[0];
    // The restore comes first, because the first half shows that a frame closed maximised records
    // no size.
    frame->MDIRestore();
    frame->GetSubWindow()->resize(500, 400);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(Profile("Frame", "Width", -1), 500);
    EXPECT_EQ(Profile("Frame", "Height", -1), 400);

    // The next frame is made that size.
    ASSERT_NE(app->OpenDocumentFile(Sample()), nullptr);
    // A maximised frame fills the MDI area, so the frame is restored before its stored size is
    // compared.
    Children()[0]->MDIRestore();
    EXPECT_EQ(Children()[0]->GetSubWindow()->size(), QSize(500, 400));
}

// There are 35 programs in the profile, but the submenu holds only 30. They run from
// ID_PROGRAM_FIRST to ID_PROGRAM_LAST in stored order, so "tool 29" sits at position 29 and tools
// 30 to 34 are left out.
TEST_F(Shell, TheSubmenuShowsThirtyProgramsAndNaiOnlyInTheList) {
    CHaskoMenuArray programs;
    programs.SetSection("DirMenu");
    for (int i = 0; i < 35; ++i) {
        CString title;
        title.Format("tool %d", i);
        programs.Add(title, "/bin/true");
    }
    programs.Save();
    ASSERT_TRUE(Start({Sample()}));
    CMenu* menu = ProgramsMenu(Children()[0]);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 30u);
    EXPECT_EQ(menu->GetMenuItemID(0), ID_PROGRAM_FIRST);
    EXPECT_EQ(menu->GetMenuItemID(29), ID_PROGRAM_LAST);
    CString text;
    menu->GetMenuString(29, text, MF_BYPOSITION);
    EXPECT_EQ(text, "tool 29");
    Main()->DestroyWindow();
    app.reset();

    // The profile convention is that a null entry name removes the whole section, so no programs
    // are stored for the next start.
    GetProfileStore().WriteProfileString("DirMenu", nullptr, nullptr);
    ASSERT_TRUE(Start({Sample()}));
    // With no programs, the card window's submenu is empty. The list window's submenu instead
    // holds one greyed なし item.
    EXPECT_EQ(ProgramsMenu(Children()[0])->GetMenuItemCount(), 0u);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    CMDIChildWnd* list = Main()->MDIGetActive();
    ASSERT_NE(dynamic_cast<CListFrame*>(list), nullptr);
    menu = ProgramsMenu(list);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    menu->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, SJ("なし"));
    EXPECT_TRUE(menu->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(Shell, RedoAndThePasteModeHaveTheirMenuItems) {
    ASSERT_TRUE(Start({Sample()}));
    const auto edit = [](CMDIChildWnd* frame) {
        return FindSubMenu(CMenu::FromHandle(frame->m_hMenuShared), SJ("編集(&E)"));
    };
    CMenu* cardEdit = edit(Children()[0]);
    ASSERT_NE(cardEdit, nullptr);
    EXPECT_EQ(cardEdit->GetMenuItemID(0), ID_EDIT_UNDO);
    EXPECT_EQ(cardEdit->GetMenuItemID(1), ID_EDIT_REDO);

    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    CMDIChildWnd* list = Main()->MDIGetActive();
    ASSERT_NE(dynamic_cast<CListFrame*>(list), nullptr);
    CMenu* listEdit = edit(list);
    ASSERT_NE(listEdit, nullptr);
    EXPECT_EQ(listEdit->GetMenuItemID(1), ID_EDIT_REDO);
    CString text;
    listEdit->GetMenuString(1, text, MF_BYPOSITION);
    // The caption "やり直し" has four characters, which are eight bytes in the encoding SJ produces.
    // Comparing the first eight bytes ignores whatever follows them in the item text.
    EXPECT_EQ(text.Left(8), SJ("やり直し"));
    CMenu* options = FindSubMenu(CMenu::FromHandle(list->m_hMenuShared), SJ("オプション(&O)"));
    ASSERT_NE(options, nullptr);
    bool pasteMode = false;
    // The paste-mode item is found by its ID rather than by a fixed position, and the text kept is
    // that of the last match.
    for (UINT i = 0; i < options->GetMenuItemCount(); ++i)
        if (options->GetMenuItemID(static_cast<int>(i)) == ID_OPTION_PASTE_MODE) {
            options->GetMenuString(i, text, MF_BYPOSITION);
            pasteMode = true;
        }
    ASSERT_TRUE(pasteMode);
    EXPECT_EQ(text, SJ("テキストの貼り付けモード(&T)..."));
    // Both run in the list window.
    EXPECT_TRUE(IsCommandEnabled(Main(), ID_EDIT_REDO));
    EXPECT_TRUE(IsCommandEnabled(Main(), ID_OPTION_PASTE_MODE));
}

TEST_F(Shell, TheItemListIsHiddenAndShownAgain) {
    // A stored width of 0 makes the card window start with the item list column collapsed.
    GetProfileStore().WriteProfileInt("View", "Colum", 0);
    ASSERT_TRUE(Start({Sample()}));
    auto* frame = dynamic_cast<CQueltFrame*>(Children()[0]);
    ASSERT_NE(frame, nullptr);
    int width = 0, min = 0;
    frame->m_wndSplitter.GetColumnInfo(0, width, min);
    EXPECT_EQ(width, 0) << "a stored width of 0";

    frame->SendMessage(WM_COMMAND, ID_OPTION_SHOW_ITEM_LIST, 0);
    frame->m_wndSplitter.GetColumnInfo(0, width, min);
    // With no nonzero width stored, showing the list opens it at 150. Focus moves to the item list
    // view, and View/List records 1.
    EXPECT_EQ(width, 150) << "showing the list with no width stored";
    EXPECT_NE(dynamic_cast<CItemListView*>(frame->GetActiveView()), nullptr);
    EXPECT_EQ(Profile("View", "List", -1), 1);

    frame->SendMessage(WM_COMMAND, ID_OPTION_HIDE_ITEM_LIST, 0);
    frame->m_wndSplitter.GetColumnInfo(0, width, min);
    EXPECT_EQ(width, 0);
    EXPECT_NE(dynamic_cast<CQueltView*>(frame->GetActiveView()), nullptr);
    EXPECT_EQ(Profile("View", "List", -1), 0);

    // Closed while hidden: the next card window opens with the list hidden.
    frame->SendMessage(WM_CLOSE);
    // Closing stores the current column width, here 0. That is why the next card window starts
    // hidden.
    EXPECT_EQ(Profile("View", "Colum", -1), 0);
    ASSERT_NE(app->OpenDocumentFile(Sample()), nullptr);
    frame = dynamic_cast<CQueltFrame*>(Children()[0]);
    frame->m_wndSplitter.GetColumnInfo(0, width, min);
    EXPECT_EQ(width, 0);
    EXPECT_NE(dynamic_cast<CQueltView*>(frame->GetActiveView()), nullptr);

    frame->SendMessage(WM_COMMAND, ID_OPTION_SHOW_ITEM_LIST, 0);
    // The split is saved explicitly after showing, and it stores the shown default of 150 under
    // View/Colum.
    frame->SendMessage(WM_COMMAND, ID_OPTION_SAVE_SPLIT, 0);
    EXPECT_EQ(Profile("View", "Colum", -1), 150);
}

}  // namespace
