// A document window's change of state leaves the keyboard where the user put it last, though the
// window remembers another place from when it was last left: the item list pane clicked, the
// other window and back (Ctrl+Tab twice), then a click into 住所 and End. Whatever then maximises,
// restores or minimises the window (the buttons of its title bar, or of the menu bar when it is
// maximised, a double click on its title, its window menu, the maximise button clicked from the
// other window), or moves to the other window and back, what is typed next goes at the end of
// 住所, not to the pane (where a letter opens its incremental search): neither the press of a
// click on the title bar, which gives the window itself the focus, nor the end of the change
// hands the keyboard to the place the window remembered.
#include <X11/keysym.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QTimer>
#include <ostream>
#include <string>

#include "ItemListView.h"
#include "MouseClicks.h"
#include "TwoWindows.h"

namespace two_windows {
namespace {

struct StateCase {
    const char* name;
    bool otherFile;  // the other window shows a second file, else the same file
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

enum class State { kRestored, kMaximised, kMinimised };

class AStateChange : public TwoWindows, public ::testing::WithParamInterface<StateCase> {
protected:
    static State StateOf(CMDIChildWnd* frame) {
        QMdiSubWindow* sub = frame->GetSubWindow();
        return sub->isMinimized() ? State::kMinimised
               : sub->isMaximized() ? State::kMaximised
                                    : State::kRestored;
    }
    // The first window active in the state asked, remembering the item list pane from when it
    // was last left, with the keyboard at the end of 住所 by a click and End.
    void Prepare(State state) {
        if (Main()->MDIGetActive() != first) first->MDIActivate();
        if (state == State::kMaximised)
            first->MDIMaximize();
        else
            first->MDIRestore();
        keys.WaitIdle();
        auto* pane = dynamic_cast<CItemListView*>(dynamic_cast<CQueltFrame*>(first)->m_wndSplitter.GetPane(0, 0));
        ASSERT_NE(pane, nullptr);
        mouse::Click(keys, pane->GetDlgItem(CItemListView::kListId)->GetWidget(), QPoint(20, 8));
        keys.Press(XK_Tab, XKeyboard::kCtrl);
        keys.WaitIdle();
        keys.Press(XK_Tab, XKeyboard::kCtrl);
        keys.WaitIdle();
        ASSERT_EQ(Main()->MDIGetActive(), first);
        ClickValue(first, kAddr);
        keys.Press(XK_End);
        keys.WaitIdle();
        ASSERT_EQ(StateOf(first), state);
        ASSERT_EQ(Focused(first), kAddr);
    }
    void ClickTitle(QStyle::SubControl part, bool twice = false) {
        TwoWindows::ClickTitle(first, part, twice);
        keys.WaitIdle();
    }
    QMenuBar* Bar() { return Main()->GetMainWindowWidget()->findChild<QMenuBar*>(); }
    // A button of the maximised window's in the menu bar's corner.
    void ClickCornerButton(QStyle::SubControl button) {
        QWidget* corner = Bar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(corner, nullptr) << "no window buttons in the menu bar";
        QStyleOptionComplex opt;
        opt.initFrom(corner);
        opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect r = corner->style()->subControlRect(QStyle::CC_MdiControls, &opt, button, corner);
        mouse::Click(keys, corner, r.center());
    }
    // A click at the point opens the window's menu, whose command is clicked as it shows (within
    // the menu's own loop).
    void ChooseFromWindowMenu(const QPoint& at, bool right, const char* command) {
        bool chosen = false;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* action = menu && menu->isVisible() ? mouse::ActionStarting(menu->actions(), command) : nullptr;
            if (!action || chosen) return;
            chosen = true;
            const QPoint middle = menu->mapToGlobal(menu->actionGeometry(action).center());
            keys.Click(middle.x(), middle.y());
        });
        look.start();
        if (right)
            keys.RightClick(at.x(), at.y());
        else
            keys.Click(at.x(), at.y());
        keys.WaitIdle();
        EXPECT_TRUE(chosen) << "no " << command << " in a window menu";
    }

public:
    void MaximiseButton() { ClickTitle(QStyle::SC_TitleBarMaxButton); }
    void TitleDoubleClick() { ClickTitle(QStyle::SC_TitleBarLabel, true); }
    void MinimiseThenRestoreButton() {
        ClickTitle(QStyle::SC_TitleBarMinButton);
        ClickTitle(QStyle::SC_TitleBarNormalButton);
    }
    void MinimiseThenTitleDoubleClick() {
        ClickTitle(QStyle::SC_TitleBarMinButton);
        ClickTitle(QStyle::SC_TitleBarLabel, true);
    }
    void OtherWindowThenMaximiseButton() {
        keys.Press(XK_Tab, XKeyboard::kCtrl);
        keys.WaitIdle();
        ASSERT_EQ(Main()->MDIGetActive(), second);
        QMdiSubWindow* sub = first->GetSubWindow();
        const QPoint at = sub->mapToGlobal(mouse::TitleBarPart(sub, QStyle::SC_TitleBarMaxButton));
        ASSERT_EQ(QApplication::widgetAt(at), sub) << "the other window covers the button";
        ClickTitle(QStyle::SC_TitleBarMaxButton);
    }
    void MenuBarRestoreButton() { ClickCornerButton(QStyle::SC_MdiNormalButton); }
    void MenuBarMinimiseThenRestoreButton() {
        ClickCornerButton(QStyle::SC_MdiMinButton);
        ClickTitle(QStyle::SC_TitleBarNormalButton);
    }
    void WindowMenuMaximise() {
        QMdiSubWindow* sub = first->GetSubWindow();
        ChooseFromWindowMenu(sub->mapToGlobal(mouse::TitleBarPart(sub, QStyle::SC_TitleBarLabel)), true, "最大化");
    }
    void WindowMenuRestore() {
        QWidget* icon = Bar()->cornerWidget(Qt::TopLeftCorner);
        ASSERT_NE(icon, nullptr) << "no window menu in the menu bar";
        ChooseFromWindowMenu(icon->mapToGlobal(icon->rect().center()), false, "元に戻す");
    }
    void CtrlTabTwice() {
        keys.Press(XK_Tab, XKeyboard::kCtrl);
        keys.WaitIdle();
        keys.Press(XK_Tab, XKeyboard::kCtrl);
    }
    void CtrlF6Twice() {
        keys.Press(XK_F6, XKeyboard::kCtrl);
        keys.WaitIdle();
        keys.Press(XK_F6, XKeyboard::kCtrl);
    }
};

TEST_P(AStateChange, LeavesTheKeyboardInTheValueClickedLast) {
    ASSERT_TRUE(StartWithSecond(GetParam().otherFile));
    const struct {
        const char* name;
        void (AStateChange::*go)();
        State from, to;
    } roads[] = {
        {"the maximise button", &AStateChange::MaximiseButton, State::kRestored, State::kMaximised},
        {"a double click on the title", &AStateChange::TitleDoubleClick, State::kRestored, State::kMaximised},
        {"the minimise button, then the restore button", &AStateChange::MinimiseThenRestoreButton,
         State::kRestored, State::kRestored},
        {"the minimise button, then a double click on the title", &AStateChange::MinimiseThenTitleDoubleClick,
         State::kRestored, State::kRestored},
        {"the window menu's 最大化", &AStateChange::WindowMenuMaximise, State::kRestored, State::kMaximised},
        {"the other window, then the maximise button", &AStateChange::OtherWindowThenMaximiseButton,
         State::kRestored, State::kMaximised},
        {"the restore button in the menu bar", &AStateChange::MenuBarRestoreButton, State::kMaximised,
         State::kRestored},
        {"the minimise button in the menu bar, then the restore button",
         &AStateChange::MenuBarMinimiseThenRestoreButton, State::kMaximised, State::kRestored},
        {"the window menu's 元に戻す", &AStateChange::WindowMenuRestore, State::kMaximised, State::kRestored},
        {"Ctrl+Tab twice, restored", &AStateChange::CtrlTabTwice, State::kRestored, State::kRestored},
        {"Ctrl+Tab twice, maximised", &AStateChange::CtrlTabTwice, State::kMaximised, State::kMaximised},
        {"Ctrl+F6 twice, restored", &AStateChange::CtrlF6Twice, State::kRestored, State::kRestored},
        {"Ctrl+F6 twice, maximised", &AStateChange::CtrlF6Twice, State::kMaximised, State::kMaximised},
    };
    std::string addr = Shown(first, kAddr);
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        Prepare(road.from);
        (this->*road.go)();
        keys.WaitIdle();
        EXPECT_EQ(Main()->MDIGetActive(), first);
        EXPECT_EQ(StateOf(first), road.to);
        EXPECT_EQ(Focused(first), kAddr);
        keys.Type("x");
        keys.WaitIdle();
        addr += "x";
        EXPECT_EQ(Shown(first, kAddr), addr);
        // A road that went wrong leaves the values as they are for the next one.
        addr = Shown(first, kAddr);
    }
}

INSTANTIATE_TEST_SUITE_P(TwoWindows, AStateChange,
                         ::testing::Values(StateCase{"OneFile", false}, StateCase{"TwoFiles", true}),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace two_windows
