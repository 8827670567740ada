// Commands and their update handlers travel view, document, child frame, main frame,
// application; what nobody handles is disabled and does not run.
#include "DocFrameFixture.h"

#include "Menu.h"

namespace docframe {
namespace {

using Routing = DocFrame;

TEST_F(Routing, EachCommandStopsAtTheFirstLevelThatHandlesIt) {
    ASSERT_NE(Open(nullptr), nullptr);
    const struct {
        UINT id;
        const char* handler;
    } cases[] = {{kAll, "view"}, {kFromDoc, "doc"}, {kFromChild, "child"},
                 {kFromMain, "main"}, {kAppOnly, "app"}};
    for (const auto& c : cases) {
        Log().clear();
        main->SendMessage(WM_COMMAND, c.id, 0);
        // The frame first asks whether the command is enabled, on the same road.
        ASSERT_FALSE(Log().empty()) << c.id;
        EXPECT_EQ(Log().back(), c.handler) << c.id;
        EXPECT_EQ(Log().front(), std::string("update ") + c.handler + " " + std::to_string(c.id));
    }
}

TEST_F(Routing, WithoutADocumentWindowTheMainFrameComesBeforeTheApplication) {
    for (UINT id : {kAll, kFromChild, kFromMain}) {
        Log().clear();
        main->SendMessage(WM_COMMAND, id, 0);
        ASSERT_FALSE(Log().empty());
        EXPECT_EQ(Log().back(), "main") << id;
    }
}

TEST_F(Routing, ACommandNobodyHandlesIsDisabledAndDoesNotRun) {
    ASSERT_NE(Open(nullptr), nullptr);
    EXPECT_FALSE(IsCommandEnabled(main, kNobody));
    EXPECT_TRUE(IsCommandEnabled(main, kAppOnly));

    CMenu* fileMenu = CMenu::FromHandle(main->GetMenuBarMenu())->GetSubMenu(0);
    main->OnInitMenuPopup(fileMenu, 0, FALSE);
    EXPECT_TRUE(fileMenu->GetMenuState(kNobody, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(fileMenu->GetMenuState(kAll, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(fileMenu->GetMenuState(ID_FILE_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

// The update decides afresh each time: an item greyed before (when nothing handled it) is
// enabled once its command has a handler, and the other way round.
TEST_F(Routing, EachUpdateEnablesWhatHasAHandlerAndGreysWhatHasNone) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING | MF_GRAYED, kAppOnly, "handled, greyed before");
    menu.AppendMenu(MF_STRING, kNobody, "not handled");
    main->OnInitMenuPopup(&menu, 0, FALSE);
    EXPECT_EQ(menu.GetMenuState(kAppOnly, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(menu.GetMenuState(kNobody, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

// An update handler that disables its command keeps it from running when it arrives.
class Disabling : public TestApp {
public:
    void OnUpdateOff(CCmdUI* ui) { ui->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Disabling, TestApp)
ON_UPDATE_COMMAND_UI(kAppOnly, OnUpdateOff)
END_MESSAGE_MAP()

TEST_F(Routing, ADisabledCommandIsRefusedWhenItArrives) {
    main->DestroyWindow();
    app.reset();
    app = std::make_unique<Disabling>();
    main = new TestMain;
    ASSERT_TRUE(main->LoadFrame(kMainMenu));
    app->m_pMainWnd = main;
    Log().clear();
    main->SendMessage(WM_COMMAND, kAppOnly, 0);
    EXPECT_TRUE(std::find(Log().begin(), Log().end(), "app") == Log().end());
}

}  // namespace
}  // namespace docframe
