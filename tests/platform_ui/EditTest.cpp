// Edits: CR LF through the program's interface, the modified flag, UTF-16 positions, text that
// code page 932 cannot hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QDropEvent>
#include <QTest>

#include "Codec932.h"
#include "ComboBox.h"
#include "DialogTemplate.h"
#include "Edit.h"
#include "Font.h"
#include "ScriptedHost.h"
#include "Wnd.h"
#include "WndDefaults.h"

namespace {

// Each test gets a visible top window holding a one-line edit with id 6000 and a multi-line edit
// with id 6001 that takes Return as text. The top window is made active so that focus and key
// events reach its children.
class Edits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE,
                                 CRect(0, 0, 300, 200), nullptr, 0));
        QApplication::setActiveWindow(top.GetWidget());
        ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                  CRect(0, 0, 200, 24), &top, 6000));
        ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
                                 CRect(0, 30, 200, 120), &top, 6001));
    }
    void TearDown() override { top.DestroyWindow(); }
    CWnd top;
    CEdit single, multi;
};

// Reads a window's text through the program's interface, where line breaks are CR LF.
CString Text(const CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return s;
}

TEST_F(Edits, LineBreaksTravelAsCrLf) {
    const CString value = CStringFromUtf8("一行目\r\n二行目\r\n");
    multi.SetWindowText(value);
    // The text comes back with its CR LF pairs, and the length counts both characters of each
    // pair.
    EXPECT_EQ(Text(multi), value);
    EXPECT_EQ(multi.GetWindowTextLength(), value.GetLength());
    // The trailing CR LF opens an empty third line.
    EXPECT_EQ(multi.GetLineCount(), 3);
    single.SetWindowText("abc");
    EXPECT_EQ(Text(single), "abc");
}

TEST_F(Edits, TypingSetsTheModifiedFlagAndSetWindowTextClearsIt) {
    // Text set by the program leaves the modified flag clear.
    single.SetWindowText("x");
    EXPECT_FALSE(single.GetModify());
    single.SetFocus();
    // The keys are typed at the caret after "x", so the text becomes "xyz" and the flag is set.
    QTest::keyClicks(single.GetWidget(), "yz");
    EXPECT_TRUE(single.GetModify());
    EXPECT_EQ(Text(single), "xyz");
    // Setting text from the program clears the flag again.
    single.SetWindowText("q");
    EXPECT_FALSE(single.GetModify());

    multi.SetFocus();
    QTest::keyClick(multi.GetWidget(), Qt::Key_A);
    EXPECT_TRUE(multi.GetModify());
    multi.SetModify(FALSE);
    EXPECT_FALSE(multi.GetModify());
}

TEST_F(Edits, PositionsCountUtf16UnitsAndLineBreaksCountTwo) {
    multi.SetWindowText(CStringFromUtf8("あい\r\nう"));
    // あ=0, い=1, the line break 2 and 3, う=4.
    multi.SetSel(4, 5);
    int s = 0, e = 0;
    multi.GetSel(s, e);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 5);
    multi.ReplaceSel("X");
    EXPECT_EQ(Text(multi), CStringFromUtf8("あい\r\nX"));
    EXPECT_EQ(multi.LineIndex(1), 4);
    EXPECT_EQ(multi.LineFromChar(4), 1);

    single.SetWindowText(CStringFromUtf8("日本a"));
    // 日 is 0, 本 is 1 and a is 2, so the selection is a alone.
    single.SetSel(2, 3);
    single.ReplaceSel(CStringFromUtf8("語"));
    EXPECT_EQ(Text(single), CStringFromUtf8("日本語"));
    // A replacement made by the program can be undone.
    EXPECT_TRUE(single.CanUndo());
}

