// The program with its keys: the key table at start-up, the main frame's key dispatch, the
// function-key bar, the key texts of the menus, and command lines handed over by later starts
// (in this process, and from a second program process).
#include "ShellFixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <thread>

#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "FuncBar.h"
#include "HandOverMessages.h"
#include "InstanceChannel.h"
#include "KeycustArray.h"
#include "ListBox.h"
#include "MainFrame.h"
#include "NameWalk.h"
#include "NewFileDlg.h"
#include "PasswordDigest.h"
#include "Menu.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "StandardIds.h"
#include "UGSideHdg.h"
#include "QueltView.h"
#include "QtHostServices.h"
#include "Screenshot.h"
#include "VirtualKeys.h"
#include "SpawnProgram.h"
#include "SystemCalls.h"
#include "WaitServing.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Records each file the program opens with the card number the command line left for it.
class KeysApp : public TestQueltApp {
public:
    struct Opened {
        CString path;
        int card;
    };
    std::vector<Opened> opened;
    // Runs just before the main frame is made.
    std::function<void()> beforeMainFrame;
    void SetHandOverTimeout(int ms) { m_nHandOverTimeoutMs = ms; }
    void SetHandOverSettle(int ms) { m_nHandOverSettleMs = ms; }
    // Whether a file named is opened (it is recorded all the same): a test that has seen what it
    // looks for spares itself the opens left.
    std::function<bool()> mayOpen;
    CDocument* OpenDocumentFile(LPCTSTR path) override {
        opened.push_back({path, m_nCommandLineCard});
        if (mayOpen && !mayOpen()) return nullptr;
        return TestQueltApp::OpenDocumentFile(path);
    }

protected:
    CFrameWnd* CreateMainFrame() override {
        if (beforeMainFrame) beforeMainFrame();
        return TestQueltApp::CreateMainFrame();
    }
};

class Keys : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        platform_testing::ResetKeyboardState();
        // The key file is the test's own, so that a saved table stays out of the build folder.
        GetProfileStore().WriteProfileString("System", "KeycustFile", (dir + "/quelt.key").c_str());
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::ResetKeyboardState();
        Shell::TearDown();
    }
    BOOL StartKeys(std::vector<CString> args = {}, std::function<void()> beforeMainFrame = {}) {
        app = std::make_unique<KeysApp>();
        App().beforeMainFrame = std::move(beforeMainFrame);
        app->m_args = std::move(args);
        if (handOverTimeoutMs > 0) App().SetHandOverTimeout(handOverTimeoutMs);
        const BOOL ok = app->InitInstance();
        QApplication::processEvents();
        return ok;
    }
    KeysApp& App() { return static_cast<KeysApp&>(*app); }
    int handOverTimeoutMs = 0;  // the next StartKeys's wait for a running instance; 0: the program's
    void UseShippedKeys() {
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
    }
    // A key pressed where the focus is (the main window when nothing has it).
    void Press(int qtKey, Qt::KeyboardModifiers mods) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : Main()->GetWidget(), static_cast<Qt::Key>(qtKey), mods);
        QApplication::processEvents();
    }
    // The card form of the first card window.
    CQueltView* CardForm() {
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    static CString TextOf(CWnd* wnd) {
        CString s;
        wnd->GetWindowText(s);
        return s;
    }
    CString MenuText(UINT id) {
        CString s;
        CMenu::FromHandle(Main()->GetMenuBarMenu())->GetMenuString(id, s, MF_BYCOMMAND);
        return s;
    }
    CString Caption(int i) {
        CString s;
        Main()->m_wndFuncBar.GetButton(i).GetWindowText(s);
        return s;
    }
    // Runs work on a thread of its own while this thread serves events, until it is done.
    void WhileServing(const std::function<void()>& work) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            work();
            done = true;
        });
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!done && std::chrono::steady_clock::now() < until)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        t.join();
        QApplication::processEvents();
    }
    std::string Socket() const { return dir + "/quelt-instance.sock"; }
};

TEST_F(Keys, StartUpReadsTheKeyFileAddsTheBuiltInsAndBuildsTheCatalogue) {
    ASSERT_TRUE(StartKeys());  // no key file yet
    CKeycustArray& keys = app->GetKeys();
    EXPECT_EQ(keys.FindCommand(VK_SPACE, 0, 0, 0), ID_MARK_TOGGLE);
    EXPECT_EQ(keys.FindCommand(VK_PRIOR, 1, 0, 0), ID_CARD_UP);
    EXPECT_EQ(keys.FindCommand(VK_F1 + 3, 0, 0, 1), ID_FILE_CLOSE);
    EXPECT_EQ(keys.GetSize(), 3);
    EXPECT_EQ(app->m_catalogueNames.GetSize(), 201);
    Main()->DestroyWindow();  // its function-key bar reads the application's keys
    app.reset();
    // The table recorded the path it tried; a key file saved by the user is read next time.
    EXPECT_TRUE(ProfileText("System", "Keycust").Right(9) == "quelt.key");
    {
        CKeycustArray mine;
        mine.AddBinding('K', 0, 0, 1, ID_OPTION_KEY_CUSTOMIZE);
        ASSERT_TRUE(mine.Save((dir + "/mine.key").c_str()));
    }
    ASSERT_TRUE(StartKeys());
    EXPECT_EQ(app->GetKeys().FindCommand('K', 0, 0, 1), ID_OPTION_KEY_CUSTOMIZE);
    EXPECT_EQ(app->GetKeys().GetPath(), CString((dir + "/mine.key").c_str()));
}

