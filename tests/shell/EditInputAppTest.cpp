// Text as a user gives it to the running program, into a card value and into a list cell: keys
// as a keyboard sends them (Ctrl and Shift pressed and released on their own), text the input
// method commits (with and without a pre-edit), pastes; then the saved file's bytes.
#include "ShellFixture.h"
#include "ToolButtons.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <functional>
#include <QAction>
#include <QInputMethod>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "Codec932.h"
#include "CommandIds.h"
#include "ItemListView.h"
#include "KeyboardInput.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "Screenshot.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGTopHdg.h"

namespace {

constexpr const char* kFile = "name,note\r\nabc,x\r\n";

class EditInput : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        // The shipped key table: Ctrl+C, Ctrl+Z, Ctrl+V, Ctrl+A and Ctrl+S are commands.
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
    }
    // Starts the program on a card file of two items and one card; the card form.
    CQueltView* StartCards(const char* bytes = kFile) {
        path = WriteFile("cards.csv", bytes);
        if (!Start({path})) return nullptr;
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    // The value of the item has the focus, its caret at the end.
    CWnd* FocusValue(CQueltView* form, int item) {
        CWnd* value = form->m_pValues[item];
        value->SetFocus();
        Idle();
        Key(Qt::Key_End);
        return value;
    }
    // The same file shown as a list, its first cell current and the grid holding the keys.
    MyCug* StartList() {
        if (!StartCards()) return nullptr;
        Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
        Idle();
        auto* view = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
        if (!view) return nullptr;
        view->m_grid.MoveToCell(0, 0);
        view->m_grid.m_cellArea->SetFocus();
        Idle();
        return &view->m_grid;
    }
    void Idle() {
        QApplication::processEvents();
        LONG count = 0;
        while (app->OnIdle(count++)) {
        }
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    void Send(QTest::KeyAction action, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text = {}) {
        ASSERT_NE(Focus(), nullptr);
        QTest::sendKeyEvent(action, Focus(), key, text, mods);
        Idle();
    }
    void Key(Qt::Key key) {
        Send(QTest::Press, key, Qt::NoModifier);
        Send(QTest::Release, key, Qt::NoModifier);
    }
    // Ctrl with a letter as a keyboard sends it: Ctrl down, the letter with its control
    // character, the letter up, Ctrl up.
    void Ctrl(char letter) {
        const auto key = static_cast<Qt::Key>(Qt::Key_A + (letter - 'A'));
        Send(QTest::Press, Qt::Key_Control, Qt::ControlModifier);
        Send(QTest::Press, key, Qt::ControlModifier, QString(QChar(letter & 0x1F)));
        Send(QTest::Release, key, Qt::ControlModifier, QString(QChar(letter & 0x1F)));
        Send(QTest::Release, Qt::Key_Control, Qt::NoModifier);
    }
    // A key that types text no key of a Japanese keyboard has (from a layout or a compose key).
    void TypeText(const char* utf8) {
        const QString text = QString::fromUtf8(utf8);
        Send(QTest::Press, Qt::Key_unknown, Qt::NoModifier, text);
        Send(QTest::Release, Qt::Key_unknown, Qt::NoModifier, text);
    }
    // Text the input method commits, after showing it as a pre-edit when one is given.
    void Commit(const char* utf8, const char* preedit = nullptr) {
        ASSERT_NE(Focus(), nullptr);
        if (preedit) {
            const QString shown = QString::fromUtf8(preedit);
            QInputMethodEvent composing(
                shown, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, static_cast<int>(shown.size()), 1)});
            QApplication::sendEvent(Focus(), &composing);
            Idle();
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(Focus(), &commit);
        Idle();
    }
    static std::string Text(CWnd* wnd) {
        CString s;
        wnd->GetWindowText(s);
        return CStringToUtf8(s);
    }
    std::string Saved() const { return Slurp(files + "/cards.csv"); }
    // Types into the note's value, undoes, undoes the undo, commits, undoes and saves.
    void UndoTypedRunInTheNote(WndKind kind) {
        CQueltView* form = StartCards();
        ASSERT_NE(form, nullptr);
        CWnd* note = FocusValue(form, 1);
        ASSERT_EQ(note->GetKind(), kind);
        keyboard::Type(Focus, "hello world");
        Idle();
        EXPECT_EQ(Text(note), "xhello world");
        Ctrl('Z');
        EXPECT_EQ(Text(note), "x");
        Ctrl('Z');
        EXPECT_EQ(Text(note), "xhello world");
        Commit("TOKYO", "tokyo");
        EXPECT_EQ(Text(note), "xhello worldTOKYO");
        Ctrl('Z');
        EXPECT_EQ(Text(note), "xhello world");
        Ctrl('S');
        EXPECT_EQ(Saved(), "name,note\r\nabc,xhello world\r\n");
    }
    std::string LastQuestion() const {
        return asking->Questions().empty() ? std::string() : CStringToUtf8(asking->Questions().back().text);
    }

    // Runs the step with the answer queued; the question it asked (empty when none).
    std::string Asked(int answer, const std::function<void()>& step) {
        const std::size_t before = asking->Questions().size();
        if (answer) asking->Answer(answer);
        step();
        EXPECT_EQ(asking->PendingAnswers(), 0);
        return asking->Questions().size() > before ? LastQuestion() : std::string();
    }
    static void Put(const char* utf8) { QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8)); }

    CString path;
    CScriptedHost* asking = &host;  // the host that answers the questions
};

