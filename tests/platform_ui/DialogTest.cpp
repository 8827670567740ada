// Dialogs: layouts by template id, modal runs through the observer, data exchange, dialog keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "ComboBox.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "Edit.h"
#include "FileDialog.h"
#include "WinApp.h"
#include "ScriptedHost.h"
#include "../support/TextSupport.h"

namespace {

// Loads every .ui file under the :/dialogs resource prefix and expects a form from each; a failure
// prints the file name with the loader's error text, and the test owns and deletes each form.
TEST(DialogLayouts, EveryLayoutLoadsWithItsIds) {
    const QStringList files =
        QDir(QStringLiteral(":/dialogs")).entryList(QStringList{QStringLiteral("*.ui")});
    // An empty listing would let the loop pass with nothing checked, so at least one layout must
    // be found.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files) {
        const DialogTemplate t = LoadDialogTemplateFile(QStringLiteral(":/dialogs/") + f, nullptr);
        EXPECT_NE(t.form, nullptr) << f.toStdString() << ": " << t.error.toStdString();
        delete t.form;
    }
}

// A label that shows a mnemonic hands it to the control after it in tab order, as a template's
// static text does: its letter is underlined, not shown as "(&L)", and Alt with it moves there.
TEST(DialogLayouts, EveryMnemonicLabelNamesTheNextControlAsItsBuddy) {
    const QStringList files =
        QDir(QStringLiteral(":/dialogs")).entryList(QStringList{QStringLiteral("*.ui")});
    int labels = 0;
    for (const QString& f : files) {
        const DialogTemplate t = LoadDialogTemplateFile(QStringLiteral(":/dialogs/") + f, nullptr);
        ASSERT_NE(t.form, nullptr) << f.toStdString();
        for (QLabel* label : t.form->findChildren<QLabel*>()) {
            // Only labels whose text carries a mnemonic are checked; QKeySequence::mnemonic gives
            // an empty sequence when the text has no marked letter.
            if (QKeySequence::mnemonic(label->text()).isEmpty()) continue;
            ++labels;
            const std::string where = f.toStdString() + " " + label->text().toStdString();
            QWidget* buddy = label->buddy();
            ASSERT_NE(buddy, nullptr) << where;
            // The buddy must accept Tab focus, otherwise Alt with the letter would send focus to a
            // control the keyboard cannot reach.
            EXPECT_TRUE(buddy->focusPolicy() & Qt::TabFocus) << where;
        }
        delete t.form;
    }
    // The count guards against the filter passing because nothing matched, for example if the
    // loaded labels had lost their marks.
    EXPECT_GT(labels, 100);
    // A label without a buddy of its own takes the next Tab stop after it.
    const struct {
        unsigned id;
        const char* label;
        const char* buddy;
    } cases[] = {{1640, "w36", "w37"}, {1640, "w40", "w41"}, {1707, "l19", "e20"}};
    for (const auto& c : cases) {
        const DialogTemplate t = LoadDialogTemplate(c.id, nullptr);
        ASSERT_NE(t.form, nullptr);
        auto* label = t.form->findChild<QLabel*>(QString::fromLatin1(c.label));
        ASSERT_NE(label, nullptr) << c.id << " " << c.label;
        ASSERT_NE(label->buddy(), nullptr) << c.id << " " << c.label;
        EXPECT_EQ(label->buddy()->objectName().toStdString(), c.buddy) << c.id << " " << c.label;
        delete t.form;
    }
}

// A list has no mnemonics: an entry a layout writes as a caption shows without its marks.
TEST(DialogLayouts, ListEntriesShowNoMnemonicMarks) {
    // Collects the item texts of the named combo box, or an empty vector when the form has none of
    // that name, so a missing control fails the comparison instead of crashing.
    const auto entries = [](const DialogTemplate& t, const char* name) {
        std::vector<std::string> out;
        if (auto* box = t.form->findChild<QComboBox*>(QString::fromLatin1(name)))
            for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
        return out;
    };
    // Besides the stripped entries, "A&B" and "(&)" are expected to keep their ampersands.
    const DialogTemplate marks = LoadDialogTemplateFile(
        QString::fromUtf8(QUELT_FIXTURES "/dialogs/list_marks.ui"), nullptr);
    ASSERT_NE(marks.form, nullptr) << marks.error.toStdString();
    EXPECT_EQ(entries(marks, "choices"),
              (std::vector<std::string>{"指定なし", "1（最大）", "A&B", "(&)", "左寄せ"}));
    delete marks.form;
    // The same rule on a shipped layout: template 1643 and its combo box w140.
    const DialogTemplate rule = LoadDialogTemplate(1643, nullptr);
    ASSERT_NE(rule.form, nullptr);
    EXPECT_EQ(entries(rule, "w140"),
              (std::vector<std::string>{"指定なし", "左寄せ", "中央", "右寄せ"}));
    delete rule.form;
}