TEST_F(Keys, WithNoDocumentOpenABoundKeyPostsItsCommand) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);  // nothing opened
    ASSERT_TRUE(StartKeys());
    ASSERT_TRUE(Children().empty());
    CKeycustArray& keys = app->GetKeys();
    keys.AddBinding('G', 0, 0, 1, ID_VIEW_FUNCTION_BAR);  // Ctrl+G: the function-key bar
    keys.AddBinding('H', 0, 0, 1, 0);      // bound to nothing: falls through
    ASSERT_FALSE(Main()->m_wndFuncBar.IsWindowVisible());
    Press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(Main()->m_wndFuncBar.IsWindowVisible());
    EXPECT_EQ(Profile("View", "Func", 0), 1);

    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = 'H';
    platform_testing::SetKeyDown(VK_CONTROL, true);
    EXPECT_FALSE(Main()->PreTranslateMessage(&msg));
    msg.wParam = 'J';  // unbound
    EXPECT_FALSE(Main()->PreTranslateMessage(&msg));
    msg.wParam = 'G';
    EXPECT_TRUE(Main()->PreTranslateMessage(&msg));
    QApplication::processEvents();
    EXPECT_FALSE(Main()->m_wndFuncBar.IsWindowVisible());
    EXPECT_EQ(Profile("View", "Func", 1), 0);

    // With a document window active the frame leaves keys to the views.
    ASSERT_NE(app->OpenDocumentFile(Sample()), nullptr);
    EXPECT_FALSE(Main()->PreTranslateMessage(&msg));
}

TEST_F(Keys, ShippedKeysShowInTheMenusAndOnTheFunctionKeyBar) {
    UseShippedKeys();
    GetProfileStore().WriteProfileInt("View", "Func", 1);
    ASSERT_TRUE(StartKeys({Sample()}));
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(MenuText(ID_FILE_SAVE), SJ("上書き保存(&S)\tCtrl+S"));
    EXPECT_EQ(MenuText(ID_VIEW_RECALCULATE).Right(3), "\tF9");
    CFuncBar& bar = Main()->m_wndFuncBar;
    EXPECT_TRUE(bar.IsWindowVisible());
    const char* const want[] = {"目次", "F2", "次検索", "F4", "一覧表の更新", "一覧/ｶｰﾄﾞの切替",
                                "F7", "F8", "計算結果の反映", "F10", "F11", "名前を付けて保存"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Caption(i), CStringFromUtf8(want[i])) << i;

    // Shift held: a key event refreshes the bar at once, before any idle pass. Keys go where
    // the focus is.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : Main()->GetWidget();
    QTest::keyPress(focus, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(bar.GetState(), 1);
    EXPECT_EQ(Caption(2), SJ("後検索"));
    EXPECT_EQ(Caption(0), "B1");
    EXPECT_TRUE(SaveScreenshot(Main()->GetWidget(), "main-shift"));
    QTest::keyRelease(focus, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(Caption(2), SJ("次検索"));

    // The idle refresh sees a state changed behind the bar's back.
    platform_testing::SetKeyDown(VK_CONTROL, true);
    Main()->SendMessage(WM_COMMAND, ID_FUNCBAR_REFRESH);
    EXPECT_EQ(Caption(2), "C3");
}

// Until the card form has commands of its own for them, the shipped keys for the clipboard, undo,
// select-all and Enter do what they do in any edit, and Enter moves on to the next value.
TEST_F(Keys, ShippedKeysThatNoWindowTakesReachTheCardValue) {
    UseShippedKeys();
    ASSERT_TRUE(StartKeys({Sample()}));
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    CWnd* name = form->m_pValues[0];
    CWnd* kana = form->m_pValues[1];
    CWnd* postcode = form->m_pValues[2];
    const CString nameText = TextOf(name), kanaText = TextOf(kana);
    ASSERT_EQ(nameText, SJ("青木 一郎"));
    QApplication::setActiveWindow(Main()->GetWidget());
    name->SetFocus();
    QApplication::processEvents();

    QGuiApplication::clipboard()->clear();
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), CStringToUtf8(nameText))
        << "the whole value was selected and copied";

    Press(Qt::Key_Return, Qt::NoModifier);
    ASSERT_EQ(CWnd::GetFocus(), kana) << "Enter leaves the value for the next one";
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TextOf(kana), nameText);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(kana), kanaText);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(TextOf(kana), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), CStringToUtf8(kanaText));

    Press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(CWnd::GetFocus(), postcode);
    EXPECT_EQ(ActiveDoc()->GetData().GetItemValue(0, 1, FALSE, FALSE), "") << "the cut value was written back";
    EXPECT_EQ(ActiveDoc()->GetData().GetItemValue(0, 0, FALSE, FALSE), nameText);
}