// The message box of the desktop takes the focus while it asks and gives it back after.
class FocusTakingHost : public CScriptedHost {
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override {
        QWidget* owner = QApplication::activeWindow();
        QWidget box;
        box.setFocusPolicy(Qt::StrongFocus);
        box.show();
        box.activateWindow();
        box.setFocus();
        QApplication::processEvents();
        tookFocus = tookFocus || QApplication::focusWidget() == &box;
        const int answer = CScriptedHost::MessageBox(text, caption, type);
        box.hide();
        if (owner) owner->activateWindow();
        QApplication::processEvents();
        return answer;
    }
    bool tookFocus = false;
};

const char* const kTyped1 =
    "入力した文字にはシフトJISで保存できない文字が1文字含まれています（U+D55C）。"
    "「?」に置き換えて入力しますか？";
const char* const kTypedEmoji =
    "入力した文字にはシフトJISで保存できない文字が1文字含まれています（U+1F600）。"
    "「?」に置き換えて入力しますか？";
const char* const kPasted3 =
    "貼り付けるテキストにはシフトJISで保存できない文字が3文字含まれています"
    "（U+00E9、U+00FC、U+1F600）。「?」に置き換えて貼り付けますか？";

TEST_F(EditInput, TextCommittedAfterACommandKeyIsKeptInACardValue) {
    CQueltView* form = StartCards();
    ASSERT_NE(form, nullptr);
    CWnd* name = FocusValue(form, 0);
    // Ctrl+C runs the copy command; the input method's commit that follows is typing.
    Ctrl('C');
    Commit("日本", "にほん");
    Ctrl('C');
    Commit("語");
    EXPECT_EQ(Text(name), "abc日本語");

    // After the undo command too, into the other value.
    CWnd* note = FocusValue(form, 1);
    Send(QTest::Press, Qt::Key_Shift, Qt::ShiftModifier);
    Send(QTest::Press, Qt::Key_Y, Qt::ShiftModifier, "Y");
    Send(QTest::Release, Qt::Key_Y, Qt::ShiftModifier, "Y");
    Send(QTest::Release, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(Text(note), "xY");
    Ctrl('Z');
    EXPECT_EQ(Text(note), "x");
    Commit("漢字", "かんじ");
    EXPECT_EQ(Text(note), "x漢字");
    EXPECT_TRUE(SaveScreenshot(Main()->GetWidget(), "commit-after-command-key"));

    Ctrl('S');
    EXPECT_EQ(Saved(), "name,note\r\nabc\x93\xFA\x96\x7B\x8C\xEA,x\x8A\xBF\x8E\x9A\r\n");
}

TEST_F(EditInput, TextCommittedAfterACommandKeyIsKeptInAListCell) {
    MyCug* grid = StartList();
    ASSERT_NE(grid, nullptr);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->IsEditing());
    Key(Qt::Key_End);
    Ctrl('C');
    Commit("日本", "にほん");
    Ctrl('C');
    Commit("語");
    Key(Qt::Key_Return);
    Ctrl('S');
    EXPECT_EQ(Saved(), "name,note\r\nabc\x93\xFA\x96\x7B\x8C\xEA,x\r\n");
}

