// The main frame: its placement, its bars' flags, the caption, Save All, card form or list, the
// context menu.
#include "ShellFixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>
#include <map>

#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "DocTemplate.h"
#include "KeyboardPress.h"
#include "ListFrame.h"
#include "Menu.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "StandardIds.h"
#include "StatusBar.h"

namespace {

TEST_F(Shell, APlacementIsTenNumbersOfAWindow) {
    const struct {
        const char* text;
        bool good;
    } cases[] = {
        {"0,1,-1,-1,-1,-1,10,20,810,620", true},
        {"2,3,-1,-1,-8,-8,0,0,1024,768", true},
        {"", false},
        {"0,1,-1,-1,-1,-1,10,20,810", false},
        {"0,1,-1,-1,-1,-1,10,20,810,620,5", false},
        {"0,1,-1,-1,-1,-1,10,20,810,x", false},
        {"0,1,-1,-1,-1,-1,10,20,810,620 ", false},
        {"-1,1,-1,-1,-1,-1,10,20,810,620", false},
        {"0,1,-1,-1,-1,-1,810,20,10,620", false},
        {"0,1,-1,-1,-1,-1,10,20,99999,620", false},
        {"0,12,-1,-1,-1,-1,10,20,810,620", false},
    };
    for (const auto& c : cases) {
        WINDOWPLACEMENT wp{};
        EXPECT_EQ(CMainFrame::ParsePlacement(c.text, wp) != FALSE, c.good) << c.text;
    }
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(CMainFrame::ParsePlacement("2,3,-1,-1,-8,-8,5,6,805,606", wp));
    EXPECT_EQ(wp.flags, 2u);
    EXPECT_EQ(wp.showCmd, 3u);
    EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(5, 6, 805, 606));
}

TEST_F(Shell, ThePlacementComesBackAtTheNextStart) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    GetProfileStore().WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,40,30,840,630");
    ASSERT_TRUE(Start());
    QWidget* w = Main()->GetWidget();
    EXPECT_EQ(w->geometry(), QRect(40, 30, 800, 600));
    EXPECT_FALSE(w->isMaximized());
    Main()->SendMessage(WM_CLOSE);
    EXPECT_EQ(ProfileText("Settings", "WindowPos"), "0,1,-1,-1,-1,-1,40,30,840,630");

    // Closed while maximised: flags 2 and show command 3, and the next start is maximised.
    ASSERT_TRUE(Start());
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Main()->SendMessage(WM_CLOSE);
    EXPECT_EQ(ProfileText("Settings", "WindowPos").Left(4), "2,3,");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Main()->GetWidget()->isMaximized());

    // A damaged value leaves the window where the system puts it.
    Main()->DestroyWindow();
    GetProfileStore().WriteProfileString("Settings", "WindowPos", "garbage");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Main()->IsWindowVisible());
    EXPECT_FALSE(Main()->GetWidget()->isMaximized());
}

TEST_F(Shell, AtFirstStartTheWindowAndItsTitleBarLieInsideTheScreen) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    QWidget* w = Main()->GetWidget();
    const QRect room = w->screen()->availableGeometry();
    // The frame's place was chosen, not the client area's: a title bar above the client area
    // has room below the top of the screen's available area.
    EXPECT_TRUE(room.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y();
    EXPECT_GT(w->geometry().top(), room.top());
}

