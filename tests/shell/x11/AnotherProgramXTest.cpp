// Another program takes the keyboard and gives it back (its window clicked, then the program's
// title bar clicked or the program made active by the window manager, as a task bar does): the
// keys typed next go where the user left them, and what the user had typed is there once. A list
// cell being edited in a maximised list window in front of a card window (or tiled with it) ends
// its edit as the keyboard goes, and the list window is in front and has the keyboard when the
// program has it again; a word the input method still composes in a card value becomes text
// once. Beside these, the roads that take the keyboard within the program (a menu, a dialog, the
// window list, F6) keep to the same.
#include <X11/keysym.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "ActiveWindow.h"
#include "CString.h"
#include "Codec932.h"
#include "Dialog.h"
#include "MouseClicks.h"
#include "MyCug.h"
#include "OtherProgram.h"
#include "PrivateInputMethod.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "XShell.h"

namespace another_program {
namespace {

constexpr const char* kFile = "name,zip,addr,tel\r\nA,060,Sapporo,011\r\nB,980,Sendai,022\r\n";

class AnotherProgramX : public XShell {
public:
    // The keyboard taken by the other program and given back to this one.
    void OtherProgramThenTitleBar() {
        LeaveForTheOtherProgram();
        ClickTitleBar();
    }
    void OtherProgramThenWindowManager() {
        LeaveForTheOtherProgram();
        ActivateByTheWindowManager();
    }

protected:
    // The main window at the top left of the screen, the other program's window beside it at
    // the bottom right, out of its way.
    bool PlaceWindows() {
        QWidget* main = Main()->GetWidget();
        main->setGeometry(20, 40, 1000, 760);
        keys.WaitIdle();
        const std::string error = other.Start(1060, 850, 200, 150);
        EXPECT_EQ(error, "");
        if (!error.empty()) return false;
        // The window manager made the new window active: the program's again, by a click.
        ClickTitleBar();
        return BackActive();
    }
    // The other program's window clicked: it has the keyboard, and the program knows it lost it.
    void LeaveForTheOtherProgram() {
        keys.Click(other.MiddleX(), other.MiddleY());
        keys.WaitIdle();
        QWidget* main = Main()->GetWidget();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveWindowNow().window == other.Window(); }, 5000))
            << "the other program's window did not become active";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isActiveWindow(); }, 5000))
            << "the program did not hear that it lost the keyboard";
        keys.WaitIdle();
    }
    // The middle of the main window's title, which the window manager draws.
    void ClickTitleBar() {
        QWidget* main = Main()->GetWidget();
        const QRect frame = main->frameGeometry();
        const QRect inner = main->geometry();
        ASSERT_GT(inner.top() - frame.top(), 4) << "no title bar above the main window";
        keys.Click(frame.center().x(), (frame.top() + inner.top()) / 2);
    }
    void ActivateByTheWindowManager() {
        ASSERT_TRUE(ActivateThroughWindowManager(Main()->GetWidget()->winId()));
    }
    // The program has the keyboard again, and has handled all it was sent.
    bool BackActive() {
        QWidget* main = Main()->GetWidget();
        const bool active = QTest::qWaitFor([&] { return main->isActiveWindow(); }, 5000);
        keys.WaitIdle();
        return active;
    }
    // Where a card window's values differ from its card, else empty: letters typed into a value.
    static std::string Stray(CMDIChildWnd* frame) {
        auto* cards = dynamic_cast<CQueltFrame*>(frame);
        auto* form = cards ? dynamic_cast<CQueltView*>(cards->m_wndSplitter.GetPane(0, 1)) : nullptr;
        if (!form) return "";
        CQueltDoc* doc = form->GetDocument();
        const Quelt* card = doc->GetCursorCard();
        std::string what;
        for (int i = 0; i < doc->m_data.GetItemCount(); ++i) {
            CString shown;
            form->GetEditControl(i)->GetWindowText(shown);
            if (shown != card->GetValue(i))
                what += " item " + std::to_string(i) + " shows \"" + CStringToUtf8(shown) + "\"";
        }
        return what;
    }

    OtherProgram other;
};