// An edit's own undo holds its last edit whole: "hello world" typed key by key goes at one
// Ctrl+Z and comes back at the next; an input method's commit is one edit too. The saved file
// holds what the value shows.
TEST_F(EditInput, UndoInACardValueTakesBackTheWholeTypedRunAndTheNextUndoBringsItBack) {
    UndoTypedRunInTheNote(WndKind::Edit);
}

TEST_F(EditInput, UndoInAChoiceListsEditTakesBackTheWholeTypedRun) {
    WriteFile("cards.qcj",
              "{\"prop\": {\"IsFirstLineItem\": 1, \"ItemProps\": [{\"IsProperty\": 1, \"Type\": 0},"
              "{\"IsProperty\": 1, \"Type\": 1, \"OptionArray\": [\"A\", \"B\"]}]}}");
    UndoTypedRunInTheNote(WndKind::ComboBox);
}

// A command that puts text into the value (here a TAB) is an edit of the value's own: its undo
// takes back the TAB alone, not what was typed before it and is not yet in the card.
TEST_F(EditInput, UndoAfterAnInsertionCommandKeepsTheTypingBeforeIt) {
    CQueltView* form = StartCards();
    ASSERT_NE(form, nullptr);
    CWnd* note = FocusValue(form, 1);
    keyboard::Type(Focus, "yz");
    Idle();
    Main()->SendMessage(WM_COMMAND, ID_EDIT_INSERT_TAB);
    Idle();
    EXPECT_EQ(Text(note), "xyz\t");
    Ctrl('Z');
    EXPECT_EQ(Text(note), "xyz");
    Ctrl('S');
    EXPECT_EQ(Saved(), "name,note\r\nabc,xyz\r\n");
}

// "UNDOME" typed at the end of a value, Alt+Right at once, Ctrl+Z on the next card: the one
// level of undo takes the whole edit back, since the value was written back once, after its last
// letter; the keyboard then types into the next card's value. The keys come in the order fcitx5
// (5.0.21, Qt 6 frontend) gave them to the program under Xvfb, typed by xdotool at 12 ms:
// - input method on but not composing: each key as the keyboard sends it (Shift down, the letter
//   down, Shift up, the letter up), then Alt down, Right down, Alt up, Right up;
// - composing with mozc: Shift down, the whole pre-edit so far ("U", "UN", ... "UNDOME") in place
//   of the letter's press, Shift up, the letter up; then Alt down. While it still composes, mozc
//   takes Right down for itself (no event) and the program sees Alt up, then Right up; once it was
//   told to commit, Right down comes as the others.
// The tool bar's next-card button, clicked while composing, writes the composition back with
// the value too: it does not stay open to be committed into the next card.
struct AltRightCase {
    const char* name;
    bool composing;
    bool toolBar;  // the next card by the tool bar, not Alt+Right
};
void PrintTo(const AltRightCase& c, std::ostream* os) { *os << c.name; }

class AltRightAfterTyping : public EditInput, public ::testing::WithParamInterface<AltRightCase> {};