// Right after a file opens the item list pane is the active view: the keys reach the key table
// from it. A card form that becomes the active view hands the focus to a value.
TEST_F(Keys, KeysWorkRightAfterOpeningAndTheCardFormGivesItsFocusToAValue) {
    UseShippedKeys();
    ASSERT_TRUE(StartKeys({Sample()}));
    QApplication::setActiveWindow(Main()->GetWidget());
    QApplication::processEvents();
    ASSERT_EQ(Children().size(), 1u);
    AnswerNewFileWith("項目１");
    Press(Qt::Key_N, Qt::ControlModifier);  // [ﾌｧｲﾙ]新規作成
    ASSERT_EQ(Children().size(), 2u);

    Children()[1]->MDIDestroy();
    QApplication::processEvents();
    ASSERT_EQ(Children().size(), 1u);
    Children()[0]->ActivateFrame(-1);
    Main()->SendMessage(WM_COMMAND, ID_OPTION_HIDE_ITEM_LIST);  // hide the item list: the card form is active
    QApplication::processEvents();
    CQueltView* form = CardForm();
    ASSERT_EQ(CWnd::GetFocus(), form->m_pValues[0]);
    Press(Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(TextOf(form->m_pValues[0]), SJ("x青木 一郎"));
}

// After a dialog the user worked in, the main window is active again: Alt and a letter opens
// that menu instead of typing the letter into the card value.
TEST_F(Keys, AfterADialogAltAndALetterOpensTheMenu) {
    ASSERT_TRUE(StartKeys({Sample()}));
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    form->m_pValues[0]->SetFocus();
    QApplication::processEvents();
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        QApplication::processEvents();  // the dialog has become the active window
        ASSERT_EQ(QApplication::activeWindow(), d.GetWidget());
        d.ClickButton(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_PROPERTIES);  // このファイルのプロパティ
    platform_testing::SetDialogObserver(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), Main()->GetWidget());
    EXPECT_EQ(CWnd::GetFocus(), form->m_pValues[0]);

    QTest::keyClick(form->m_pValues[0]->GetWidget(), Qt::Key_D, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(TextOf(form->m_pValues[0]), SJ("青木 一郎"));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString::fromUtf8("データ(&D)"));
    menu->close();
}

// A menu opened from the keyboard and closed with Escape leaves the menu bar holding the keyboard;
// a Ctrl key then still reaches the key table (Ctrl+S saves) and the focus is back in the value.
TEST_F(Keys, ACtrlKeyAfterEscapeFromASubmenuLeavesTheMenuBarAndRuns) {
    UseShippedKeys();
    ASSERT_TRUE(StartKeys({Sample()}));
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    CWnd* name = form->m_pValues[0];
    QApplication::setActiveWindow(Main()->GetWidget());
    name->SetFocus();
    QApplication::processEvents();
    Press(Qt::Key_End, Qt::NoModifier);
    Press(Qt::Key_X, Qt::NoModifier);

    Press(Qt::Key_F, Qt::AltModifier);
    auto* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_K);  // エクスポート
    QApplication::processEvents();
    QWidget* sub = QApplication::activePopupWidget();
    ASSERT_NE(sub, file);
    QTest::keyClick(sub, Qt::Key_Escape);
    QApplication::processEvents();
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_NE(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr) << "the menu bar holds the keyboard";

    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(ActiveDoc()->IsModified()) << "Ctrl+S saved";
    EXPECT_EQ(ActiveDoc()->GetData().GetItemValue(0, 0, FALSE, FALSE), SJ("青木 一郎x"));
    EXPECT_EQ(CWnd::GetFocus(), name);
}

// Tab out of the card form's last value goes round to its first value and Shift+Tab back, never
// out to the document window's frame: the keys still reach the key table (Ctrl+S saves), also
// after the frame itself was given the focus.
TEST_F(Keys, TabGoesRoundTheCardFormAndTheKeysStillWork) {
    UseShippedKeys();
    const CString path = Sample();
    ASSERT_TRUE(StartKeys({path}));
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    int last = 0;
    while (last + 1 < CQueltView::kMaxItems && form->m_pValues[last + 1]) ++last;
    CWnd* first = form->m_pValues[0];
    CWnd* memo = form->m_pValues[last];
    ASSERT_GT(last, 1);
    QApplication::setActiveWindow(Main()->GetWidget());
    memo->SetFocus();
    QApplication::processEvents();
    Press(Qt::Key_End, Qt::NoModifier);
    QTest::keyClicks(QApplication::focusWidget(), "focus");
    Press(Qt::Key_Tab, Qt::NoModifier);
    ASSERT_EQ(CWnd::GetFocus(), first) << "round to the first value";
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(CWnd::GetFocus(), memo) << "Shift+Tab from the first value goes to the last";
    Press(Qt::Key_Tab, Qt::NoModifier);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(ActiveDoc()->IsModified()) << "Ctrl+S saved";
    EXPECT_NE(Slurp(CStringToUtf8(path)).find(SJ("大学の同期focus").ToStdString()), std::string::npos);

    // A frame given the focus hands it on to its active view, where the keys are looked up.
    Children()[0]->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(CWnd::GetFocus(), first);
    Press(Qt::Key_End, Qt::NoModifier);
    Press(Qt::Key_X, Qt::NoModifier);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(ActiveDoc()->IsModified()) << "Ctrl+S saved after the frame had the focus";
    EXPECT_NE(Slurp(CStringToUtf8(path)).find(SJ("青木 一郎x").ToStdString()), std::string::npos);
}