struct ListCase {
    const char* name;
    bool twoFiles;  // a second file's card window is open too
    bool tiled;     // the windows tiled, else maximised
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class AListEditLeft : public AnotherProgramX, public ::testing::WithParamInterface<ListCase> {
public:
    // Beside the other program: a command clicked in a menu, which stores the edit as it begins.
    void SaveFromTheMenu() {
        ASSERT_TRUE(mouse::ClickMenu(keys, Main()->GetMainWindowWidget()->findChild<QMenuBar*>(), "ファイル",
                                     "上書き保存"));
    }
    // A dialog over the edit, cancelled once it is up.
    void SearchCancelled() {
        bool opened = false;
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            opened = id == 101;
            EXPECT_EQ(id, 101u);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d.GetWidget()));
            keys.WaitIdle();
            d.EndDialog(IDCANCEL);
        });
        keys.Press(XK_f, XKeyboard::kCtrl);
        keys.WaitIdle();
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_TRUE(opened) << "検索 did not open";
    }
};

TEST_P(AListEditLeft, LeavesTheListInFrontWithTheKeyboard) {
    const ListCase& c = GetParam();
    saved = files + "/cards.csv";
    ASSERT_TRUE(StartActive(WriteFile("cards.csv", kFile)));
    ASSERT_TRUE(PlaceWindows());
    CMDIChildWnd* cards = Main()->MDIGetActive();
    if (c.twoFiles) {
        ASSERT_TRUE(app->OpenDocumentFile(WriteFile("other.csv", "name,zip\r\nC,100\r\n")));
        keys.WaitIdle();
        cards->MDIActivate();
        keys.WaitIdle();
    }
    // F6: the file's list window, in front of its card window.
    keys.Press(XK_F6);
    keys.WaitIdle();
    CMDIChildWnd* list = Main()->MDIGetActive();
    ASSERT_NE(list, cards);
    auto* view = dynamic_cast<CQueltGridView*>(list->GetActiveView());
    ASSERT_NE(view, nullptr);
    if (c.tiled) {
        keys.Press(XK_w, XKeyboard::kAlt);
        keys.WaitIdle();
        keys.Press(XK_t);  // 上下に並べて表示
        keys.WaitIdle();
        ASSERT_FALSE(list->IsMaximized());
    } else {
        ASSERT_TRUE(list->IsMaximized());
    }
    MyCug& grid = view->m_grid;
    const CQueltDoc* doc = view->GetDocument();
    const struct {
        const char* name;
        void (AListEditLeft::*go)();
    } roads[] = {
        {"another program, then the title bar", &AListEditLeft::OtherProgramThenTitleBar},
        {"another program, then the window manager", &AListEditLeft::OtherProgramThenWindowManager},
        {"上書き保存 from the menu", &AListEditLeft::SaveFromTheMenu},
        {"検索 cancelled", &AListEditLeft::SearchCancelled},
    };
    const struct {
        const char* name;
        bool f2;  // F2 and then a letter at the end of the text, else a letter in its place
    } edits[] = {{"F2", true}, {"a letter", false}};
    for (const auto& road : roads) {
        for (const auto& edit : edits) {
            SCOPED_TRACE(std::string(road.name) + ", the edit begun by " + edit.name);
            ASSERT_EQ(Main()->MDIGetActive(), list);
            ASSERT_FALSE(grid.IsEditing());
            grid.MoveToCell(0, 0);
            keys.WaitIdle();
            const std::string before = CStringToUtf8(doc->m_data.CardAt(0)->GetValue(0));
            if (edit.f2) {
                keys.Press(XK_F2);
                keys.Press(XK_End);
            }
            keys.Type("q");
            keys.WaitIdle();
            ASSERT_TRUE(grid.IsEditing());

            (this->*road.go)();
            ASSERT_TRUE(BackActive());
            // The edit ended with its text stored as the keyboard went.
            EXPECT_FALSE(grid.IsEditing());
            EXPECT_EQ(CStringToUtf8(doc->m_data.CardAt(0)->GetValue(0)), edit.f2 ? before + "q" : "q");
            EXPECT_EQ(Main()->MDIGetActive(), list);
            EXPECT_EQ(list->IsMaximized(), !c.tiled);
            // A letter typed in the cell begins an edit with it; Enter stores it and opens the
            // cell below, which Escape leaves as it is.
            keys.Type("xy");
            keys.Press(XK_Return);
            keys.WaitIdle();
            keys.Press(XK_Escape);
            keys.WaitIdle();
            EXPECT_EQ(Main()->MDIGetActive(), list);
            EXPECT_EQ(CStringToUtf8(doc->m_data.CardAt(0)->GetValue(0)), "xy");
            for (CMDIChildWnd* window : Children()) EXPECT_EQ(Stray(window), "");
            // A road that went wrong leaves the list window in front for the next one.
            if (Main()->MDIGetActive() != list) list->MDIActivate();
            if (grid.IsEditing()) keys.Press(XK_Escape);
            keys.WaitIdle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AnotherProgramX, AListEditLeft,
                         ::testing::Values(ListCase{"OneFileMaximised", false, false},
                                           ListCase{"TwoFilesMaximised", true, false},
                                           ListCase{"TwoFilesTiled", true, true}),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.name);
                         });