TEST_P(AltRightAfterTyping, WritesTheValueBackOnceAndTheKeyboardGoesOn) {
    CQueltView* form = StartCards("name,note\r\nabc,x\r\ndef,y\r\n");
    ASSERT_NE(form, nullptr);
    CWnd* note = FocusValue(form, 1);
    auto* edit = qobject_cast<QPlainTextEdit*>(note->GetWidget());
    ASSERT_NE(edit, nullptr);
    const std::string typed = "UNDOME";
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const int key = typed[i];
        const QString letter(QChar(typed[i]));
        keyboard::Send(Focus(), QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        if (GetParam().composing)
            keyboard::Compose(Focus, typed.substr(0, i + 1).c_str(), nullptr);
        else
            keyboard::Send(Focus(), QEvent::KeyPress, key, Qt::ShiftModifier, letter);
        keyboard::Send(Focus(), QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        keyboard::Send(Focus(), QEvent::KeyRelease, key, Qt::NoModifier, letter.toLower());
        Idle();
    }
    if (GetParam().toolBar) {
        Main()->SendMessage(WM_COMMAND, ID_CARD_NEXT);
    } else {
        keyboard::Send(Focus(), QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        Idle();
        const bool imTakesRight = !edit->textCursor().block().layout()->preeditAreaText().isEmpty();
        if (!imTakesRight) keyboard::Send(Focus(), QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
        keyboard::Send(Focus(), QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        keyboard::Send(Focus(), QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    }
    Idle();
    EXPECT_EQ(ActiveDoc()->m_nCurrentCard, 1);
    EXPECT_EQ(form->GetFocusedItem(), 1);
    EXPECT_EQ(CStringToUtf8(ActiveDoc()->m_data.CardAt(0)->GetValue(1)), "xUNDOME");
    Ctrl('Z');
    EXPECT_EQ(CStringToUtf8(ActiveDoc()->m_data.CardAt(0)->GetValue(1)), "x");
    keyboard::Type(Focus, "zz");
    Ctrl('S');
    EXPECT_EQ(Saved(), "name,note\r\nabc,x\r\ndef,yzz\r\n");
}

INSTANTIATE_TEST_SUITE_P(EditInput, AltRightAfterTyping,
                         ::testing::Values(AltRightCase{"InputMethodPassingKeys", false, false},
                                           AltRightCase{"InputMethodComposing", true, false},
                                           AltRightCase{"ToolBarWhileComposing", true, true}),
                         [](const ::testing::TestParamInfo<AltRightCase>& info) { return std::string(info.param.name); });

// A word the input method still holds in a list cell's editor (shown, not yet committed, with
// or without conversion) is part of the edit whatever ends it: a tool-bar button, a menu command
// chosen with the mouse, ファイル › 閉じる answered はい, a sort by the column heading. It goes into the
// cell and into the file, and the command does what it does.
struct ListComposingCase {
    const char* name;
    const char* preedit;
    std::function<void(class ListComposing&, MyCug&)> end;
    bool closes;       // the end closes the window, asking to save (answered はい)
    const char* file;  // what the file holds after the end (and a save, where the end is none)
};
void PrintTo(const ListComposingCase& c, std::ostream* os) { *os << c.name; }

class ListComposing : public EditInput, public ::testing::WithParamInterface<ListComposingCase> {
public:
    using EditInput::ActiveDoc;
    using EditInput::Main;
    // A tool-bar button of a shown bar, clicked.
    void ClickToolBar(UINT id) {
        QToolButton* button = ShownToolButton(Main(), id);
        ASSERT_NE(button, nullptr) << "no button shown for " << id;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        Idle();
    }
    // A menu of the menu bar opened and one of its commands chosen, both with the mouse.
    void ClickMenu(const char* title, const char* command) {
        auto* bar = Main()->GetMainWindowWidget()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QAction* menuAction = nullptr;
        for (QAction* a : bar->actions())
            if (a->text().startsWith(QString::fromUtf8(title))) menuAction = a;
        ASSERT_NE(menuAction, nullptr) << title;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menuAction).center());
        Idle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << title << " did not open";
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QString::fromUtf8(command))) chosen = a;
        ASSERT_NE(chosen, nullptr) << command;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
        Idle();
    }
};

TEST_P(ListComposing, TheWordIsStoredBeforeTheCommandRuns) {
    const ListComposingCase& c = GetParam();
    ASSERT_TRUE(StartCards("name,note\r\nxyz,1\r\nabc,2\r\n"));
    // Wide enough for every tool bar's buttons to show.
    Main()->GetWidget()->resize(1600, 1000);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    Idle();
    auto* view = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
    ASSERT_NE(view, nullptr);
    MyCug& grid = view->m_grid;
    grid.MoveToCell(0, 0);
    grid.m_cellArea->SetFocus();
    Idle();
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    Key(Qt::Key_End);
    keyboard::Compose(Focus, c.preedit, nullptr);
    Idle();
    CString shown;
    grid.m_editWindow->GetWindowText(shown);
    ASSERT_EQ(CStringToUtf8(shown), "xyz") << "the word stands uncommitted";
    if (c.closes) asking->Answer(IDYES);
    c.end(*this, grid);
    Idle();
    if (!c.closes) {
        EXPECT_FALSE(grid.IsEditing());
        Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    }
    EXPECT_EQ(asking->PendingAnswers(), 0);
    EXPECT_EQ(Saved(), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    EditInput, ListComposing,
    ::testing::Values(
        ListComposingCase{"ToolBarNextCard", "にほん",
                          [](ListComposing& t, MyCug&) {
                              t.ClickToolBar(ID_CARD_NEXT);
                              EXPECT_EQ(t.ActiveDoc()->m_nCurrentCard, 1);
                          },
                          false, "name,note\r\nxyz\x82\xC9\x82\xD9\x82\xF1,1\r\nabc,2\r\n"},
        ListComposingCase{"ToolBarSave", "日本", [](ListComposing& t, MyCug&) { t.ClickToolBar(ID_FILE_SAVE); }, false,
                          "name,note\r\nxyz\x93\xFA\x96\x7B,1\r\nabc,2\r\n"},
        ListComposingCase{"SaveFromTheMenuByMouse", "日本",
                          [](ListComposing& t, MyCug&) { t.ClickMenu("ファイル", "上書き保存"); }, false,
                          "name,note\r\nxyz\x93\xFA\x96\x7B,1\r\nabc,2\r\n"},
        ListComposingCase{"CloseWithSave", "にほん",
                          [](ListComposing& t, MyCug&) { t.Main()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0); }, true,
                          "name,note\r\nxyz\x82\xC9\x82\xD9\x82\xF1,1\r\nabc,2\r\n"},
        ListComposingCase{"SortByTheHeading", "日本",
                          [](ListComposing&, MyCug& grid) {
                              QTest::mouseDClick(grid.m_topHeading->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                                                 QPoint(grid.ColumnWidthOf(0) / 2, 5));
                          },
                          false, "name,note\r\nabc,2\r\nxyz\x93\xFA\x96\x7B,1\r\n"}),
    [](const ::testing::TestParamInfo<ListComposingCase>& info) { return std::string(info.param.name); });

// Text typed into a card value and saved with Ctrl+S leaves the document unmodified, whichever
// value it went into (the one the item list pane shows is written back at each keystroke) and
// whether the value was left before the save or not; leaving it after the save, with the text
// that was saved, changes nothing, and the close asks nothing.
TEST_F(EditInput, ASaveLeavesTheDocumentUnmodifiedWhateverValueHeldTheTyping) {
    const struct {
        const char* name;
        int item;  // 0 is the item the pane shows
        bool tabBeforeSave;
        const char* file;
    } cases[] = {
        {"the pane's item, Ctrl+S in the value", 0, false, "name,note\r\nabcyz,x\r\n"},
        {"the pane's item, Tab before Ctrl+S", 0, true, "name,note\r\nabcyz,x\r\n"},
        {"another item, Ctrl+S in the value", 1, false, "name,note\r\nabc,xyz\r\n"},
    };
    std::vector<std::string> unasked;
    host.OnUnscripted([&](const std::string& text) { unasked.push_back(text); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQueltView* form = StartCards();
        ASSERT_NE(form, nullptr);
        int shown = -1;
        auto* pane = dynamic_cast<CItemListView*>(ActiveDoc()->FindItemListView());
        ASSERT_NE(pane, nullptr);
        shown = pane->GetChosenItem();
        ASSERT_EQ(shown, 0);
        FocusValue(form, c.item);
        keyboard::Type(Focus, "yz");
        Idle();
        if (c.tabBeforeSave) Key(Qt::Key_Tab);
        Ctrl('S');
        EXPECT_EQ(Saved(), c.file);
        EXPECT_FALSE(ActiveDoc()->IsModified()) << "after the save";
        if (!c.tabBeforeSave) Key(Qt::Key_Tab);
        EXPECT_FALSE(ActiveDoc()->IsModified()) << "after leaving the value";
        const std::size_t asked = host.Questions().size();
        Children()[0]->SendMessage(WM_CLOSE);
        Idle();
        EXPECT_EQ(host.Questions().size(), asked) << "the close asked to save";
        EXPECT_EQ(Saved(), c.file);
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }
    EXPECT_TRUE(unasked.empty());
}

TEST_F(EditInput, UndoInAListCellTakesBackTheWholeTypedRun) {
    MyCug* grid = StartList();
    ASSERT_NE(grid, nullptr);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->IsEditing());
    Key(Qt::Key_End);
    keyboard::Type(Focus, " hello world");
    Idle();
    CWnd* editor = grid->m_editWindow;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor), "abc hello world");
    Ctrl('Z');
    EXPECT_EQ(Text(editor), "abc");
    Ctrl('Z');
    EXPECT_EQ(Text(editor), "abc hello world");
    Key(Qt::Key_Return);
    Ctrl('S');
    EXPECT_EQ(Saved(), "name,note\r\nabc hello world,x\r\n");
}