TEST(DialogLayouts, BadIdsAreRefusedWithAClearError) {
    // Each fixture is malformed in one way; loading must give a null form and an error that
    // contains the given phrase.
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"missing_id.ui", "has no ctrlId"},
        {"duplicate_id.ui", "ctrlId 105 is used twice"},
        {"text_id.ui", "is no number"},
    };
    for (const auto& c : cases) {
        const DialogTemplate t = LoadDialogTemplateFile(
            QString::fromUtf8(QUELT_FIXTURES "/dialogs/") + QString::fromUtf8(c.file), nullptr);
        EXPECT_EQ(t.form, nullptr) << c.file;
        EXPECT_TRUE(t.error.contains(QString::fromUtf8(c.says))) << t.error.toStdString();
    }
    // An id with no layout reports a non-empty error rather than an empty template with no
    // explanation.
    EXPECT_FALSE(LoadDialogTemplate(999999, nullptr).error.isEmpty());
}

// The one-line input layout with a number behind it.
class NumberDlg : public CDialog {
public:
    // Built on template 102, in which control 104 is the edit bound to value.
    explicit NumberDlg(CWnd* parent) : CDialog(102, parent) {}
    // Starts at 7 so a test can check the text shown on opening and see that a cancelled run left
    // it alone.
    int value = 7;
    // DDX_Text moves text between control 104 and value in whichever direction the exchange runs;
    // DDV_MinMaxInt then refuses anything outside 0..100, and a refusal keeps the dialog open.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 104, value);
        DDV_MinMaxInt(pDX, value, 0, 100);
    }
};

// Each test gets a visible 300x200 top-level owner; TearDown clears the observer first so a hook
// from one test never runs in the next, then destroys the owner.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE,
                                   CRect(0, 0, 300, 200), nullptr, 0));
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        owner.DestroyWindow();
    }
    CWnd owner;
};

TEST_F(Dialogs, AnInvalidNumberKeepsTheDialogOpen) {
    CScriptedHost host;
    // Answers are used in order by the message boxes the dialog raises, one for each invalid entry
    // below.
    host.Answer(IDOK);  // the complaint about "abc"
    host.Answer(IDOK);  // the complaint about 500
    NumberDlg dlg(&owner);
    std::vector<UINT> seen;
    // The observer runs during DoModal with the template id and the dialog, so the whole user
    // session is scripted inside it.
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        seen.push_back(id);
        EXPECT_FALSE(owner.IsWindowEnabled());  // the owner waits
        CString initial;
        d.GetDlgItemText(104, initial);
        EXPECT_EQ(initial, "7");
        d.SetDlgItemText(104, "abc");
        // "abc" is no number, so this OK fails the exchange and the dialog stays.
        d.ClickButton(IDOK);
        d.SetDlgItemText(104, "500");
        // 500 parses but lies outside 0..100, so this OK fails too.
        d.ClickButton(IDOK);
        d.SetDlgItemText(104, " 42 ");
        // Surrounding spaces are accepted: 42 is stored and this OK ends the run.
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Three OK clicks still give one observer call, for template 102.
    EXPECT_EQ(seen, std::vector<UINT>{102});
    EXPECT_EQ(dlg.value, 42);
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_TRUE(owner.IsWindowEnabled());
    // A finished modal run leaves no window: m_hWnd is back to null.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(Dialogs, AnInvalidDecimalAsksForDigits) {
    // A double field uses the floating-point DDX_Text; "1.2.3" raises one message and leaves the
    // dialog open, and the Cancel after it ends the run.
    struct DecimalDlg : CDialog {
        explicit DecimalDlg(CWnd* parent) : CDialog(102, parent) {}
        double value = 1.5;
        void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 104, value); }
    } dlg(&owner);
    CScriptedHost host;
    host.Answer(IDOK);
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        d.SetDlgItemText(104, "1.2.3");
        d.ClickButton(IDOK);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "数字を入力してください。");
}