// Every edit of the layer: the windows' own (one line, several lines), and the widgets that
// dialog layouts get for their edits and editable combo boxes.
TEST_F(Edits, TextCodePage932CannotHoldGoesInAsQuestionMarksOnlyWhenAgreedAndEmptyPastesNothing) {
    // Questions get queued answers; any question asked with no answer queued fails the test.
    CScriptedHost host;
    host.OnUnscripted([](const std::string& text) { ADD_FAILURE() << "unexpected question: " << text; });
    DialogTemplate line = LoadDialogTemplate(110, top.GetWidget());
    DialogTemplate lines = LoadDialogTemplate(256, top.GetWidget());
    DialogTemplate combos = LoadDialogTemplate(101, top.GetWidget());
    ASSERT_TRUE(line.form && lines.form && combos.form);
    auto* combo = combos.form->findChild<QComboBox*>();
    ASSERT_TRUE(combo && combo->isEditable());
    const struct {
        const char* what;
        QWidget* widget;
    } edits[] = {
        {"one line", single.GetWidget()},
        {"several lines", multi.GetWidget()},
        {"a layout's line", line.form->findChild<QLineEdit*>()},
        {"a layout's lines", lines.form->findChild<QPlainTextEdit*>()},
        {"a layout's combo box", combo->lineEdit()},
    };
    // Every edit here is a QLineEdit (the combo box's included) or a QPlainTextEdit.
    auto text = [](QWidget* w) {
        if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text().toStdString();
        return qobject_cast<QPlainTextEdit*>(w)->toPlainText().toStdString();
    };
    // Sends text as an input method commits it, without any key event.
    auto commit = [](QWidget* w, const char* utf8) {
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(w, &e);
    };
    // The key event carries the control character the combination produces: 1 for Ctrl+A and 0x16
    // for Ctrl+V.
    auto ctrl = [](QWidget* w, Qt::Key key, char16_t code) {
        QTest::sendKeyEvent(QTest::Click, w, key, QString(QChar(code)), Qt::ControlModifier);
    };
    const std::string typed = "入力した文字にはシフトJISで保存できない文字が";
    const std::string pasted = "貼り付けるテキストにはシフトJISで保存できない文字が";
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        QWidget* w = e.widget;
        ASSERT_NE(w, nullptr);
        w->setFocus();
        // Questions are counted across all the edits, so question(n) reads the n-th question asked
        // for this edit.
        const std::size_t asked = host.Questions().size();
        auto question = [&](std::size_t n) { return CStringToUtf8(host.Questions().at(asked + n).text); };
        // The look-alike mapping uses no answer; a question here would fail the test through
        // OnUnscripted.
        commit(w, "ok〜");  // the look-alike, unasked
        EXPECT_EQ(text(w), "ok～");
        // With Cancel queued, é is refused and the text stays as it was.
        host.Answer(IDCANCEL);
        commit(w, "é");
        EXPECT_EQ(text(w), "ok～");
        EXPECT_EQ(question(0), typed + "1文字含まれています（U+00E9）。「?」に置き換えて入力しますか？");
        // With OK queued, the emoji sent as the text of a key press goes in as a single "?",
        // although it takes two UTF-16 units.
        host.Answer(IDOK);
        QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("😀"));
        QApplication::sendEvent(w, &emoji);
        EXPECT_EQ(text(w), "ok～?");
        EXPECT_EQ(question(1), typed + "1文字含まれています（U+1F600）。「?」に置き換えて入力しますか？");
        // Ctrl+A, Ctrl+V with nothing on the clipboard: the selection stays.
        QGuiApplication::clipboard()->clear();
        // Ctrl+A selects everything, and an empty clipboard pastes nothing and asks nothing.
        ctrl(w, Qt::Key_A, 1);
        ctrl(w, Qt::Key_V, 0x16);
        EXPECT_EQ(text(w), "ok～?");
        // Pasted over the selection, the en dash becomes "-" without asking; only the emoji is
        // asked about, and the question uses the paste wording.
        QGuiApplication::clipboard()->setText(QString::fromUtf8("a–b 1234567😀"));
        host.Answer(IDOK);
        ctrl(w, Qt::Key_V, 0x16);
        EXPECT_EQ(text(w), "a-b 1234567?");
        EXPECT_EQ(question(2), pasted + "1文字含まれています（U+1F600）。「?」に置き換えて貼り付けますか？");
        // All queued answers were used, so exactly the expected questions were asked.
        EXPECT_EQ(host.PendingAnswers(), 0);
    }
    // A read-only edit takes nothing and asks nothing.
    DialogTemplate shown = LoadDialogTemplate(249, top.GetWidget());
    ASSERT_NE(shown.form, nullptr);
    const std::size_t asked = host.Questions().size();
    // Each read-only widget ignores the commit, asks nothing and stays empty.
    for (QWidget* w : {static_cast<QWidget*>(shown.form->findChild<QLineEdit*>()),
                       static_cast<QWidget*>(shown.form->findChild<QPlainTextEdit*>())}) {
        commit(w, "é");
        EXPECT_EQ(text(w), "");
    }
    // The one-line edit, made read-only at run time, ignores commits as well; the question count
    // is unchanged since before the read-only checks.
    single.SetReadOnly(TRUE);
    commit(single.GetWidget(), "é");
    EXPECT_EQ(host.Questions().size(), asked);
    delete shown.form;
    delete line.form;
    delete lines.form;
    delete combos.form;
}

