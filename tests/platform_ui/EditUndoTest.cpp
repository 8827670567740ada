// The undo of an edit, as an edit control has it: one edit held, taken back whole and brought
// back by the next undo. Keys, commits and pastes go through the layer as the program gets them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <sstream>

#include "Codec932.h"
#include "Edit.h"
#include "LargeTextWidget.h"
#include "Wnd.h"

namespace {

class EditUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        QApplication::setActiveWindow(top.GetWidget());
        ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 200, 24), &top, 6000));
        ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
                                 CRect(0, 30, 200, 120), &top, 6001));
    }
    void TearDown() override { top.DestroyWindow(); }

    // Runs steps separated by spaces on the edit: "t:abc" types, "ime:..." is an input-method
    // commit (UTF-8), "paste:..." pastes that text by Ctrl+V, "sel:a-b" selects, "click" puts
    // the caret before the first character with the mouse, and bs, del, left, right, home, enter, cut
    // (Ctrl+X) and z (Ctrl+Z) are keys.
    static void Run(CEdit& edit, const std::string& steps) {
        QWidget* w = edit.GetWidget();
        std::istringstream in(steps);
        std::string step;
        while (in >> step) {
            const auto arg = [&step] { return step.substr(step.find(':') + 1); };
            if (step.rfind("t:", 0) == 0) {
                QTest::keyClicks(w, QString::fromStdString(arg()));
            } else if (step.rfind("ime:", 0) == 0) {
                QInputMethodEvent commit;
                commit.setCommitString(QString::fromUtf8(arg()));
                QApplication::sendEvent(w, &commit);
            } else if (step.rfind("paste:", 0) == 0) {
                QGuiApplication::clipboard()->setText(QString::fromStdString(arg()));
                QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            } else if (step.rfind("sel:", 0) == 0) {
                const std::string range = arg();
                const auto dash = range.find('-');
                edit.SetSel(std::stoi(range.substr(0, dash)), std::stoi(range.substr(dash + 1)));
            } else if (step == "click") {
                // The caret before the first character, by the mouse.
                if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
                    QTextCursor first(plain->document());
                    QTest::mouseClick(plain->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      plain->cursorRect(first).center());
                } else {
                    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(1, w->height() / 2));
                }
            } else {
                static const std::map<std::string, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
                    {"bs", {Qt::Key_Backspace, Qt::NoModifier}}, {"del", {Qt::Key_Delete, Qt::NoModifier}},
                    {"left", {Qt::Key_Left, Qt::NoModifier}},    {"right", {Qt::Key_Right, Qt::NoModifier}},
                    {"home", {Qt::Key_Home, Qt::NoModifier}},    {"enter", {Qt::Key_Return, Qt::NoModifier}},
                    {"cut", {Qt::Key_X, Qt::ControlModifier}},   {"z", {Qt::Key_Z, Qt::ControlModifier}},
                };
                const auto key = keys.find(step);
                ASSERT_NE(key, keys.end()) << step;
                QTest::keyClick(w, key->second.first, key->second.second);
            }
        }
    }
    // The edit holds the text from the program, has the focus and its caret at the end.
    static void Start(CEdit& edit, const char* utf8) {
        edit.SetWindowText(CStringFromUtf8(utf8));
        edit.SetFocus();
        edit.SetSel(0x7FFF, 0x7FFF);
    }
    static std::string Text(const CEdit& edit) {
        CString s;
        edit.GetWindowText(s);
        return CStringToUtf8(s);
    }

    CWnd top;
    CEdit single, multi;
};

// Worked out by hand from the rule: one edit is the run typed since the caret last moved or
// another kind of edit began (a commit goes on with a typed run); Backspace and Delete in a row
// are one deletion; a paste or a cut is an edit of its own. Every step starts with the caret at
// the end of the starting text.
TEST_F(EditUndoTest, OneUndoTakesBackTheWholeLastEditAndTheNextBringsItBack) {
    const struct {
        const char* start;
        const char* steps;
        const char* expected;
    } cases[] = {
        {"", "t:hello t:_world z", ""},
        {"", "t:hello_world z z", "hello_world"},
        {"", "t:hello_world z z z", ""},
        {"abc", "t:de z", "abc"},
        {"", "t:ab left right t:cd z", "ab"},
        {"", "t:ab click t:c z", "ab"},
        {"", "t:ab click t:c z z", "cab"},
        {"abcdef", "bs bs bs z", "abcdef"},
        {"abcdef", "bs bs bs z z", "abc"},
        {"abcdef", "home del del z", "abcdef"},
        {"abcdef", "left left bs del z", "abcdef"},
        {"", "t:abc bs z", "abc"},
        {"abc", "bs t:X z", "ab"},
        {"ab", "t:c paste:XY z", "abc"},
        {"ab", "t:c paste:XY z z", "abcXY"},
        {"", "paste:XY t:z z", "XY"},
        {"", "paste:XY paste:Q z", "XY"},
        {"abcd", "sel:1-3 cut z", "abcd"},
        {"abcd", "sel:1-3 cut t:Z z", "ad"},
        {"abcd", "sel:1-3 t:XY z", "abcd"},
        {"abcd", "sel:1-3 t:XY z z", "aXYd"},
        {"x", "ime:TOKYO z", "x"},
        {"", "t:ab ime:東京 t:c z", ""},
        {"", "ime:東京 bs z", "東京"},
        {"", "t:ab enter t:cd z", ""},
        {"aab", "left t:a t:a z", "aab"},
    };
    for (CEdit* edit : {&single, &multi}) {
        for (const auto& c : cases) {
            Start(*edit, c.start);
            Run(*edit, c.steps);
            EXPECT_EQ(Text(*edit), c.expected)
                << (edit == &single ? "one line" : "several lines") << ": \"" << c.start << "\", " << c.steps;
        }
    }
}