TEST_F(Shell, TheBarsFollowTheirFlagsAndTheFlagsFollowTheBars) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Main()->m_wndNormalBar.IsVisible());
    EXPECT_TRUE(Main()->m_wndMiniBar.IsVisible());
    EXPECT_TRUE(Main()->m_wndExtendBar.IsVisible());
    EXPECT_TRUE(Main()->m_wndArrowBar.IsVisible());
    EXPECT_FALSE(Main()->m_wndLayoutBar.IsVisible());
    EXPECT_EQ(Main()->m_wndNormalBar.GetCount(), 24);
    EXPECT_EQ(Main()->m_wndMiniBar.GetCount(), 39);
    EXPECT_EQ(Main()->m_wndExtendBar.GetCount(), 34);
    EXPECT_EQ(Main()->m_wndArrowBar.GetCount(), 9);

    Main()->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);  // Normal on
    Main()->SendMessage(WM_COMMAND, ID_VIEW_MINI_BAR, 0);  // Mini off
    // A bar closed some other way is saved as hidden once its menu item is updated.
    Main()->m_wndArrowBar.ShowWindow(SW_HIDE);
    app->OnIdle(0);
    CMenu* view = CMenu::FromHandle(Main()->GetMenuBarMenu())->GetSubMenu(2);
    Main()->OnInitMenuPopup(view->GetSubMenu(0), 0, FALSE);  // 表示 › ツールバー
    Main()->SendMessage(WM_CLOSE);
    EXPECT_EQ(Profile("Toolbar", "Normal", -1), 1);
    EXPECT_EQ(Profile("Toolbar", "Mini", -1), 0);
    EXPECT_EQ(Profile("Toolbar", "Extend", -1), 1);
    EXPECT_EQ(Profile("Toolbar", "Arrow", -1), 0);

    ASSERT_TRUE(Start());
    EXPECT_TRUE(Main()->m_wndNormalBar.IsVisible());
    EXPECT_FALSE(Main()->m_wndMiniBar.IsVisible());
}

TEST_F(Shell, ADocumentsOwnTitleIsTheWholeCaption) {
    ASSERT_TRUE(Start({Sample()}));
    Children()[0]->MDIRestore();
    Main()->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(Main()->GetWidget()->windowTitle(), "QUELT for Windows - addressbook.qcsv");
    Children()[0]->MDIMaximize();
    Main()->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(Main()->GetWidget()->windowTitle(), "QUELT for Windows - [addressbook.qcsv]");
    ActiveDoc()->GetData().m_property.m_title = SJ("住所録");
    Main()->OnUpdateFrameTitle(TRUE);
    // The desktop shows the maximised child's caption after the text, as it does for any text.
    EXPECT_EQ(Main()->GetWidget()->windowTitle(), QString::fromUtf8("住所録 - [addressbook.qcsv]"));
    Children()[0]->MDIRestore();
    Main()->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(Main()->GetWidget()->windowTitle(), QString::fromUtf8("住所録"));
}

// A start that prints (/p) shows the file's window maximised while it prints: the main window's
// title names the file once, in the maximised window's brackets, as in any other start.
TEST_F(Shell, APrintingStartTitlesTheMainWindowWithTheFileOnce) {
    const CString path = WriteFile("p.qcsv", "name,zip\r\nA,1\r\n");
    std::string title;
    int dialogs = 0;
    // With no print items chosen yet the print asks for them; the title is read meanwhile.
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        if (++dialogs == 1) title = Main()->GetWidget()->windowTitle().toStdString();
        d.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(Start({"/p", path}));
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_GE(dialogs, 1);
    EXPECT_EQ(title, "QUELT for Windows - [p.qcsv]");
}

// A document that counts its saves.
class SavingDoc : public CQueltDoc {
    DECLARE_DYNCREATE(SavingDoc)
public:
    static int saves;
    BOOL OnSaveDocument(LPCTSTR) override {
        ++saves;
        SetModifiedFlag(FALSE);
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(SavingDoc, CQueltDoc)
int SavingDoc::saves = 0;

TEST_F(Shell, SaveAllSavesEachModifiedDocumentOnce) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    app->m_pCardTemplate->m_pDocClass = RUNTIME_CLASS(SavingDoc);
    app->m_pListTemplate->m_pDocClass = RUNTIME_CLASS(SavingDoc);
    CDocument* a = app->OpenDocumentFile(Sample("a.qcsv"));
    ASSERT_NE(a, nullptr);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);  // a list window of the same document
    ASSERT_EQ(Children().size(), 2u);
    ASSERT_NE(app->OpenDocumentFile(Sample("b.qcsv")), nullptr);
    a->SetModifiedFlag();
    SavingDoc::saves = 0;
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE_ALL, 0);
    EXPECT_EQ(SavingDoc::saves, 1);
    EXPECT_FALSE(a->IsModified());
}