TEST_F(EditInput, CharactersTheFileCannotHoldAreNamedAndGoInAsQuestionMarksOnlyWhenAgreed) {
    CQueltView* form = StartCards();
    ASSERT_NE(form, nullptr);
    CWnd* name = FocusValue(form, 0);
    const struct {
        const char* what;
        std::function<void()> step;
        int answer;
        const char* question;
        const char* after;
    } steps[] = {
        {"a wave dash takes its look-alike", [&] { Commit("〜", "〜"); }, 0, "", "abc～"},
        {"committed Hangul, cancelled", [&] { Commit("한", "한"); }, IDCANCEL, kTyped1, "abc～"},
        {"committed Hangul, kept", [&] { Commit("한"); }, IDOK, kTyped1, "abc～?"},
        {"a typed emoji, cancelled", [&] { TypeText("😀"); }, IDCANCEL, kTypedEmoji, "abc～?"},
        {"a typed emoji, kept", [&] { TypeText("😀"); }, IDOK, kTypedEmoji, "abc～??"},
        {"a paste, cancelled", [&] { Put("café ü 😀"); Ctrl('V'); }, IDCANCEL, kPasted3, "abc～??"},
        {"a paste, kept", [&] { Ctrl('V'); }, IDOK, kPasted3, "abc～??caf? ? ?"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(Asked(s.answer, s.step), s.question) << s.what;
        EXPECT_EQ(Text(name), s.after) << s.what;
    }
    Ctrl('S');
    EXPECT_EQ(Saved(), "name,note\r\nabc\x81\x60??caf? ? ?,x\r\n");
}

TEST_F(EditInput, CharactersTheFileCannotHoldInAListCell) {
    MyCug* grid = StartList();
    ASSERT_NE(grid, nullptr);
    // The desktop's question takes the focus from the cell's editor and gives it back: the edit
    // goes on, and what was agreed goes into it.
    FocusTakingHost desktop;
    asking = &desktop;
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->IsEditing());
    Key(Qt::Key_End);
    EXPECT_EQ(Asked(IDOK, [&] { Commit("한", "한"); }), kTyped1);
    EXPECT_TRUE(desktop.tookFocus);
    ASSERT_TRUE(grid->IsEditing());
    Put("café ü 😀");
    EXPECT_EQ(Asked(IDCANCEL, [&] { Ctrl('V'); }), kPasted3);
    ASSERT_TRUE(grid->IsEditing());
    Commit("〜");
    Key(Qt::Key_Return);
    Ctrl('S');
    EXPECT_EQ(Saved(), "name,note\r\nabc?\x81\x60,x\r\n");
}