TEST_F(EditUndoTest, TextSetByTheProgramLeavesNothingToUndoAndItsReplacementsAreEditsOfTheirOwn) {
    for (CEdit* edit : {&single, &multi}) {
        Start(*edit, "abc");
        EXPECT_FALSE(edit->CanUndo());
        Run(*edit, "t:d");
        ASSERT_TRUE(edit->CanUndo());
        // The same text again, as a refresh sets it.
        Start(*edit, "abcd");
        EXPECT_FALSE(edit->CanUndo());
        EXPECT_FALSE(edit->Undo());
        EXPECT_EQ(Text(*edit), "abcd");

        // A replacement, with or without undo, and the delete: one edit each, typing not joining.
        Run(*edit, "t:e");
        edit->ReplaceSel("F", FALSE);
        Run(*edit, "t:g");
        ASSERT_TRUE(edit->Undo());
        EXPECT_EQ(Text(*edit), "abcdeF");
        edit->ReplaceSel("G", TRUE);
        edit->SetSel(0, 1);
        edit->Clear();
        EXPECT_EQ(Text(*edit), "bcdeFG");
        edit->SetModify(FALSE);
        ASSERT_TRUE(edit->Undo());
        EXPECT_EQ(Text(*edit), "abcdeFG");
        EXPECT_TRUE(edit->GetModify()) << "an undo changes the text";
        ASSERT_TRUE(edit->Undo());
        EXPECT_EQ(Text(*edit), "bcdeFG");
    }
}

// Opens the edit's context menu and triggers its action of that name; the names of the
// menu's actions, and whether that one was enabled.
std::pair<std::vector<std::string>, bool> TriggerMenu(CEdit& edit, const char* name) {
    std::vector<std::string> items;
    bool enabled = false;
    // The menu opens modally: its action is triggered from inside.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (!a->objectName().isEmpty()) items.push_back(a->objectName().toStdString());
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
        menu->close();
        ASSERT_NE(action, nullptr) << name;
        enabled = action->isEnabled();
        action->trigger();
    });
    edit.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit.m_hWnd), MAKELPARAM(10, 10));
    return {items, enabled};
}

TEST_F(EditUndoTest, TheContextMenusCutAndUndoGoTheEditsWayAndItOffersNoRedo) {
    for (CEdit* edit : {&single, &multi}) {
        Start(*edit, "ab");
        Run(*edit, "t:cde sel:1-3");
        TriggerMenu(*edit, "edit-cut");
        EXPECT_EQ(Text(*edit), "ade");
        const auto [items, undoEnabled] = TriggerMenu(*edit, "edit-undo");
        EXPECT_TRUE(undoEnabled);
        EXPECT_EQ(std::count(items.begin(), items.end(), "edit-redo"), 0);
        EXPECT_EQ(Text(*edit), "abcde") << "the cut undone, not the typing";
    }
}

// The undo and redo keys do the same in a value of any length, also past the length the
// toolkit's edits lay out (there the large edit holds it): the undo key takes the last edit back
// and the next brings it back; the redo key (each of the toolkit's) changes nothing.
TEST_F(EditUndoTest, TheUndoAndRedoKeysDoTheSameInAShortAndALargeValue) {
    const struct {
        const char* name;
        CEdit* edit;
        int length;
    } values[] = {{"short, one line", &single, 10}, {"short, several lines", &multi, 10}, {"large", &multi, 40'000}};
    // The keys pressed after "hello" was typed at the end, and the text after the starting one.
    const struct {
        const char* keys;
        const char* tail;
    } cases[] = {
        {"redo", "hello"},  {"undo", ""},          {"undo redo", ""},
        {"undo undo", "hello"}, {"undo undo redo", "hello"}, {"redo undo redo", ""},
    };
    const QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    ASSERT_FALSE(redoKeys.isEmpty());
    for (const auto& value : values) {
        const std::string start(static_cast<std::size_t>(value.length), 'a');
        for (const auto& c : cases) {
            value.edit->SetLimitText(0);
            value.edit->SetWindowText(start.c_str());
            EXPECT_EQ(qobject_cast<LargeTextWidget*>(value.edit->GetWidget()) != nullptr, value.length > 0x7FFF)
                << value.name;
            value.edit->SetFocus();
            value.edit->SetSel(value.length, value.length);
            QTest::keyClicks(value.edit->GetWidget(), QStringLiteral("hello"));
            std::istringstream in(c.keys);
            std::string key;
            while (in >> key) {
                if (key == "undo") {
                    QTest::keyClick(value.edit->GetWidget(), Qt::Key_Z, Qt::ControlModifier);
                } else {
                    // Each of them leaves the text as it was.
                    for (const QKeySequence& redo : redoKeys) {
                        const std::string before = Text(*value.edit);
                        QTest::keySequence(value.edit->GetWidget(), redo);
                        EXPECT_TRUE(Text(*value.edit) == before)
                            << value.name << ": " << c.keys << ", " << redo.toString().toStdString();
                    }
                }
            }
            const std::string text = Text(*value.edit);
            EXPECT_EQ(text.size(), start.size() + std::strlen(c.tail)) << value.name << ": " << c.keys;
            EXPECT_EQ(text.substr(std::min(text.size(), start.size())), c.tail) << value.name << ": " << c.keys;
        }
    }
}

}  // namespace