TEST_F(Shell, CardAndListSwitchToTheDocumentsOtherWindow) {
    ASSERT_TRUE(Start({Sample()}));
    EXPECT_TRUE(IsCommandEnabled(Main(), ID_VIEW_LIST));
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    ASSERT_EQ(Children().size(), 2u);
    EXPECT_NE(dynamic_cast<CListFrame*>(Main()->MDIGetActive()), nullptr);
    EXPECT_TRUE(Main()->MDIGetActive()->IsMaximized());
    Main()->SendMessage(WM_COMMAND, ID_VIEW_CARD, 0);
    EXPECT_NE(dynamic_cast<CQueltFrame*>(Main()->MDIGetActive()), nullptr);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    EXPECT_EQ(Children().size(), 2u) << "the list window is activated, not made again";

    for (CMDIChildWnd* child : Children()) child->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsCommandEnabled(Main(), ID_VIEW_LIST));
    EXPECT_FALSE(IsCommandEnabled(Main(), ID_VIEW_CARD));
}

TEST_F(Shell, TheFramesContextMenu) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    std::vector<std::pair<UINT, std::string>> items;
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint) -> UINT {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            items.emplace_back(menu.GetMenuItemID(static_cast<int>(i)), CStringToUtf8(text));
        }
        return 0;
    });
    Main()->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 300));
    platform_testing::SetPopupMenuObserver(nullptr);
    const std::vector<std::pair<UINT, std::string>> expected = {
        {ID_VIEW_CARD, "カード"},     {ID_VIEW_LIST, "一覧表"},           {0, ""},
        {ID_WINDOW_CASCADE, "重ねて表示"}, {ID_WINDOW_TILE_HORZ, "上下に並べて表示"}, {ID_WINDOW_TILE_VERT, "左右に並べて表示"},
        {0, ""},               {ID_FILE_OPEN, "開く"},             {ID_FILE_NEW, "新規作成"},
        {ID_FILE_SAVE, "保存"},       {ID_FILE_SAVE_AS, "名前を付けて保存"}};
    EXPECT_EQ(items, expected);
}

// The card counter in the status bar belongs to the active document window: a new document,
// a window made active again and a list window show their own document's numbers, and with no
// document window the counter is empty.
TEST_F(Shell, TheCardCounterFollowsTheActiveDocumentWindow) {
    ASSERT_TRUE(Start({Sample()}));
    CStatusBar& bar = Main()->m_wndStatusBar;
    CQueltDoc* book = ActiveDoc();
    ASSERT_NE(book, nullptr);
    book->MoveToCard(4);
    book->ShowCardCounter();
    EXPECT_EQ(bar.GetPaneText(1), "    5/   24");

    AnswerNewFileWith("項目１");
    Main()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    QApplication::processEvents();
    ASSERT_EQ(Children().size(), 2u);
    EXPECT_EQ(bar.GetPaneText(1), "    1/    1") << "the new document";

    Main()->MDIActivate(Children()[0]);
    QApplication::processEvents();
    EXPECT_EQ(bar.GetPaneText(1), "    5/   24") << "the address book again";

    // A file that opens as a list, while the address book is active; then each window again.
    GetProfileStore().WriteProfileInt("View", "Card", 1);
    const CString three = WriteFile("three.csv", "n\r\na\r\nb\r\nc\r\n");
    CQueltDoc* small = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(three));
    ASSERT_NE(small, nullptr);
    QApplication::processEvents();
    ASSERT_NE(dynamic_cast<CListFrame*>(Main()->MDIGetActive()), nullptr);
    EXPECT_EQ(bar.GetPaneText(1), "    1/    3") << "the list window";
    CMDIChildWnd* list = Main()->MDIGetActive();
    Main()->MDIActivate(Children()[0]);
    QApplication::processEvents();
    EXPECT_EQ(bar.GetPaneText(1), "    5/   24");
    Main()->MDIActivate(list);
    QApplication::processEvents();
    EXPECT_EQ(bar.GetPaneText(1), "    1/    3") << "the list window again";

    for (CMDIChildWnd* child : Children()) child->MDIDestroy();
    QApplication::processEvents();
    ASSERT_EQ(Main()->MDIGetActive(), nullptr);
    EXPECT_EQ(bar.GetPaneText(1), "") << "no document";
}