TEST_F(Dialogs, TheOwnerIsDisabledWhileTheDialogRunsAndEnabledOnEveryWayOut) {
    // With owner as the main window, a dialog given a null parent still has an owner to disable.
    CWinApp app("test");
    app.m_pMainWnd = &owner;
    CEdit inOwner;
    // A child edit inside the owner checks that the disabling reaches the owner's child widgets
    // too.
    ASSERT_TRUE(inOwner.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &owner, 1));
    const struct {
        const char* what;
        CWnd* parent;  // null: the main window owns the dialog
        bool ownerDisabledBefore;
        bool throws;   // the run ends by an exception instead of a button
    } cases[] = {
        {"its parent", &owner, false, false},
        {"no parent: the main window", nullptr, false, false},
        {"an owner disabled before stays so", &owner, true, false},
        {"an exception ends the run", &owner, false, true},
        {"a common dialog's owner", &owner, false, false},
    };
    for (const auto& c : cases) {
        // Each case sets its own starting state; the third disables the owner first and expects it
        // still disabled afterwards.
        owner.EnableWindow(!c.ownerDisabledBefore);
        bool seen = false;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            seen = true;
            EXPECT_FALSE(owner.GetWidget()->isEnabled()) << c.what;
            EXPECT_FALSE(inOwner.GetWidget()->isEnabled()) << c.what;
            EXPECT_FALSE(owner.IsWindowEnabled()) << c.what;
            EXPECT_TRUE(d.GetWidget()->isEnabled()) << c.what << ": the dialog itself is usable";
            // Throwing from the observer ends the run by exception; the owner must be re-enabled
            // on that path as well.
            if (c.throws) throw std::runtime_error("ended");
            d.ClickButton(IDCANCEL);
        });
        // The common-dialog case is picked by its text and runs a CFileDialog, which the observer
        // cancels like the others.
        if (std::string(c.what) == "a common dialog's owner") {
            CFileDialog dlg(TRUE, nullptr, nullptr, 0, nullptr, c.parent);
            EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.what;
        } else {
            NumberDlg dlg(c.parent);
            if (c.throws) {
                EXPECT_THROW(dlg.DoModal(), std::runtime_error);
            } else {
                EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.what;
            }
        }
        EXPECT_TRUE(seen) << c.what;
        // After every way out, owner and child are back to the state they had before the run.
        EXPECT_EQ(owner.GetWidget()->isEnabled(), !c.ownerDisabledBefore) << c.what;
        EXPECT_EQ(inOwner.GetWidget()->isEnabled(), !c.ownerDisabledBefore) << c.what;
    }
    // Restores the shared owner, removes the child and unhooks the main window before app leaves
    // scope.
    owner.EnableWindow(TRUE);
    inOwner.DestroyWindow();
    app.m_pMainWnd = nullptr;
}

TEST_F(Dialogs, EscapeCancelsAndEnterPressesTheDefaultButton) {
    const struct {
        Qt::Key key;
        INT_PTR result;
    } cases[] = {{Qt::Key_Escape, IDCANCEL}, {Qt::Key_Return, IDOK}};
    for (const auto& c : cases) {
        NumberDlg dlg(&owner);
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            CWnd* edit = d.GetDlgItem(104);
            // The key only reaches the dialog's handling when the dialog is the active window and
            // the edit has focus.
            QApplication::setActiveWindow(d.GetWidget());
            edit->SetFocus();
            d.SetDlgItemText(104, "9");
            // Escape cancels with no exchange, leaving value at 7; Return presses the default OK,
            // which stores "9".
            QTest::keyClick(edit->GetWidget(), c.key);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.value, c.result == IDOK ? 9 : 7);
    }
}

// A window of the toolkit's own over the dialog (a message box asked from OnOK) takes its Enter
// itself: the dialog's default button is not pressed again behind it.
TEST_F(Dialogs, EnterInAWindowOverTheDialogStaysThere) {
    // OnOK only counts, so any Enter that reached the dialog's default button would show as oks
    // above zero.
    struct CountingDlg : NumberDlg {
        using NumberDlg::NumberDlg;
        int oks = 0;
        void OnOK() override { ++oks; }
    } dlg(&owner);
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        // A plain QDialog on the dialog's widget, made active with focus in its line edit, plays
        // the message box over the dialog.
        QDialog box(d.GetWidget());
        QLineEdit line(&box);
        box.show();
        QApplication::setActiveWindow(&box);
        line.setFocus();
        QTest::keyClick(&line, Qt::Key_Return);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.oks, 0);
}