// The card value's and the list's context menus are tracked while the right button is down.
TEST_F(Keys, ContextMenusOpenOnTheRightButtonsPress) {
    ASSERT_TRUE(StartKeys({Sample()}));
    std::vector<UINT> firstIds;
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint) -> UINT {
        firstIds.push_back(menu.GetMenuItemID(0));
        return 0;
    });
    QWidget* value = CardForm()->m_pValues[0]->GetWidget();
    QTest::mousePress(value, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(firstIds, std::vector<UINT>{ID_EDIT_UNDO}) << "the card value's menu, before the release";
    QTest::mouseRelease(value, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));

    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);  // the list
    auto* list = dynamic_cast<CQueltGridView*>(Main()->MDIGetActive()->GetActiveView());
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    firstIds.clear();
    QWidget* side = list->m_grid.m_sideHeading->GetWidget();
    QTest::mousePress(side, Qt::RightButton, Qt::NoModifier, QPoint(5, 30));
    EXPECT_EQ(firstIds, std::vector<UINT>{ID_CARD_CUT}) << "the row heading's menu, before the release";
    QTest::mouseRelease(side, Qt::RightButton, Qt::NoModifier, QPoint(5, 30));
    platform_testing::SetPopupMenuObserver(nullptr);
}

// The card value's menu shows each of its commands as the menu bar shows it: its update handler
// decides, and a command that nothing handles is grey.
TEST_F(Keys, TheCardValuesMenuShowsItsCommandsAsTheMenuBarDoes) {
    ASSERT_TRUE(StartKeys({Sample()}));
    std::map<UINT, bool> enabled;
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint) -> UINT {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            if (const UINT id = menu.GetMenuItemID(static_cast<int>(i)))
                enabled[id] = !(menu.GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
        return 0;
    });
    QWidget* value = CardForm()->m_pValues[0]->GetWidget();
    QTest::mousePress(value, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(value, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    platform_testing::SetPopupMenuObserver(nullptr);
    ASSERT_FALSE(enabled.empty());

    // The menu bar's menus at every depth, brought up to date as they open.
    CMenu* bar = CMenu::FromHandle(Main()->GetMenuBarMenu());
    std::function<void(CMenu*)> update = [&](CMenu* menu) {
        for (UINT i = 0; i < menu->GetMenuItemCount(); ++i)
            if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i))) {
                Main()->OnInitMenuPopup(sub, i, FALSE);
                update(sub);
            }
    };
    update(bar);
    int grey = 0, shown = 0;
    for (const auto& [id, on] : enabled) {
        const UINT state = bar->GetMenuState(id, MF_BYCOMMAND);
        if (state == static_cast<UINT>(-1)) continue;  // not on the menu bar
        ++shown;
        EXPECT_EQ(on, !(state & (MF_GRAYED | MF_DISABLED))) << id;
        if (!on) ++grey;
    }
    EXPECT_GT(shown, 5);
    // Every command of this menu has a handler in the card form now (the edit history and the
    // item properties were the last), so on a text value none is grey.
    EXPECT_EQ(grey, 0);
    EXPECT_TRUE(enabled[ID_EDIT_PASTE]) << "paste";
}

TEST_F(Keys, TheKeyDialogRunsFromTheMainFrameAndTheBarFollowsIt) {
    ASSERT_TRUE(StartKeys());
    app->m_nEditKeyNormal = 1;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 135u);
        EXPECT_FALSE(Main()->GetWidget()->isEnabled()) << "the main window waits for the dialog";
        auto* commands = static_cast<CListBox*>(d.GetDlgItem(164));
        commands->SetCurSel(1);  // F1: [ﾌｧｲﾙ]新規作成
        d.SendMessage(WM_COMMAND, MAKEWPARAM(164, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(commands->m_hWnd));
        d.CheckDlgButton(179, 0);
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, ID_OPTION_KEY_CUSTOMIZE);
    EXPECT_TRUE(Main()->GetWidget()->isEnabled());
    EXPECT_EQ(app->GetKeys().FindCommand(VK_F1, 0, 0, 0), ID_FILE_NEW);
    EXPECT_EQ(Caption(0), SJ("新規作成"));
    EXPECT_EQ(app->m_nEditKeyNormal, 0);
    EXPECT_EQ(MenuText(ID_FILE_NEW).Right(3), "\tF1");
}

TEST_F(Keys, AHandedOverCommandLineOpensItsFileAtItsCard) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(StartKeys());
    Sample();  // files/addressbook.qcsv
    HandOverResult r = HandOverResult::NoInstance;
    WhileServing([&] { r = HandOver(Socket(), {files, {"/J3", "addressbook.qcsv"}}); });
    EXPECT_EQ(r, HandOverResult::Handled);
    ASSERT_EQ(App().opened.size(), 1u);
    EXPECT_EQ(App().opened[0].path, CString((files + "/addressbook.qcsv").c_str()));
    EXPECT_EQ(App().opened[0].card, 3);
    EXPECT_EQ(app->m_nCommandLineCard, 0);
    ASSERT_EQ(Children().size(), 1u);

    // The same file again only comes forward; the card number is cleared all the same.
    WhileServing([&] { r = HandOver(Socket(), {"/", {"-j7", files + "/addressbook.qcsv"}}); });
    EXPECT_EQ(r, HandOverResult::Handled);
    EXPECT_EQ(App().opened.back().card, 7);
    EXPECT_EQ(app->m_nCommandLineCard, 0);
    EXPECT_EQ(Children().size(), 1u);

    // No arguments: the window only comes up.
    Main()->ShowWindow(SW_MINIMIZE);
    WhileServing([&] { r = HandOver(Socket(), {"/", {}}); });
    EXPECT_EQ(r, HandOverResult::Handled);
    EXPECT_EQ(App().opened.size(), 2u);
    EXPECT_FALSE(Main()->IsIconic());
}

