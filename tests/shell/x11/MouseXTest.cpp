// The mouse through the X server on the real program: a drag of a value's text ends with its
// release wherever it goes, and the keys and the file work after it; the function-key bar's
// buttons take their clicks however often the main window was laid out.
#include <X11/keysym.h>

#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <sstream>

#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "ItemListView.h"
#include "MouseClicks.h"
#include "MouseDrag.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "ShellFixture.h"
#include "XKeyboard.h"
#include "XShell.h"

namespace {

// The sample address book's items.
constexpr int kName = 0;     // 氏名
constexpr int kAddress = 3;  // 住所
constexpr int kMemo = 7;     // メモ

using mouse::At;
using mouse::DragWatch;

class MouseX : public XShell {
protected:
    // Starts the program on the sample address book, as its own main loop runs it, the main
    // window active on the desktop and this size; the first window's card form.
    CQueltView* StartSample(int width = 1000, int height = 760) {
        const CString path = Sample();
        saved = files + "/addressbook.qcsv";
        if (!Start({path})) return nullptr;
        app->StartIdleProcessing();
        QWidget* main = Main()->GetWidget();
        main->showNormal();
        main->setGeometry(40, 40, width, height);
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main)) return nullptr;
        keys.WaitIdle();
        return Form(0);
    }
    CQueltView* Form(size_t window) const { return CardFormOf(window); }
    static QPlainTextEdit* Edit(CQueltView* form, int item) {
        return form && form->m_pValues[item] ? qobject_cast<QPlainTextEdit*>(form->m_pValues[item]->GetWidget())
                                             : nullptr;
    }
    // 北海道 of 住所 selected as a person does it: Home, then Shift+Right three times.
    void SelectThePrefecture(CQueltView* form) {
        form->FocusItem(kAddress);
        keys.Press(XK_Home);
        for (int i = 0; i < 3; ++i) keys.Press(XK_Right, XKeyboard::kShift);
        keys.WaitIdle();
    }
    void Drag(QPoint from, QWidget* box, QPoint to) { mouse::Drag(keys, from, box, to); }
    // The first card's line of the saved file, as UTF-8.
    std::string FirstCard() const {
        std::istringstream lines(CStringToUtf8(CString(Slurp(saved).c_str())));
        std::string line;
        std::getline(lines, line);
        std::getline(lines, line);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }

    DragWatch watch;
};