// The counter is the active window's after every arrangement and every plain activation: with
// the sample maximised and a one-card file made, each arrangement of the window menu, Ctrl+F6 and
// a click into the other window.
TEST_F(Shell, TheCardCounterFollowsTheActiveWindowThroughEveryArrangement) {
    ASSERT_TRUE(Start({Sample()}));
    Main()->ShowWindow(SW_SHOW);
    CQueltDoc* book = ActiveDoc();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(Children()[0]->IsMaximized());
    AnswerNewFileWith("項目１");
    Main()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    QApplication::processEvents();
    ASSERT_EQ(Children().size(), 2u);
    CStatusBar& bar = Main()->m_wndStatusBar;
    const auto activeCounter = [&]() -> CString { return ActiveDoc() == book ? "    1/   24" : "    1/    1"; };
    EXPECT_EQ(bar.GetPaneText(1), "    1/    1");
    const struct {
        const char* name;
        bool activatesTheOther;
        std::function<void()> step;
    } steps[] = {
        {"cascade", false, [&] { Main()->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE); }},
        {"tile one above the other", false, [&] { Main()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ); }},
        {"tile side by side", false, [&] { Main()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT); }},
        {"arrange icons", false, [&] { Main()->SendMessage(WM_COMMAND, ID_WINDOW_ARRANGE); }},
        {"Ctrl+F6", true, [&] { PressLikeKeyboard(Main()->GetWidget(), Qt::Key_F6, Qt::ControlModifier); }},
        {"a click into the other window", true,
         [&] {
             CMDIChildWnd* other = Children()[ActiveDoc() == book ? 1 : 0];
             QWidget* view = other->GetActiveView()->GetWidget();
             QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
         }},
        {"cascade again", false, [&] { Main()->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE); }},
    };
    for (const auto& s : steps) {
        const CMDIChildWnd* before = Main()->MDIGetActive();
        s.step();
        QApplication::processEvents();
        EXPECT_EQ(bar.GetPaneText(1), activeCounter()) << s.name;
        EXPECT_EQ(Main()->MDIGetActive() != before, s.activatesTheOther) << s.name;
    }
}

// A context menu's items are brought up to date by their update handlers before it shows, as
// the menu bar's are: with no document open, the document commands are grey.
TEST_F(Shell, TheFramesContextMenuGreysWhatCannotRun) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    ASSERT_EQ(Main()->MDIGetActive(), nullptr);
    std::map<UINT, bool> enabled;
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint) -> UINT {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            if (const UINT id = menu.GetMenuItemID(static_cast<int>(i)))
                enabled[id] = !(menu.GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
        return 0;
    });
    Main()->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 300));
    platform_testing::SetPopupMenuObserver(nullptr);
    const std::map<UINT, bool> expected = {
        {ID_VIEW_CARD, false}, {ID_VIEW_LIST, false}, {ID_WINDOW_CASCADE, false}, {ID_WINDOW_TILE_HORZ, false}, {ID_WINDOW_TILE_VERT, false},
        {ID_FILE_OPEN, true},  {ID_FILE_NEW, true},  {ID_FILE_SAVE, false}, {ID_FILE_SAVE_AS, false}};
    EXPECT_EQ(enabled, expected);
}

}  // namespace