TEST_F(Keys, ARequestHandedOverBeforeTheMainWindowExistsIsOpenedOnceItDoes) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    Sample();
    HandOverResult r = HandOverResult::NoInstance;
    ASSERT_TRUE(StartKeys({}, [&] {
        WhileServing([&] { r = HandOver(Socket(), {files, {"addressbook.qcsv"}}); });
    }));
    EXPECT_EQ(r, HandOverResult::Handled);
    QApplication::processEvents();
    ASSERT_EQ(App().opened.size(), 1u);
    EXPECT_EQ(App().opened[0].path, CString((files + "/addressbook.qcsv").c_str()));
    EXPECT_EQ(Children().size(), 1u);
}

// Requests naming files that do not open: what each tells waits for the others of its burst and
// is told in one box, the first ten listed; a request that comes while that box is open (its
// event loop serving the channel) waits for it: it is opened once the box has closed, and told
// in a box of its own afterwards, never inside the first.
TEST_F(Keys, FailingHandOversAreToldTogetherOneBoxAtATime) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(StartKeys());
    // Long enough for a burst on a loaded machine.
    App().SetHandOverSettle(2000);
    const auto missing = [&](int i) { return files + "/m" + std::to_string(i) + ".qcsv"; };
    const auto told = [&](int i) {
        return "ファイルが開けません - " + missing(i) + "\nファイルが見つかりません。";
    };
    int depth = 0, deepest = 0, boxes = 0;
    std::size_t openedWhileTheBoxStood = 0;
    host.OnUnscripted([&](const std::string&) {
        deepest = std::max(deepest, ++depth);
        // The first box is open while three more requests come.
        if (++boxes == 1) {
            WhileServing([&] {
                for (int i = 12; i < 15; ++i) HandOver(Socket(), {"/", {missing(i)}});
            });
            openedWhileTheBoxStood = App().opened.size();
        }
        --depth;
    });
    WhileServing([&] {
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(HandOver(Socket(), {"/", {missing(i)}}), HandOverResult::Handled);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.Questions().size() == 2; }, 20000));
    QTest::qWait(3000);
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(openedWhileTheBoxStood, 12u) << "a request was opened while the box stood";
    std::string first = "12件のファイルが開けません";
    for (int i = 0; i < 10; ++i) first += "\n\n" + told(i);
    first += "\n\nほか2件";
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), first);
    EXPECT_EQ(CStringToUtf8(host.Questions()[1].text),
              "3件のファイルが開けません\n\n" + told(12) + "\n\n" + told(13) + "\n\n" + told(14));
    EXPECT_EQ(host.Questions()[1].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(App().opened.size(), 15u);
    EXPECT_TRUE(Children().empty());

    // One request alone is told as it would be told at once.
    WhileServing([&] { HandOver(Socket(), {"/", {missing(20)}}); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.Questions().size() == 3; }, 20000));
    EXPECT_EQ(CStringToUtf8(host.Questions()[2].text), told(20));
}

// The scripted host, serving the windows where the program lets them be served as the
// desktop's host serves them.
class ServingHost : public CScriptedHost {
public:
    void PumpPaintEvents() override { m_desktop.PumpPaintEvents(); }

private:
    CQtHostServices m_desktop;
};