// 北海道 selected in 住所 (Home, Shift+Right three times), pressed on and dragged, its first move
// leaving the value's box: wherever it is let go, the drag ends there, and the keys typed next
// (End, z) and Ctrl+S reach the program. The text goes where the drop puts it, and the value
// that takes it takes the keys; a drop that nothing takes leaves it, and the keys, where they
// were.
struct DragCase {
    const char* name;
    enum Target { kSameValue, kMemo, kItemList, kList, kOtherWindow, kOtherWindowsName, kOutside } target;
    const char* address;  // 住所 and メモ then (メモ, or 氏名, of the window dropped into)
    const char* memo;
    const char* firstCard;  // the first card's line in the file saved then
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class ADragOfAValue : public MouseX, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ADragOfAValue, EndsWithItsReleaseAndTheKeysWorkAfterIt) {
    const DragCase& c = GetParam();
    // Room beside the main window for the drop out of the program.
    CQueltView* form = StartSample(c.target == DragCase::kOutside ? 900 : 1000);
    ASSERT_NE(form, nullptr);
    CQueltView* target = form;
    const bool otherWindow = c.target == DragCase::kOtherWindow || c.target == DragCase::kOtherWindowsName;
    if (otherWindow) {
        Main()->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
        Main()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);
        keys.WaitIdle();
        ASSERT_EQ(Children().size(), 2u);
        target = Form(1);
    }
    if (c.target == DragCase::kList) {
        Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
        Main()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);
        keys.WaitIdle();
        ASSERT_NE(ActiveDoc()->FindGridView(), nullptr);
        Main()->MDIActivate(Children()[0]);
        keys.WaitIdle();
    }
    QPlainTextEdit* address = Edit(form, kAddress);
    QPlainTextEdit* memo = Edit(target, c.target == DragCase::kOtherWindowsName ? kName : kMemo);
    ASSERT_NE(address, nullptr);
    ASSERT_NE(memo, nullptr);
    SelectThePrefecture(form);
    ASSERT_EQ(address->textCursor().selectedText().toStdString(), "北海道");

    QPoint to;
    switch (c.target) {
    case DragCase::kSameValue: to = At(address, address->document()->characterCount() - 1); break;
    case DragCase::kMemo:
    case DragCase::kOtherWindow:
    case DragCase::kOtherWindowsName: to = At(memo, memo->document()->characterCount() - 1); break;
    case DragCase::kItemList: {
        auto* frame = dynamic_cast<CQueltFrame*>(Children()[0]);
        QWidget* pane = frame->m_wndSplitter.GetPane(0, 0)->GetWidget();
        to = pane->mapToGlobal(pane->rect().center());
        break;
    }
    case DragCase::kList: {
        QWidget* list = ActiveDoc()->FindGridView()->GetWidget();
        to = list->mapToGlobal(list->rect().center());
        break;
    }
    case DragCase::kOutside: {
        const QRect frame = Main()->GetWidget()->frameGeometry();
        to = QPoint(frame.right() + 150, frame.center().y());
        break;
    }
    }
    watch.Arm(20);
    Drag(At(address, 1), address->viewport(), to);
    keys.WaitIdle();
    // The autoscroll of the value the drag left would start its second drag after this.
    QTest::qWait(400);
    keys.WaitIdle();
    if (watch.Expired()) return;
    keys.Press(XK_End);
    keys.Type("z");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    ASSERT_FALSE(watch.Expired());
    EXPECT_EQ(address->toPlainText().toStdString(), c.address);
    EXPECT_EQ(memo->toPlainText().toStdString(), c.memo);
    EXPECT_EQ(FirstCard(), c.firstCard);
}

