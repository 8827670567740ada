// The idle pass, the bars (buttons updated on idle, the saved state), the splitter's columns.
#include "DocFrameFixture.h"

#include <QAction>
#include <QEventLoop>
#include <QLayout>
#include <QMainWindow>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

#include "SplitterWnd.h"
#include "StatusBar.h"
#include "ToolBar.h"

namespace docframe {
namespace {

using Idle = DocFrame;

// Runs the toolkit's loop for a while, with a posted event after half of it when asked.
void RunLoop(int ms, std::function<void()> midway = nullptr) {
    QEventLoop loop;
    // Both timers belong to the same loop; the midway one fires at ms / 2 (100 of 200), before the
    // quit at ms.
    if (midway) QTimer::singleShot(ms / 2, &loop, midway);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(Idle, RunsWhenTheLoopWaitsAgainWhileTrueThenNotUntilTheNextEvent) {
    // What the window's showing left to do goes first.
    RunLoop(50);
    // The app's idle handler answers TRUE this many times and then FALSE, ending the period.
    app->idleTrues = 2;
    app->StartIdleProcessing();
    RunLoop(150);
    // One idle period: counts 0, 1, 2 (the last answered FALSE), then quiet while nothing came.
    ASSERT_GE(app->idleCounts.size(), 3u);
    EXPECT_EQ(std::vector<LONG>(app->idleCounts.begin(), app->idleCounts.begin() + 3),
              (std::vector<LONG>{0, 1, 2}));
    // Each period starts its count at 0, so counting zeros counts the periods.
    const size_t periods = std::count(app->idleCounts.begin(), app->idleCounts.end(), 0);
    EXPECT_LE(periods, 2u) << "the quit timer may start one more";

    app->idleCounts.clear();
    // The WM_NULL posted halfway wakes the loop, and once it is handled the idle pass begins again
    // at count 0.
    RunLoop(200, [this] { main->PostMessage(WM_NULL); });
    EXPECT_GE(std::count(app->idleCounts.begin(), app->idleCounts.end(), 0), 2)
        << "the posted message starts a new period";
    // The bound leaves room for the two timers' own events, each of which may open a period.
    EXPECT_LE(std::count(app->idleCounts.begin(), app->idleCounts.end(), 0), 4);
    app->StopIdleProcessing();
}

class Bars : public DocFrame {
protected:
    void SetUp() override {
        DocFrame::SetUp();
        // The 0 in the list takes a slot of its own, so GetAction indices follow this array: 2 is
        // kNobody and 3 is kFromMain. The second and third bars take only the first id.
        static const UINT ids[] = {kAppOnly, 0, kNobody, kFromMain};
        // Only this bar has tooltips and fly-by prompts; the prompt test relies on it.
        ASSERT_TRUE(first.CreateEx(main, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP |
                                                           CBRS_TOOLTIPS | CBRS_FLYBY,
                                   RECT{}, 2));
        ASSERT_TRUE(first.SetButtons(ids, 4));
        ASSERT_TRUE(second.CreateEx(main, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                                    RECT{}, 3));
        ASSERT_TRUE(second.SetButtons(ids, 1));
        ASSERT_TRUE(third.CreateEx(main, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                                   RECT{}, 4));
        ASSERT_TRUE(third.SetButtons(ids, 1));
        // Pane 0 is the message pane that prompts and "Ready" go to; pane 1 is the caps indicator.
        static const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        ASSERT_TRUE(status.Create(main));
        ASSERT_TRUE(status.SetIndicators(panes, 2));
        for (CControlBar* b : {static_cast<CControlBar*>(&first), static_cast<CControlBar*>(&second),
                               static_cast<CControlBar*>(&third)})
            b->EnableDocking(CBRS_ALIGN_ANY);
        // The bars and the frame both allow docking, which the docking and saved-state tests need
        // before any DockControlBar call.
        main->EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override {
        // The bars are members here: their windows go before the frame does.
        first.DestroyWindow();
        second.DestroyWindow();
        third.DestroyWindow();
        status.DestroyWindow();
        DocFrame::TearDown();
    }
    QMainWindow* Main() const { return main->GetMainWindowWidget(); }
    QToolBar* Tb(CToolBar& b) const { return static_cast<QToolBar*>(b.GetWidget()); }
    CToolBar first, second, third;
    CStatusBar status;
};

TEST_F(Bars, ButtonsAndPanesAreUpdatedOnIdle) {
    // A key's pane is blank from its creation, before any update has asked for its key.
    EXPECT_EQ(status.GetShownText(1), "");
    // One idle pass with count 0 runs the update of every button: each is enabled only if some
    // handler answers its id.
    app->OnIdle(0);
    EXPECT_TRUE(first.GetAction(0)->isEnabled());
    EXPECT_FALSE(first.GetAction(2)->isEnabled()) << "nobody handles it";
    EXPECT_TRUE(first.GetAction(3)->isEnabled());
    // An indicator nobody reads stays blank.
    EXPECT_EQ(status.GetShownText(1), "");
}

TEST_F(Bars, BarsDockInRowsAndRightOfAnother) {
    main->DockControlBar(&first, AFX_IDW_DOCKBAR_TOP);
    main->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
    // Third joins first's row with no break. Second, docked on the same side without a neighbour,
    // starts a row of its own.
    main->DockControlBarRightOf(&third, &first);
    EXPECT_FALSE(Main()->toolBarBreak(Tb(third)));
    EXPECT_TRUE(Main()->toolBarBreak(Tb(second)));
    EXPECT_EQ(Main()->toolBarArea(Tb(third)), Qt::TopToolBarArea);
    // The layout is applied now so that the widgets' positions can be compared.
    Main()->layout()->activate();
    EXPECT_EQ(Tb(third)->y(), Tb(first)->y());
    EXPECT_GT(Tb(third)->x(), Tb(first)->x());
    EXPECT_GT(Tb(second)->y(), Tb(first)->y());
}

TEST_F(Bars, TheSavedStateComesBackOnlyWhenEveryBarItNamesExists) {
    main->DockControlBar(&first, AFX_IDW_DOCKBAR_TOP);
    main->DockControlBar(&second, AFX_IDW_DOCKBAR_LEFT);
    main->ShowControlBar(&third, FALSE, FALSE);
    // Saved: first on top, second on the left, third hidden. The changes that follow must all be
    // undone by the load.
    main->SaveBarState("General");

    main->DockControlBar(&second, AFX_IDW_DOCKBAR_BOTTOM);
    main->ShowControlBar(&third, TRUE, FALSE);
    EXPECT_TRUE(main->LoadBarState("General"));
    EXPECT_EQ(Main()->toolBarArea(Tb(second)), Qt::LeftToolBarArea);
    EXPECT_FALSE(third.IsVisible());

    // A state that names a bar the frame no longer has is refused, and nothing moves.
    third.DestroyWindow();
    // Second is moved first so that, after the refused load, its staying at the bottom shows
    // nothing was applied.
    main->DockControlBar(&second, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_FALSE(main->LoadBarState("General"));
    EXPECT_EQ(Main()->toolBarArea(Tb(second)), Qt::BottomToolBarArea);
    // A name that was never saved is refused too.
    EXPECT_FALSE(main->LoadBarState("Missing"));
}

TEST_F(Bars, APromptGoesToTheFirstPaneAndTheToggleHidesTheStatusBar) {
    // The text before the newline is the status prompt; the text after it becomes the tooltip.
    static const StringResource strings[] = {{kAppOnly, "Runs the test command\nTest"},
                                             {AFX_IDS_IDLEMESSAGE, "Ready"}};
    RegisterStringResources(strings, 2);
    // The buttons are set again after the strings are registered, so their tooltip and prompt come
    // from them.
    first.SetButtons(nullptr, 0);
    static const UINT ids[] = {kAppOnly};
    first.SetButtons(ids, 1);
    EXPECT_EQ(first.GetAction(0)->toolTip(), "Test");
    // Entering a button sends its prompt up, as the toolkit does.
    QWidget* button = Tb(first)->widgetForAction(first.GetAction(0));
    ASSERT_NE(button, nullptr);
    QStatusTipEvent tip(button->statusTip());
    QApplication::sendEvent(button, &tip);
    EXPECT_EQ(status.GetPaneText(0), "Runs the test command");
    // An empty message text puts the idle message back in pane 0.
    main->SetMessageText("");
    EXPECT_EQ(status.GetPaneText(0), "Ready");

    // The command toggles the bar: the first send hides it, the second shows it again.
    main->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    EXPECT_FALSE(status.IsVisible());
    main->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    EXPECT_TRUE(status.IsVisible());
}

// A frame of one splitter with two columns.
class SplitChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(SplitChild)
public:
    CSplitterWnd split;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override {
        // The right column's view is created before the left. Each view's SIZE gives its column's
        // ideal width.
        return split.CreateStatic(this, 1, 2) &&
               split.CreateView(0, 1, RUNTIME_CLASS(TestView), SIZE{130, 60}, ctx) &&
               split.CreateView(0, 0, RUNTIME_CLASS(TestView), SIZE{120, 60}, ctx);
    }
};
IMPLEMENT_DYNCREATE(SplitChild, CMDIChildWnd)

TEST_F(Idle, SplitterColumnsTakeTheirIdealWidthAndZeroHidesOne) {
    tmpl->m_pFrameClass = RUNTIME_CLASS(SplitChild);
    TestDoc* doc = Open(nullptr);
    ASSERT_NE(doc, nullptr);
    // The child just opened is the only MDI child, so it is at index 0.
    auto* frame = static_cast<SplitChild*>(Children()[0]);
    frame->MDIMaximize();
    EXPECT_EQ(doc->GetViewCount(), 2);
    EXPECT_EQ(frame->split.GetPane(0, 0)->GetDlgCtrlID(), frame->split.IdFromRowCol(0, 0));
    EXPECT_EQ(frame->split.GetPane(0, 1)->GetDlgCtrlID(), 59649);

    // SetColumnInfo only records the ideal width; RecalcLayout applies it, so the width read back
    // is the laid-out one.
    frame->split.SetColumnInfo(0, 150, 0);
    frame->split.RecalcLayout();
    int cur = 0, min = 0;
    frame->split.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 150);
    // An ideal width of 0 hides column 0, and column 1 takes the rest of the maximized frame, more
    // than 300.
    frame->split.SetColumnInfo(0, 0, 0);
    frame->split.RecalcLayout();
    frame->split.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 0);
    frame->split.GetColumnInfo(1, cur, min);
    EXPECT_GT(cur, 300);
}

}  // namespace
}  // namespace docframe