TEST_F(Dialogs, ModelessDialogStaysUntilDestroyed) {
    NumberDlg dlg(&owner);
    int observed = 0;
    // Create also calls the observer, once.
    platform_testing::SetDialogObserver([&](UINT, CDialog&) { ++observed; });
    ASSERT_TRUE(dlg.Create(102, &owner));
    EXPECT_EQ(observed, 1);
    EXPECT_TRUE(dlg.IsWindowVisible());
    // A modeless dialog leaves its owner enabled.
    EXPECT_TRUE(owner.IsWindowEnabled());
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, "QUELT for Windows");
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(Dialogs, ButtonsAndCheckBoxesReadTheCaptionsOfTheirLayout) {
    const struct {
        UINT dialog;
        int control;
        const char* caption;
    } cases[] = {
        {102, IDOK, "OK"},
        {102, IDCANCEL, "ｷｬﾝｾﾙ"},
        {150, 179, "一行目を項目カードとする(&F)"},  // a check box keeps its mnemonic
        {150, 168, "背景色(&B)..."},
    };
    for (const auto& c : cases) {
        CDialog dlg(c.dialog, &owner);
        ASSERT_TRUE(dlg.Create(c.dialog, &owner)) << c.dialog;
        CString text;
        dlg.GetDlgItemText(c.control, text);
        EXPECT_EQ(U(text), c.caption) << c.dialog << "/" << c.control;
        CWnd* control = dlg.GetDlgItem(c.control);
        ASSERT_NE(control, nullptr);
        // The control's reported text length must agree with the caption's length as a CString.
        EXPECT_EQ(control->GetWindowTextLength(), S(c.caption).GetLength()) << c.caption;
        // A text the program sets replaces the layout's.
        control->SetWindowText("x");
        control->GetWindowText(text);
        // The program's text replaces the layout caption.
        EXPECT_EQ(text, "x");
        dlg.DestroyWindow();
    }
}

TEST_F(Dialogs, AControlDestroyedThroughItsTemporaryObjectGoesCleanly) {
    NumberDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(102, &owner));
    // The prompt has no object of the program's own: GetDlgItem gives a temporary one.
    CWnd* prompt = dlg.GetDlgItem(105);
    ASSERT_NE(prompt, nullptr);
    // Destroying through the temporary removes control 105 from the dialog: a later lookup gives
    // null while control 104 remains.
    EXPECT_TRUE(prompt->DestroyWindow());
    EXPECT_EQ(dlg.GetDlgItem(105), nullptr);
    EXPECT_NE(dlg.GetDlgItem(104), nullptr);
    dlg.DestroyWindow();
}

TEST_F(Dialogs, AnUnansweredDialogNeverWaits) {
    NumberDlg dlg(&owner);
    // With no observer set, DoModal returns IDCANCEL at once instead of waiting for input.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace

namespace {

TEST_F(Dialogs, ALayoutsButtonsGiveTheirCaptions) {
    NumberDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(102, &owner));
    CString caption;
    dlg.GetDlgItemText(IDOK, caption);
    EXPECT_EQ(caption, "OK");
    dlg.DestroyWindow();
}

// A whole list goes into a combo box at once; rows added one by one, the edit text and the
// drop-down notice work as before.
TEST_F(Dialogs, AComboBoxTakesAWholeListAtOnce) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 200, 24), &owner, 138));
    combo.AddString("old");
    combo.SetWindowText("typed");
    // SetStrings replaces the old row, keeps the typed edit text and accepts an empty string as a
    // row: rows are b, "", a.
    combo.SetStrings({"b", "", "a"});
    ASSERT_EQ(combo.GetCount(), 3);
    CString s;
    combo.GetLBText(2, s);
    EXPECT_EQ(s, "a");
    combo.GetWindowText(s);
    EXPECT_EQ(s, "typed");
    // AddString appends and returns the new index: 3 after three rows.
    EXPECT_EQ(combo.AddString("c"), 3);
    combo.GetLBText(3, s);
    EXPECT_EQ(s, "c");
    // Inserting xyz at 1 gives b, xyz, "", a, c; DeleteString returns the rows left, so removing b
    // gives 4 with xyz first and c at 3.
    EXPECT_EQ(combo.InsertString(1, "xyz"), 1);
    EXPECT_EQ(combo.DeleteString(0), 4);
    combo.GetLBText(0, s);
    EXPECT_EQ(s, "xyz");
    combo.GetLBText(1, s);
    EXPECT_EQ(s, "");
    combo.GetLBText(3, s);
    EXPECT_EQ(s, "c");
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    // SetStrings fills a box that ResetContent has emptied.
    combo.SetStrings({"x"});
    EXPECT_EQ(combo.GetCount(), 1);
}

// A modeless dialog that destroys itself when Enter presses OK goes once the key has arrived.
class ClosingDlg : public NumberDlg {
public:
    using NumberDlg::NumberDlg;
    // Destroys the dialog from within the handling of the key that pressed OK.
    void OnOK() override { DestroyWindow(); }
};

TEST_F(Dialogs, AModelessDialogClosedByItsOwnKeyGoesCleanly) {
    ClosingDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(102, &owner));
    QApplication::setActiveWindow(dlg.GetWidget());
    // QPointer follows the edit's widget so its deletion can be checked without touching a
    // dangling pointer.
    QPointer<QWidget> edit = dlg.GetDlgItem(104)->GetWidget();
    QTest::keyPress(edit.data(), Qt::Key_Return);
    // m_hWnd is cleared at once, while the key press is still being handled.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    QApplication::processEvents();
    // The widgets go by deferred delete, so flushing those events must free the edit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(edit.isNull());
}

}  // namespace