INSTANTIATE_TEST_SUITE_P(
    MouseX, ADragOfAValue,
    ::testing::Values(
        DragCase{"WithinTheValue", DragCase::kSameValue, "札幌市中央区北一条西1-2北海道z", "大学の同期",
                 "青木 一郎,あおき いちろう,060-0001,札幌市中央区北一条西1-2北海道z,011-555-0101,aoki@example.jp,"
                 "1975/04/12,大学の同期"},
        DragCase{"IntoAnotherValue", DragCase::kMemo, "札幌市中央区北一条西1-2", "大学の同期北海道z",
                 "青木 一郎,あおき いちろう,060-0001,札幌市中央区北一条西1-2,011-555-0101,aoki@example.jp,"
                 "1975/04/12,大学の同期北海道z"},
        DragCase{"OntoTheItemList", DragCase::kItemList, "北海道札幌市中央区北一条西1-2z", "大学の同期",
                 "青木 一郎,あおき いちろう,060-0001,北海道札幌市中央区北一条西1-2z,011-555-0101,aoki@example.jp,"
                 "1975/04/12,大学の同期"},
        DragCase{"OntoTheList", DragCase::kList, "北海道札幌市中央区北一条西1-2z", "大学の同期",
                 "青木 一郎,あおき いちろう,060-0001,北海道札幌市中央区北一条西1-2z,011-555-0101,aoki@example.jp,"
                 "1975/04/12,大学の同期"},
        // The other window shows the card anew when 住所 is written back: what its メモ took
        // is stored first. That window becomes the active one.
        DragCase{"IntoAnotherWindow", DragCase::kOtherWindow, "札幌市中央区北一条西1-2", "大学の同期北海道z",
                 "青木 一郎,あおき いちろう,060-0001,札幌市中央区北一条西1-2,011-555-0101,aoki@example.jp,"
                 "1975/04/12,大学の同期北海道z"},
        // 氏名 stores the drop at once, which shows the card anew in the window dragged from
        // while its drag still runs: the word still leaves 住所.
        DragCase{"IntoAnotherWindowsName", DragCase::kOtherWindowsName, "札幌市中央区北一条西1-2", "青木 一郎北海道z",
                 "青木 一郎北海道z,あおき いちろう,060-0001,札幌市中央区北一条西1-2,011-555-0101,aoki@example.jp,"
                 "1975/04/12,大学の同期"},
        DragCase{"OutOfTheProgram", DragCase::kOutside, "北海道札幌市中央区北一条西1-2z", "大学の同期",
                 "青木 一郎,あおき いちろう,060-0001,北海道札幌市中央区北一条西1-2z,011-555-0101,aoki@example.jp,"
                 "1975/04/12,大学の同期"}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// 北海道 dropped into メモ between 大学 and の同期: the keys typed next, with no key to move the
// caret first, go on after the dropped word.
TEST_F(MouseX, TypingAfterADropGoesOnAfterTheDroppedText) {
    CQueltView* form = StartSample();
    ASSERT_NE(form, nullptr);
    QPlainTextEdit* address = Edit(form, kAddress);
    QPlainTextEdit* memo = Edit(form, kMemo);
    ASSERT_NE(address, nullptr);
    ASSERT_NE(memo, nullptr);
    SelectThePrefecture(form);
    // Let go where the caret stands between the two: 大学|の同期.
    QTextCursor between(memo->document());
    between.setPosition(2);
    const QPoint to = memo->viewport()->mapToGlobal(memo->cursorRect(between).center());
    watch.Arm(20);
    Drag(At(address, 1), address->viewport(), to);
    keys.WaitIdle();
    QTest::qWait(400);
    keys.WaitIdle();
    if (watch.Expired()) return;
    EXPECT_EQ(form->GetFocusedItem(), kMemo);
    keys.Type("z");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(memo->toPlainText().toStdString(), "大学北海道zの同期");
    EXPECT_EQ(FirstCard(),
              "青木 一郎,あおき いちろう,060-0001,札幌市中央区北一条西1-2,011-555-0101,aoki@example.jp,"
              "1975/04/12,大学北海道zの同期");
}

// The desktop's input method held still (stopped) from now until the program has handled a
// press and a release of the left button, as a busy machine can hold it: the keys handed to it
// come back late. It goes on again at the latest when this ends.
class InputMethodHeld {
public:
    InputMethodHeld() {
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.fcitx.Fcitx5"));
        if (pid.isValid() && pid.value() > 0 && ::kill(static_cast<pid_t>(pid.value()), SIGSTOP) == 0)
            m_pid = static_cast<pid_t>(pid.value());
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const bool down = QGuiApplication::mouseButtons() & Qt::LeftButton;
            m_pressed = m_pressed || down;
            if (m_pressed && !down) Resume();
        });
        m_timer.start();
    }
    ~InputMethodHeld() { Resume(); }
    InputMethodHeld(const InputMethodHeld&) = delete;
    InputMethodHeld& operator=(const InputMethodHeld&) = delete;
    bool Held() const { return m_pid > 0; }

private:
    void Resume() {
        m_timer.stop();
        if (m_pid > 0) ::kill(m_pid, SIGCONT);
        m_pid = -1;
    }
    pid_t m_pid = -1;
    bool m_pressed = false;
    QTimer m_timer;
};