// An edit of the number style takes digits only, however they come: a letter typed, committed
// by the input method (full-width digits too), pasted or dropped is refused whole with a beep,
// and the digits go in. The program's own text is not checked. Edits made at run time, given the
// style afterwards, and a layout's edit (the search form's results per page) before and after
// it is the dialog's window.
TEST_F(Edits, TheNumberStyleLetsInDigitsOnly) {
    // The style is added after the window already exists.
    ASSERT_TRUE(single.ModifyStyle(0, ES_NUMBER));
    CEdit made;
    ASSERT_TRUE(made.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_NUMBER, CRect(0, 130, 200, 154), &top, 6003));
    // Two copies of one layout. Only the second is registered, which gives its edit a window
    // object carrying ES_NUMBER; the first stays a bare widget.
    DialogTemplate page = LoadDialogTemplate(1571, top.GetWidget());
    DialogTemplate registered = LoadDialogTemplate(1571, top.GetWidget());
    ASSERT_TRUE(page.form && registered.form);
    RegisterDialogControls(registered.form);
    // Finds the field by its object name.
    auto perPage = [](const DialogTemplate& t) { return t.form->findChild<QLineEdit*>("c386"); };
    ASSERT_TRUE(perPage(registered) && CWnd::FromWidget(perPage(registered)));
    EXPECT_TRUE(CWnd::FromWidget(perPage(registered))->GetStyle() & ES_NUMBER);
    const struct {
        const char* what;
        QWidget* widget;
    } edits[] = {
        {"given the style", single.GetWidget()},
        {"made with it", made.GetWidget()},
        {"a layout's", perPage(page)},
        {"a dialog's", perPage(registered)},
    };
    auto commit = [](QWidget* w, const char* utf8) {
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(w, &e);
    };
    auto paste = [](QWidget* w, const char* utf8) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8));
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
    };
    auto drop = [](QWidget* w, const char* utf8) {
        QMimeData data;
        data.setText(QString::fromUtf8(utf8));
        const QPointF at(w->rect().center());
        QDropEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the widget: the application hands drops only to the target of a drag.
        static_cast<QObject*>(w)->event(&e);
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        auto* line = qobject_cast<QLineEdit*>(e.widget);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        // Every refused input beeps once; beeps are counted from here.
        const int beeps = platform_testing::BeepCount();
        // 7 goes in and a is refused (beep 1). Then x and the full-width 1 are refused (beeps 2
        // and 3) and "12" goes in, giving "712".
        QTest::keyClicks(line, "7a");
        EXPECT_EQ(line->text().toStdString(), "7");
        commit(line, "x");
        commit(line, "１");
        commit(line, "12");
        EXPECT_EQ(line->text().toStdString(), "712");
        // "3a" and " 3" are refused whole (beeps 4 and 5) rather than cut down to their digits;
        // "45" goes in.
        paste(line, "3a");
        paste(line, " 3");
        paste(line, "45");
        EXPECT_EQ(line->text().toStdString(), "71245");
        // Moves the caret to the end without selecting, so the Backspace below removes only the
        // last digit.
        line->end(false);
        // The drop is refused (beep 6); Backspace is not checked input and does not beep.
        drop(line, "9b");
        EXPECT_EQ(line->text().toStdString(), "71245");
        QTest::keyClick(line, Qt::Key_Backspace);
        EXPECT_EQ(line->text().toStdString(), "7124");
        EXPECT_EQ(platform_testing::BeepCount() - beeps, 6);
        // Text set by the program passes in unchecked.
        line->setText("0 or more");
        EXPECT_EQ(line->text().toStdString(), "0 or more");
    }
    delete page.form;
    delete registered.form;
}

TEST_F(Edits, TogglingMultiLineRebuildsWithIdTextFontAndPlace) {
    CFont font;
    font.CreatePointFont(120, SJ("ＭＳ ゴシック"));
    single.SetFont(&font);
    single.SetWindowText("keep");
    // Kept so the style change can be seen to make a new window.
    const HWND before = single.m_hWnd;
    CRect r1;
    single.GetWindowRect(&r1);
    // Adding ES_MULTILINE rebuilds the window. The id, text, font, place and the CWnd object carry
    // over, and the parent still finds the same object by its id.
    ASSERT_TRUE(single.ModifyStyle(0, ES_MULTILINE));
    EXPECT_NE(single.m_hWnd, before);
    EXPECT_TRUE(single.GetStyle() & ES_MULTILINE);
    EXPECT_EQ(single.GetDlgCtrlID(), 6000);
    EXPECT_EQ(Text(single), "keep");
    EXPECT_EQ(single.GetFont()->m_hObject, font.m_hObject);
    CRect r2;
    single.GetWindowRect(&r2);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(top.GetDlgItem(6000), &single);
}

TEST_F(Edits, ComboBoxEditChildCanBeSubclassed) {
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 130, 200, 300), &top, 6002));
    combo.AddString("one");
    combo.AddString("two");
    EXPECT_EQ(combo.GetCount(), 2);
    // A new combo box has no selection, so GetCurSel gives -1.
    EXPECT_EQ(combo.GetCurSel(), -1);
    CWnd* child = combo.GetEditChild();
    ASSERT_NE(child, nullptr);
    CEdit own;
    // The combo's edit child is taken over by a CEdit, and the combo's own text calls then show
    // through it.
    ASSERT_TRUE(own.SubclassWindow(child->m_hWnd));
    combo.SetWindowText("typed");
    EXPECT_EQ(Text(own), "typed");
    // Selecting item 1 shows its string in the edit.
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(Text(combo), "two");
    // Detaches the edit child before own goes out of scope at the end of the test.
    own.UnsubclassWindow();
}

}  // namespace