// Thousands of requests that came while the box stood are opened once it is answered, the
// window served between them: its timers run throughout, where it once stood still until the
// last had been opened. None is opened while the box stands.
TEST_F(Keys, HandOversBehindTheBoxLeaveTheWindowAnswering) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(StartKeys());
    ServingHost boxes;
    App().SetHandOverSettle(200);
    constexpr int kBehind = 10000, kSenders = 4;
    const auto missing = [&](int i) { return files + "/m" + std::to_string(i) + ".qcsv"; };
    // The processor time of this thread, the window's: the program's work between two runs of a
    // timer, which other work on the machine does not lengthen.
    const auto spent = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    std::chrono::nanoseconds last{}, longest{};
    bool ticking = false;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = spent();
        longest = std::max(longest, now - last);
        last = now;
    });
    // A file named while the box stands, or once the window has stood still for longer than it
    // may, is only recorded: the test has seen what it looks for and ends soon.
    bool boxStands = false;
    App().mayOpen = [&] { return !boxStands && (!ticking || spent() - last < 1s); };
    std::size_t openedWhileTheBoxStood = 0;
    std::atomic<int> handled{0};
    int told = 0;
    boxes.OnUnscripted([&](const std::string&) {
        if (++told > 1) {
            tick.stop();  // the second box: every request is opened
            ticking = false;
            return;
        }
        boxStands = true;
        // The first box stands while the thousands come, four starts at a time.
        std::vector<std::thread> senders;
        for (int s = 0; s < kSenders; ++s)
            senders.emplace_back([&, s] {
                for (int i = 1 + s; i <= kBehind; i += kSenders)
                    if (HandOver(Socket(), {"/", {missing(i)}}) == HandOverResult::Handled)
                        ++handled;
            });
        const auto until = std::chrono::steady_clock::now() + 5min;
        while (handled < kBehind && std::chrono::steady_clock::now() < until)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (std::thread& t : senders) t.join();
        openedWhileTheBoxStood = App().opened.size();
        boxStands = false;
        last = spent();
        ticking = true;
        tick.start();
    });
    WhileServing([&] { HandOver(Socket(), {"/", {missing(0)}}); });
    // The second box, unless the first saw the requests opened (which then tell nothing).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return boxes.Questions().size() == 2 ||
                   (boxes.Questions().size() == 1 && openedWhileTheBoxStood != 1);
        },
        10 * 60 * 1000));
    tick.stop();
    EXPECT_EQ(handled, kBehind);
    EXPECT_EQ(openedWhileTheBoxStood, 1u) << "a request was opened while the box stood";
    EXPECT_EQ(App().opened.size(), kBehind + 1u);
    EXPECT_LT(longest, 1s) << "the window stood still for "
                           << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()
                           << " ms of its work";
    ASSERT_EQ(boxes.Questions().size(), 2u);
    const std::string text = CStringToUtf8(boxes.Questions()[1].text);
    EXPECT_TRUE(std::regex_search(
        text, std::regex("^10000件のファイルが開けません\n\nファイルが開けません - " + files +
                         "/m\\d+\\.qcsv\nファイルが見つかりません。")))
        << text.substr(0, 300);
    EXPECT_TRUE(text.ends_with("\n\nほか9990件")) << text.substr(0, 300);
}

// A file opened read-only tells so with the failures in the one box, and a file that cannot be
// read is told once, as a file that does not open (not first as one opened read-only), whether
// it is handed over or opened directly.
TEST_F(Keys, HandedOverReadOnlyNoticesJoinTheBoxAndAnUnreadableFileIsToldOnce) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(StartKeys());
    App().SetHandOverSettle(2000);
    const auto path = [&](const std::string& name) { return files + "/" + name; };
    for (const char* name : {"ro1.qcsv", "ro2.qcsv", "ro3.qcsv", "u1.qcsv", "u2.qcsv", "u3.qcsv"}) {
        WriteFile(name, "a\r\n1\r\n");
        ASSERT_EQ(::chmod(path(name).c_str(), 0444), 0);
    }
    const std::string readOnly =
        "\nこのファイルは読み取り専用属性です。読み取り専用モードで開きます。";
    const auto failed = [&](const std::string& name, const std::string& why) {
        return "ファイルが開けません - " + path(name) + "\n" + why;
    };
    const auto handOver = [&](const std::vector<std::string>& names) {
        WhileServing([&] {
            for (const std::string& name : names)
                EXPECT_EQ(HandOver(Socket(), {"/", {path(name)}}), HandOverResult::Handled);
        });
    };
    // Two files opened read-only and one that is missing: one box.
    host.Answer(IDOK);
    handOver({"ro1.qcsv", "m.qcsv", "ro2.qcsv"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.Questions().size() == 1; }, 20000));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text),
              "1件のファイルが開けません\n\n" + failed("m.qcsv", "ファイルが見つかりません。") +
                  "\n\n2件のファイルを読み取り専用モードで開きます\n\n" + path("ro1.qcsv") +
                  readOnly + "\n\n" + path("ro2.qcsv") + readOnly);
    EXPECT_TRUE(host.ReadOnlyNotices().empty());
    EXPECT_EQ(Children().size(), 2u);
    // One alone is told as an open of it tells it.
    handOver({"ro3.qcsv"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.ReadOnlyNotices().size() == 1; }, 20000));
    ASSERT_EQ(host.ReadOnlyNotices().size(), 1u);
    EXPECT_EQ(host.ReadOnlyNotices()[0].mode, kReadOnlyAttribute);
    EXPECT_EQ(host.Questions().size(), 1u);

    // Files whose open is refused, as the modes refuse a user other than root.
    platform_testing::SetFaultPlan({sys_io::Call::Open, 1, EACCES, false, true});
    host.Answer(IDOK);
    EXPECT_EQ(app->OpenDocumentFile(path("u1.qcsv").c_str()), nullptr);
    host.Answer(IDOK);
    handOver({"u2.qcsv", "u3.qcsv"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.Questions().size() == 3; }, 20000));
    platform_testing::ClearFaultPlan();
    const std::string denied = "ファイルへのアクセスが拒否されました。";
    ASSERT_EQ(host.Questions().size(), 3u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[1].text), failed("u1.qcsv", denied));
    EXPECT_EQ(CStringToUtf8(host.Questions()[2].text),
              "2件のファイルが開けません\n\n" + failed("u2.qcsv", denied) + "\n\n" +
                  failed("u3.qcsv", denied));
    EXPECT_EQ(host.ReadOnlyNotices().size(), 1u);
    EXPECT_EQ(Children().size(), 3u);
}