// Escape ends a drag while the button is still held: the hand that moves on and lets go over
// メモ moves nothing, and no drag follows on the same press. However late the input method hands
// the program the key: the program takes the gesture as it comes, or with the input method
// held still, and also all of it up to the release at once (as a program kept off the processor
// by a busy machine meets it, the drag then starting at the last move), the release a moment
// after.
struct EscapeCase {
    const char* name;
    bool inputMethodHeld;
    bool atOnce;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class ADragEndedByEscape : public MouseX, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(ADragEndedByEscape, StartsNoOtherOnTheSamePress) {
    const EscapeCase& c = GetParam();
    CQueltView* form = StartSample();
    ASSERT_NE(form, nullptr);
    QPlainTextEdit* address = Edit(form, kAddress);
    QPlainTextEdit* memo = Edit(form, kMemo);
    ASSERT_NE(address, nullptr);
    ASSERT_NE(memo, nullptr);
    SelectThePrefecture(form);
    const QPoint from = At(address, 1);
    const QPoint to = At(memo, memo->document()->characterCount() - 1);
    watch.Arm(20);
    std::optional<InputMethodHeld> held;
    if (c.inputMethodHeld) {
        held.emplace();
        ASSERT_TRUE(held->Held()) << "the input method could not be held";
    }
    keys.MoveTo(from.x(), from.y());
    keys.ButtonDown();
    if (c.atOnce) keys.WaitIdle();
    keys.MoveTo(from.x(), from.y() + 40);
    // The whole gesture goes on the time line at once: the drag runs inside the program's
    // handling of a move, and the test waits for the program only after the release.
    for (int i = 0; i < 3; ++i) keys.MoveTo(to.x() + i, to.y());
    keys.Press(XK_Escape);
    for (int i = 0; i < 4; ++i) keys.MoveTo(to.x() - 20 + 10 * i, to.y());
    if (c.atOnce) {
        keys.HoldProgramUntilSent();
        keys.SetDelay(1500);
    }
    keys.ButtonUp();
    keys.SetDelay(12);
    keys.WaitIdle();
    QTest::qWait(400);
    keys.WaitIdle();
    if (watch.Expired()) return;
    keys.Press(XK_End);
    keys.Type("z");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(FirstCard(),
              "青木 一郎,あおき いちろう,060-0001,北海道札幌市中央区北一条西1-2z,011-555-0101,aoki@example.jp,"
              "1975/04/12,大学の同期");
}

INSTANTIATE_TEST_SUITE_P(MouseX, ADragEndedByEscape,
                         ::testing::Values(EscapeCase{"AsItComes", false, false},
                                           EscapeCase{"InputMethodLate", true, false},
                                           EscapeCase{"AllAtOnceInputMethodLate", true, true}),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                             return std::string(info.param.name);
                         });

// Looks at the menu a right click shows from inside the menu's own loop: it highlights the item of
// this text with the mouse, notes the status bar's text then, and closes the menu with Escape.
// A menu that does not come, or an item that is not highlighted, within its time is noted, and
// whatever menu is shown then is closed; so is a second menu that follows the first.
class ShownMenuProbe {
public:
    ShownMenuProbe(XKeyboard& keys, QString item, std::function<std::string()> status)
        : m_keys(keys), m_item(std::move(item)), m_status(std::move(status)),
          m_end(std::chrono::steady_clock::now() + std::chrono::seconds(20)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    // The status bar's text while the item was highlighted, or what went wrong.
    std::string Seen() const { return m_seen; }

private:
    void Look() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (std::chrono::steady_clock::now() > m_end) {
            if (!m_done) m_seen = m_action ? "(the item was not highlighted)" : "(no menu)";
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            m_timer.stop();
            return;
        }
        if (m_done) {
            // One click, one menu: another that follows the first is noted and closed.
            if (menu && menu != m_menu && menu->isVisible()) {
                m_seen += " (then another menu)";
                menu->close();
            }
            return;
        }
        if (!menu || !menu->isVisible()) return;
        if (!m_action) {
            m_menu = menu;
            m_action = mouse::ActionStarting(menu->actions(), m_item.toUtf8().constData());
            if (!m_action) {
                m_seen = "(not in the menu)";
                Close();
                return;
            }
            const QPoint at = menu->mapToGlobal(menu->actionGeometry(m_action).center());
            m_keys.MoveTo(at.x(), at.y());
            return;
        }
        if (menu->activeAction() != m_action) return;
        m_seen = m_status();
        Close();
    }
    // Escape, as a hand closes the menu; the timer goes on until its time, for a menu that stays.
    void Close() {
        m_done = true;
        m_keys.Press(XK_Escape);
    }