TEST_F(EditInput, APasteWithNothingOnTheClipboardChangesNothing) {
    CQueltView* form = StartCards();
    ASSERT_NE(form, nullptr);
    CWnd* name = FocusValue(form, 0);
    QGuiApplication::clipboard()->clear();
    Ctrl('A');
    Ctrl('V');
    EXPECT_EQ(Text(name), "abc");
    // An empty text is nothing to paste either.
    QGuiApplication::clipboard()->setText(QString());
    Ctrl('V');
    EXPECT_EQ(Text(name), "abc");
    Key(Qt::Key_Tab);
    Ctrl('S');
    EXPECT_EQ(Saved(), kFile);

    // The list cell's editor.
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    Idle();
    MyCug& grid = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView())->m_grid;
    grid.MoveToCell(0, 0);
    grid.m_cellArea->SetFocus();
    Idle();
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    QGuiApplication::clipboard()->clear();
    Ctrl('A');
    Ctrl('V');
    Key(Qt::Key_Return);  // stores the cell and edits the next one
    Key(Qt::Key_Escape);
    EXPECT_EQ(CStringToUtf8(ActiveDoc()->m_data.CardAt(0)->GetValue(0)), "abc");
    Ctrl('S');
    EXPECT_EQ(Saved(), kFile);
}

}  // namespace