// A later start hands over the other member's link to the user's private card file. The file
// opens read-only and that alone is told, an empty one too; when it does not open after all (the
// name replaced while it was read, a file in UTF-16) only why is told, and a read password
// cancelled tells nothing: a file that did not open was not opened read-only.
TEST_F(Keys, AHandedOverLinkOfAnotherUserIsToldAsWhatBecameOfTheFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(StartKeys());
    App().SetHandOverSettle(200);
    const std::string mine = dir + "/private";
    ASSERT_EQ(::mkdir(mine.c_str(), 0700), 0);
    const auto shared = [&](const std::string& name) { return files + "/" + name; };
    const auto link = [&](const std::string& name, const std::string& bytes) {
        Put(mine + "/" + name, bytes);
        ASSERT_EQ(::symlink((mine + "/" + name).c_str(), shared(name).c_str()), 0);
        ASSERT_EQ(::lchown(shared(name).c_str(), 65534, 65534), 0);
    };
    const std::string cards = "a\r\n1\r\n";
    link("D.qcsv", cards);
    link("E.qcsv", "");
    link("R.qcsv", cards);
    Put(shared("R.qcj"), "{\"prop\":{\"IsFirstLineItem\":1}}\r\n");
    Put(shared("other.qcsv"), cards);
    link("U.qcsv", std::string("\xFF\xFE" "a\0\r\0\n\0", 8));
    {
        // The settings file beside the link's name asks for a read password.
        Put(shared("P.qcsv"), cards);
        CQueltData data;
        ASSERT_EQ(data.LoadFile(shared("P.qcsv").c_str(), 0, 0), 1);
        data.m_property.m_readPass = PasswordDigest("right");
        data.m_property.m_property = 1;
        data.SavePropertyFile(shared("P.qcsv").c_str());
        ASSERT_EQ(::unlink(shared("P.qcsv").c_str()), 0);
        link("P.qcsv", cards);
    }
    std::vector<std::string> told;
    host.OnUnscripted([&](const std::string& text) { told.push_back(text); });
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 247u);
        d.ClickButton(IDCANCEL);
    });
    const auto failed = [&](const std::string& name, const std::string& why) {
        return std::vector<std::string>{"ファイルが開けません - " + shared(name) + "\n" + why};
    };
    const struct {
        const char* name;
        std::vector<std::string> told;
        bool notice;
    } cases[] = {
        {"D.qcsv", {}, true},
        {"E.qcsv", {}, true},
        {"R.qcsv", failed("R.qcsv", "読み込む間にファイル名の指すものが入れ替わったため、読み込みません。"), false},
        {"U.qcsv", failed("U.qcsv", "UTF-16で書かれたファイルは読み込めません。"), false},
        {"P.qcsv", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        const std::size_t notices = host.ReadOnlyNotices().size();
        // The name is replaced once the card file is open, while the settings beside it are
        // read (they are read once before, for the window to open).
        bool cardOpen = false;
        platform_testing::SetBetweenLookAndOpen([&](const std::string& walked) {
            if (walked == shared("R.qcsv")) cardOpen = true;
            if (cardOpen && walked == shared("R.qcj") && ::access(shared("other.qcsv").c_str(), F_OK) == 0)
                ::rename(shared("other.qcsv").c_str(), shared("R.qcsv").c_str());
        });
        WhileServing([&] { EXPECT_EQ(HandOver(Socket(), {"/", {shared(c.name)}}), HandOverResult::Handled); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return App().opened.size() && App().opened.back().path == shared(c.name).c_str(); }, 20000));
        QTest::qWait(1500);  // far beyond the settling: what the hand-over kept is told by now
        platform_testing::SetBetweenLookAndOpen(nullptr);
        EXPECT_EQ(told, c.told);
        ASSERT_EQ(host.ReadOnlyNotices().size(), notices + (c.notice ? 1 : 0));
        if (c.notice) {
            EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlyOthersLink);
        }
    }
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(Children().size(), 2u);
}

// A handed-over file with a read password: a wrong password is told at once, over the question,
// before it is asked again (once per try), and nothing is told once the open has ended, whether
// the right password opened the file or the question was cancelled.
TEST_F(Keys, AWrongPasswordOfAHandedOverFileIsToldBeforeTheNextQuestion) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(StartKeys());
    App().SetHandOverSettle(200);
    const CString cards = WriteFile("pw.qcsv", "a\r\n1\r\n");
    {
        CQueltData data;
        ASSERT_EQ(data.LoadFile(cards, 0, 0), 1);
        data.m_property.m_readPass = PasswordDigest("right");
        data.m_property.m_property = 1;
        data.SavePropertyFile(cards);
    }
    std::vector<std::string> seen;
    host.OnUnscripted([&](const std::string& text) { seen.push_back("told " + text); });
    const std::string wrong = "told パスワードが違います";
    const struct {
        const char* what;
        std::vector<const char*> typed;  // null: cancelled
        std::vector<std::string> seen;
        std::size_t windows;
    } cases[] = {
        {"wrong, then right", {"wrong", "right"}, {"asked", wrong, "asked"}, 1},
        {"wrong twice, then cancelled",
         {"wrong", "wrong", nullptr},
         {"asked", wrong, "asked", wrong, "asked"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        std::vector<const char*> typed = c.typed;
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            ASSERT_EQ(id, 247u);
            seen.push_back("asked");
            ASSERT_FALSE(typed.empty());
            const char* answer = typed.front();
            typed.erase(typed.begin());
            if (!answer) {
                d.ClickButton(IDCANCEL);
                return;
            }
            d.SetDlgItemText(377, answer);
            d.ClickButton(IDOK);
        });
        WhileServing([&] { EXPECT_EQ(HandOver(Socket(), {"/", {CStringToUtf8(cards)}}), HandOverResult::Handled); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return typed.empty(); }, 20000));
        QTest::qWait(1500);  // far beyond the settling: what the hand-over kept is told by now
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(Children().size(), c.windows);
        for (CMDIChildWnd* child : Children()) child->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }
}