// 「minato」 typed into 住所 (set 常にON), which mozc shows as 「みなと」 and holds, and the keyboard
// taken elsewhere and brought back: another program's window clicked, then the program's title
// bar (or the window manager asked), from the card window as it opened or after F6 twice (the
// list and back); a menu opened with the mouse and closed; the window list. Each time the word
// is in the value once, stays so when the keyboard moves on, and is saved so.
class ACompositionLeft : public AnotherProgramX {
public:
    // To the list and back.
    void F6Twice() {
        keys.Press(XK_F6);
        keys.WaitIdle();
        keys.Press(XK_F6);
    }
    void MenuOpenedAndClosed() {
        QMenuBar* bar = Main()->GetMainWindowWidget()->findChild<QMenuBar*>();
        QAction* edit = mouse::ActionStarting(bar->actions(), "編集");
        ASSERT_NE(edit, nullptr);
        mouse::Click(keys, bar, bar->actionGeometry(edit).center());
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the menu did not open";
        keys.Press(XK_Escape);
        keys.WaitIdle();
        keys.Press(XK_Escape);
    }
    void WindowList() {
        keys.Press(XK_w, XKeyboard::kAlt);
        keys.WaitIdle();
        keys.Press(XK_1);
    }
};

TEST_F(ACompositionLeft, IsInTheValueOnce) {
    if (!PrivateInputMethod::NoJapanese().empty())
        GTEST_SKIP() << "no Japanese input on the private display: " << PrivateInputMethod::NoJapanese();
    constexpr int kAddr = 2;
    saved = files + "/cards.csv";
    ASSERT_TRUE(StartActive(WriteFile("cards.csv", kFile)));
    ASSERT_TRUE(PlaceWindows());
    CQueltData& data = ActiveDoc()->m_data;
    data.m_header.GetItemProperty(kAddr).m_isProperty = 1;
    data.m_header.GetItemProperty(kAddr).SetImeMode(1);
    CQueltView* form = CardFormOf(0);
    ASSERT_NE(form, nullptr);
    const struct {
        const char* name;
        void (ACompositionLeft::*go)();
        bool afterF6;  // F6 twice before the word is typed
    } roads[] = {
        {"another program, then the title bar", &ACompositionLeft::OtherProgramThenTitleBar, false},
        {"another program, then the window manager", &ACompositionLeft::OtherProgramThenWindowManager, false},
        {"F6 twice, another program, then the title bar", &ACompositionLeft::OtherProgramThenTitleBar, true},
        {"a menu opened and closed", &ACompositionLeft::MenuOpenedAndClosed, false},
        {"the window list", &ACompositionLeft::WindowList, false},
    };
    std::string value = "Sapporo";
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        form->FocusItem(kAddr);
        keys.WaitIdle();
        if (road.afterF6) {
            F6Twice();
            keys.WaitIdle();
            ASSERT_EQ(form->GetFocusedItem(), kAddr);
        }
        keys.Press(XK_End);
        ASSERT_EQ(PrivateInputMethod::WaitForState(true), "on");
        keys.Type("minato");
        keys.WaitIdle();
        ASSERT_EQ(Text(form->m_pValues[kAddr]), value);

        (this->*road.go)();
        ASSERT_TRUE(BackActive());
        EXPECT_EQ(form->GetFocusedItem(), kAddr);
        value += "みなと";
        EXPECT_EQ(Text(form->m_pValues[kAddr]), value);
        // Nothing more of it comes later, where the keyboard goes next.
        F6Twice();
        keys.WaitIdle();
        EXPECT_EQ(form->GetFocusedItem(), kAddr);
        EXPECT_EQ(Text(form->m_pValues[kAddr]), value);
        value = Text(form->m_pValues[kAddr]);
    }
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    // み 82DD, な 82C8, と 82C6.
    std::string word = "\x82\xDD\x82\xC8\x82\xC6", words;
    for (std::size_t i = 0; i < std::size(roads); ++i) words += word;
    EXPECT_EQ(Saved(), "name,zip,addr,tel\r\nA,060,Sapporo" + words + ",011\r\nB,980,Sendai,022\r\n");
}

}  // namespace
}  // namespace another_program