    XKeyboard& m_keys;
    QString m_item;
    std::function<std::string()> m_status;
    std::chrono::steady_clock::time_point m_end;
    QTimer m_timer;
    QPointer<QMenu> m_menu;
    QAction* m_action = nullptr;
    bool m_done = false;
    std::string m_seen = "(no menu)";
};

// A right click on a value, and on the card form around the values, shows their menu; while an
// item of it is highlighted, the main window's status bar shows the item's prompt, and its idle
// text again once the menu is closed.
TEST_F(MouseX, ARightClicksMenuShowsItsPromptsOnTheStatusBar) {
    CQueltView* form = StartSample();
    ASSERT_NE(form, nullptr);
    QPlainTextEdit* address = Edit(form, kAddress);
    ASSERT_NE(address, nullptr);
    const auto status = [this] { return CStringToUtf8(Main()->m_wndStatusBar.GetPaneText(0)); };
    ASSERT_EQ(status(), "レディ");
    // The card form's own ground, below and beside its items.
    QWidget* formWidget = form->GetWidget();
    const QPoint ground = formWidget->mapToGlobal(formWidget->rect().center());
    ASSERT_EQ(QApplication::widgetAt(ground), formWidget);
    const struct {
        const char* what;
        QPoint at;
        const char* item;
        const char* prompt;
    } cases[] = {
        {"a value", address->viewport()->mapToGlobal(QPoint(5, 5)), "日付時刻の挿入", "今日の日付を挿入します"},
        {"the form", ground, "画面レイアウトの初期化", "画面レイアウトの初期化"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShownMenuProbe probe(keys, QString::fromUtf8(c.item), status);
        keys.RightClick(c.at.x(), c.at.y());
        keys.WaitIdle();
        EXPECT_EQ(probe.Seen(), c.prompt);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(status(), "レディ");
    }
}

// With the function-key bar shown, a click on a key's button runs the key's command and draws
// the button pressed while the button is held, after the main window has been laid out again
// and again; every button is what lies under the mouse at its middle.
TEST_F(MouseX, TheFunctionBarsButtonsTakeTheirClicksAfterEveryLayout) {
    GetProfileStore().WriteProfileInt("View", "Func", 1);
    ASSERT_NE(StartSample(), nullptr);
    CFuncBar& bar = Main()->m_wndFuncBar;
    QWidget* main = Main()->GetWidget();
    for (int width : {1100, 900, 1000}) {
        main->resize(width, 760);
        keys.WaitIdle();
    }
    for (int i = 0; i < bar.GetKeyCount(); ++i) {
        QWidget* button = bar.GetButton(i).GetWidget();
        EXPECT_EQ(QApplication::widgetAt(button->mapToGlobal(button->rect().center())), button) << "F" << i + 1;
    }
    // F6: 一覧/ｶｰﾄﾞの切替, the list and back.
    auto* f6 = qobject_cast<QAbstractButton*>(bar.GetButton(5).GetWidget());
    ASSERT_NE(f6, nullptr);
    ASSERT_EQ(bar.GetButton(5).GetDlgCtrlID(), static_cast<int>(ID_VIEW_SWITCH_LIST_CARD));
    const QPoint middle = f6->mapToGlobal(f6->rect().center());
    for (bool list : {true, false}) {
        keys.MoveTo(middle.x(), middle.y());
        keys.ButtonDown();
        keys.WaitIdle();
        EXPECT_TRUE(f6->isDown());
        keys.ButtonUp();
        keys.WaitIdle();
        EXPECT_FALSE(f6->isDown());
        CView* view = Main()->MDIGetActive() ? Main()->MDIGetActive()->GetActiveView() : nullptr;
        EXPECT_EQ(dynamic_cast<CQueltGridView*>(view) != nullptr, list);
        main->resize(list ? 950 : 1050, 760);
        keys.WaitIdle();
    }
}

}  // namespace