// What a hand-over keeps to tell later is decided by the dialog loop a box comes from: a box of
// a dialog the hand-over opened answers the user there and shows at once; one of a hand-over
// that came while the user's own dialog stood reports the file, and is kept all the same.
TEST_F(Keys, AHandOverShowsAtOnceOnlyWhatItsOwnDialogsAnswer) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(StartKeys());
    App().SetHandOverSettle(200);
    std::vector<std::string> told;
    host.OnUnscripted([&](const std::string& text) { told.push_back(text); });

    // A dialog opened during the hand-over, whose OK refuses what was typed.
    {
        CHandOverMessages kept;
        CQueltData data;
        CNewFileDlg dialog(&data, Main());
        int boxes = -1;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            d.ClickButton(IDOK);  // no item yet
            boxes = static_cast<int>(told.size());
            d.ClickButton(IDCANCEL);
        });
        dialog.DoModal();
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_EQ(boxes, 1) << "told within the dialog";
        EXPECT_FALSE(kept.Any());
        AfxMessageBox(CString("kept"), MB_OK);  // outside the dialog: the file's report
        EXPECT_EQ(told.size(), 1u);
        EXPECT_TRUE(kept.Any());
    }

    // A request that comes while the user's dialog stands, naming a file that does not open.
    told.clear();
    App().SetHandOverSettle(3000);
    const std::string missing = files + "/missing.qcsv";
    std::size_t toldWhileOpened = 99;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 100u);
        WhileServing([&] { HandOver(Socket(), {"/", {missing}}); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return App().opened.size() == 1; }, 20000));
        toldWhileOpened = told.size();
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    platform_testing::SetDialogObserver(nullptr);
    ASSERT_EQ(App().opened.size(), 1u);
    EXPECT_EQ(toldWhileOpened, 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return told.size() == 1; }, 20000));
    EXPECT_EQ(told, std::vector<std::string>{"ファイルが開けません - " + missing + "\nファイルが見つかりません。"});
}

TEST_F(Keys, AStaleSocketIsTakenOverAtStart) {
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, Socket().c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(fd);  // left behind by a crashed instance
    }
    ASSERT_TRUE(StartKeys());
    HandOverResult r = HandOverResult::NoInstance;
    WhileServing([&] { r = HandOver(Socket(), {"/", {}}); });
    EXPECT_EQ(r, HandOverResult::Handled);
}

TEST_F(Keys, AHungInstanceDelaysTheStartByTheTimeOutOnly) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, Socket().c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 4), 0);  // listens, never answers
    handOverTimeoutMs = 1000;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(StartKeys());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 8s);
    EXPECT_NE(Main(), nullptr);  // it runs on its own
    ::close(fd);
}

// ---- A second program process.

using SecondStart = Keys;

TEST_F(SecondStart, HandsItsCommandLineToTheFirstAndEnds) {
    // The test's profile store is $XDG_CONFIG_HOME/quelt/profile.json of the second process.
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(StartKeys());
    Sample();
    // The second start runs in the files folder: the name is relative to it.
    const pid_t pid = SpawnProgram({"/J3", "addressbook.qcsv"}, dir, files);
    EXPECT_EQ(WaitServing(pid, 20s), 0);  // it ended, without a window of its own
    ASSERT_EQ(App().opened.size(), 1u);
    EXPECT_EQ(App().opened[0].path, CString((files + "/addressbook.qcsv").c_str()));
    EXPECT_EQ(App().opened[0].card, 3);
    EXPECT_EQ(Children().size(), 1u);
}

TEST_F(SecondStart, WithSingleInstanceZeroBothRun) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    GetProfileStore().WriteProfileInt("System", "SingleInstance", 0);
    ASSERT_TRUE(StartKeys());
    Sample();
    const pid_t pid = SpawnProgram({"addressbook.qcsv"}, dir, files);
    EXPECT_EQ(WaitServing(pid, 3s), -1);  // still running: an instance of its own
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(App().opened.empty());
}

TEST_F(SecondStart, HandsANetNameOverAsItIsNotAsAPathInItsFolder) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(StartKeys());
    // A file of that name in the second start's folder is not what the name means.
    WriteFile("net:;t", "\"a\"\r\n\"1\"\r\n");
    host.Answer(IDOK);  // the name cannot be fetched
    const pid_t pid = SpawnProgram({"net:;t"}, dir, files);
    EXPECT_EQ(WaitServing(pid, 20s), 0);
    ASSERT_EQ(App().opened.size(), 1u);
    EXPECT_EQ(App().opened[0].path, "net:;t");
    // Told once no further request has come for a moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.Questions().empty(); }, 5000));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), "ファイルが開けません - net:;t");
    EXPECT_TRUE(Children().empty());
}

}  // namespace
