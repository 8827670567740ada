// Text as a user gives it to the running program, into a card value and into a list cell: keys
// as a keyboard sends them (Ctrl and Shift pressed and released on their own), text the input
// method commits (with and without a pre-edit), pastes; then the saved file's bytes.
#include "ShellFixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "Codec932.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "Screenshot.h"
#include "UGEdit.h"
#include "UGGrid.h"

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
    CQueltView* StartCards() {
        path = WriteFile("cards.csv", kFile);
        if (!Start({path})) return nullptr;
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    // The same file shown as a list, its first cell current and the grid holding the keys.
    MyCug* StartList() {
        if (!StartCards()) return nullptr;
        Main()->SendMessage(WM_COMMAND, 32783, 0);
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

    CString path;
};

TEST_F(EditInput, TextCommittedAfterACommandKeyIsKeptInACardValue) {
    CQueltView* form = StartCards();
    ASSERT_NE(form, nullptr);
    CWnd* name = form->m_pValues[0];
    CWnd* note = form->m_pValues[1];
    name->SetFocus();
    Idle();
    Key(Qt::Key_End);
    // Ctrl+C runs the copy command; the input method's commit that follows is typing.
    Ctrl('C');
    Commit("日本", "にほん");
    Ctrl('C');
    Commit("語");
    EXPECT_EQ(Text(name), "abc日本語");

    // After the undo command too, into the other value.
    note->SetFocus();
    Idle();
    Key(Qt::Key_End);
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

}  // namespace