namespace {

// Where the input method is told the caret is, in its window's coordinates: what the desktop's
// input method places its pre-edit and candidates by.
QRect CaretForInputMethod() { return QGuiApplication::inputMethod()->cursorRectangle().toRect(); }

// A widget's rectangle, or a rectangle in it, in its window's coordinates.
QRect InWindow(QWidget* w, const QRect& r) { return QRect(w->mapTo(w->window(), r.topLeft()), r.size()); }
QRect InWindow(QWidget* w) { return InWindow(w, w->rect()); }

// In a list cell, before and while composing and in the editor the commit opens; in a card
// value; in the find dialog's edit: the caret the input method hears of lies where the text goes.
TEST_F(EditInput, TheInputMethodIsToldWhereTheCaretIs) {
    MyCug* grid = StartList();
    ASSERT_NE(grid, nullptr);
    Key(Qt::Key_Right);
    QWidget* area = grid->m_cellArea->GetWidget();
    ASSERT_EQ(Focus(), area);
    int column = 1, row = 0;
    RECT cell{};
    grid->JoinedRect(&column, &row, &cell);
    const QRect current = InWindow(area, QRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top));
    EXPECT_TRUE(current.contains(CaretForInputMethod())) << "cell";
    QInputMethodEvent composing(QStringLiteral("にほん"), {});
    QApplication::sendEvent(area, &composing);
    Idle();
    EXPECT_TRUE(current.contains(CaretForInputMethod())) << "composing in the cell";
    Commit("日本");
    ASSERT_TRUE(grid->IsEditing());
    QWidget* editor = grid->m_editor.GetWidget();
    ASSERT_EQ(Focus(), editor);
    const QRect caret = CaretForInputMethod();
    // (A text edit's caret may be a pixel taller than a one-line editor.)
    EXPECT_TRUE(InWindow(editor).contains(caret.topLeft())) << "the cell's editor";
    EXPECT_GE(caret.left(), current.left() + editor->fontMetrics().horizontalAdvance(QStringLiteral("日本")));
    Key(Qt::Key_Escape);

    // The card form, its value's caret after its text.
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    Idle();
    auto* frame = dynamic_cast<CQueltFrame*>(Children()[0]);
    auto* form = frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    ASSERT_NE(form, nullptr);
    QWidget* value = FocusValue(form, 0)->GetWidget();
    ASSERT_EQ(Focus(), value);
    EXPECT_TRUE(InWindow(value).contains(CaretForInputMethod())) << "card value";
    EXPECT_GE(CaretForInputMethod().left(),
              InWindow(value).left() + value->fontMetrics().horizontalAdvance(QStringLiteral("abc")));

    // The find dialog: its first edit has the focus as it opens.
    QRect findEdit, findCaret;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        QApplication::setActiveWindow(d.GetWidget());
        Commit("漢字", "かんじ");
        if (QWidget* edit = Focus()) {
            findEdit = InWindow(edit);
            findCaret = CaretForInputMethod();
        }
        d.EndDialog(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_SEARCH, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_FALSE(findEdit.isEmpty());
    EXPECT_TRUE(findEdit.contains(findCaret)) << "find dialog";
}

}  // namespace
