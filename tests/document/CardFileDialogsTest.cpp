// The password dialogs and the card-file dialogs, answered through the dialog observer; each
// dialog is saved as a screenshot (screenshots/ in the test's folder) for review by eye.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <deque>
#include <functional>

#include "../platform_core/ProfileFixture.h"
#include "Codec932.h"
#include "DialogTestSupport.h"
#include "CustomFileSaveDlg.h"
#include "Edit.h"
#include "FakeViews.h"
#include "FileCustom.h"
#include "FileCustomDlg.h"
#include "FileCustomListDlg.h"
#include "ListBox.h"
#include "PassCheckDlg.h"
#include "PasswordDigest.h"
#include "PasswordDlg.h"
#include "QueltDocHost.h"
#include "QueltHostServices.h"
#include "ReadOnlyDlg.h"
#include "ReadingDlg.h"
#include "RecentDlg.h"
#include "RecentFileList.h"
#include "StandardIds.h"

namespace {

// A host that only records the help topics it is asked to show, so that the read-only notice test
// can check which topic its help button asked for.
class Recorder : public IQueltDocHost {
public:
    std::vector<UINT> topics;
    void ShowHelpTopic(HelpTopic topic) override { topics.push_back(static_cast<UINT>(topic)); }
};

// Each dialog that opens takes the oldest queued step, which gets the dialog's template id and the
// dialog itself; steps are queued with Then before the call that opens the dialog, and a dialog
// with no step waiting fails the test at once.
class CardFileDialogs : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The host in place before the test is kept so that TearDown can put it back.
        previous = SetQueltDocHost(&recorder);
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            // The step is moved out and popped before it runs: a step that queues further steps or
            // opens a nested dialog must find the queue already past itself, or the nested dialog
            // would be handed the running step again.
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
    }
    void TearDown() override {
        // The observer is removed first so that nothing run while restoring the host can take a
        // step.
        platform_testing::SetDialogObserver(nullptr);
        SetQueltDocHost(previous);
        // A step still queued means a dialog the test expected never opened.
        EXPECT_TRUE(steps.empty());
        ProfileFixture::TearDown();
    }
    // The next dialog to open gets this step.
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    // A password check that enters the text (null cancels) after the expected prompt.
    void Password(const char* prompt, const char* text) {
        // Expects the password check template and the given prompt in its prompt text before
        // typing into the masked field; the mismatch and wrong-password messages that follow go to
        // the scripted host, not to a step.
        Then([prompt, text](UINT id, CDialog& d) {
            EXPECT_EQ(id, 247u);
            CString shown;
            d.GetDlgItemText(315, shown);
            EXPECT_EQ(CStringToUtf8(shown), prompt);
            if (!text) {
                d.ClickButton(IDCANCEL);
                return;
            }
            d.SetDlgItemText(377, text);
            d.ClickButton(IDOK);
        });
    }
    // The questions and messages the scripted host was shown during the test, in the order shown,
    // as UTF-8.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& q : host.Questions()) out.push_back(CStringToUtf8(q.text));
        return out;
    }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
    Recorder recorder;
    IQueltDocHost* previous = nullptr;
};

// ---- Passwords -----------------------------------------------------------------------------------

TEST_F(CardFileDialogs, ThePasswordCheckMasksAndKeepsItsText) {
    CPassCheckDlg dlg;
    dlg.m_strPrompt = SJ("読み込みパスワード");
    Then([](UINT, CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(377)->GetStyle() & ES_PASSWORD);
        d.SetDlgItemText(377, "secret");
        Screenshot(d, "dialog-247");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The same dialog object opened a second time still shows the text typed in the first run.
    Then([](UINT, CDialog& d) {
        CString kept;
        d.GetDlgItemText(377, kept);
        EXPECT_EQ(kept, "secret");
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// With no passwords set, the change button is hidden and the read field editable; OK asks for the
// new read password again in a password check, and a mismatch shows a message and leaves the
// dialog open.
TEST_F(CardFileDialogs, ANewPasswordIsConfirmedAndAWrongConfirmationKeepsTheDialogOpen) {
    CPasswordDlg dlg;
    Then([this](UINT id, CDialog& d) {
        EXPECT_EQ(id, 246u);
        EXPECT_FALSE(d.GetDlgItem(239)->IsWindowVisible());  // no password: nothing to change
        EXPECT_FALSE(d.GetDlgItem(375)->GetStyle() & ES_READONLY);
        Screenshot(d, "dialog-246");
        d.SetDlgItemText(375, "abc");
        // Queued before the OK click so the confirmation dialog that OK opens finds it; the host
        // answer dismisses the mismatch message that follows.
        Password("確認のため、再度、新しい読込みパスワードを入力してください", "abd");
        host.Answer(IDOK);
        d.ClickButton(IDOK);
        CString typed;
        d.GetDlgItemText(375, typed);
        EXPECT_EQ(typed, "abc");  // still in place
        Password("確認のため、再度、新しい読込みパスワードを入力してください", "abc");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Texts(), std::vector<std::string>{"パスワードが違います。"});
    CString read = "unchanged", write = "kept";
    // TakeBack overwrites both arguments: the read password comes back as the digest of the
    // confirmed text and the untouched write field as an empty string.
    dlg.TakeBack(read, write);
    EXPECT_EQ(read, PasswordDigest("abc"));
    EXPECT_EQ(write, "");  // the write text is empty, not the mask: taken back as empty
}

TEST_F(CardFileDialogs, ChangingAndRemovingPasswords) {
    CPasswordDlg dlg;
    // With both digests set, the read field shows the eleven-asterisk mask and cannot be typed
    // into.
    dlg.m_strReadDigest = PasswordDigest("old");
    dlg.m_strWriteDigest = PasswordDigest("w");
    Then([this](UINT, CDialog& d) {
        CString shown;
        d.GetDlgItemText(375, shown);
        EXPECT_EQ(shown, "***********");
        EXPECT_TRUE(d.GetDlgItem(375)->GetStyle() & ES_READONLY);
        // A wrong old password changes nothing.
        Password("旧パスワードを入力してください", "bad");
        host.Answer(IDOK);
        d.ClickButton(239);
        // Removed: the field empties and becomes editable; no confirmation for it.
        Password("旧パスワードを入力してください", "old");
        Password("新パスワードを入力してください", "");
        d.ClickButton(239);
        EXPECT_FALSE(d.GetDlgItem(375)->GetStyle() & ES_READONLY);
        // Changed: the new write password is confirmed on OK.
        Password("旧パスワードを入力してください", "w");
        Password("新パスワードを入力してください", "w2");
        d.ClickButton(240);
        Password("確認のため、再度、新しい書込パスワードを入力してください", "w2");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Texts(), std::vector<std::string>{"旧パスワードが違います。"});
    CString read = "r", write = "w";
    dlg.TakeBack(read, write);
    // The removed read password comes back empty and the changed write password as the digest of
    // its new text.
    EXPECT_EQ(read, "");
    EXPECT_EQ(write, PasswordDigest("w2"));
}

TEST_F(CardFileDialogs, ElevenAsterisksCountAsUnchanged) {
    CPasswordDlg dlg;
    Then([](UINT, CDialog& d) {
        // Eleven asterisks in the write field read as the unchanged mask, so OK asks for no
        // confirmation and TakeBack leaves the write argument as it was.
        d.SetDlgItemText(376, "***********");
        d.ClickButton(IDOK);  // no confirmation
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    CString read = "r", write = "w";
    dlg.TakeBack(read, write);
    EXPECT_EQ(write, "w");
    EXPECT_EQ(read, "");
}

// ---- The save dialog -----------------------------------------------------------------------------

TEST_F(CardFileDialogs, TheFileTypeGivesTheNameItsExtension) {
    // The file type replaces only the text after the last dot, so "a.b.csv" with type 5 becomes
    // "a.b.txt"; types 8 and 9 drop the extension, and types 1 and 2 take the default extension
    // passed in.
    const struct {
        const char* name;
        int type;
        const char* expected;
    } cases[] = {
        {"list.csv", 4, "list.tsv"},  {"list.csv", 8, "list"},       {"list.csv", 1, "list.qcsv"},
        {"list", 7, "list.xml"},      {"a.b.csv", 5, "a.b.txt"},     {"list.csv", 9, "list"},
        {"list.tsv", 2, "list.qcsv"}, {"list.tsv", 3, "list.csv"},   {"list.csv", 6, "list.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCustomFileSaveDlg::NameForType(c.name, c.type, "qcsv"), c.expected)
            << c.name << " " << c.type;
    // Pairs of save filter index and the open mode it stands for: filter 6 is mode 1, filters 9
    // and 11 are modes 1001 and 1003, and the other filters listed are mode 0.
    const int modes[][2] = {{1, 0}, {2, 0}, {5, 0}, {6, 1}, {7, 0}, {8, 0}, {9, 1001}, {11, 1003}};
    for (const auto& m : modes) EXPECT_EQ(CQueltDoc::OpenModeFromSaveFilter(m[0]), m[1]) << m[0];
}

TEST_F(CardFileDialogs, SaveAsWithTheTabTextTypeIsRememberedAndTheCsvTypeForgetsIt) {
    Put(dir + "/cards.csv", Slurp(std::string(QUELT_FIXTURES) + "/doclife/cards.csv"));
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CString((dir + "/cards.csv").c_str())));
    const CString saved = CString((dir + "/list.txt").c_str());
    // The same name is saved twice, as type 6 and then as type 2; the second save finds the file
    // there and asks to overwrite, hence the queued Yes.
    for (int type : {6, 2}) {
        Then([type](UINT, CDialog& d) {
            auto& f = static_cast<CCustomFileSaveDlg&>(d);
            // The settings-file box starts unchecked and, once checked in the first save, opens
            // checked in the second.
            EXPECT_EQ(d.IsDlgButtonChecked(1120), type == 6 ? 0 : 1);
            if (type == 6) Screenshot(d, "dialog-save-151");
            f.SelectFilterIndex(type);
            f.SetFileNameText("list.txt");
            if (type == 6) d.ClickButton(1120);  // save the settings file too
            d.ClickButton(IDOK);
        });
        if (type == 2) host.Answer(IDYES);  // overwrite
        doc.OnFileSaveAs();
        EXPECT_EQ(doc.GetPathName(), saved);
        // The TAB text type is remembered for the path as mode 1, and saving as CSV sets it back
        // to 0.
        EXPECT_EQ(CQueltDoc::LookupFileMode(saved), type == 6 ? 1 : 0);
        EXPECT_EQ(doc.GetData().m_property.m_property, 1);
    }
    // After the last save the file starts with the quoted item names separated by commas, so the
    // CSV save wrote the file.
    EXPECT_EQ(Slurp(dir + "/list.txt").find("\"name\",\"city\","), 0u);
}

// Save As shows the type of the name it proposes, whatever its case, so that the folder's files of
// that type are listed: a .csv file is offered as CSV, not as the default extension's type. A
// TAB text file keeps its own type (and is saved as TAB text) when the user changes nothing.
TEST_F(CardFileDialogs, SaveAsShowsTheTypeOfTheProposedName) {
    const struct {
        const char* name;
        int mode;  // the open mode the file was opened in
        int type;  // shown
        const char* shown;
    } cases[] = {
        {"cards.csv", 0, 3, "CSVﾌｧｲﾙ(*.csv)"},
        {"CARDS.CSV", 0, 3, "CSVﾌｧｲﾙ(*.csv)"},
        {"cards.qcsv", 0, 1, "qcsvﾌｧｲﾙ(*.qcsv)"},
        {"cards.tsv", 0, 4, "TAB区切りﾌｧｲﾙ(*.tsv)"},
        {"cards.txt", 0, 5, "ｶﾝﾏ区切りTextﾌｧｲﾙ(*.txt)"},
        {"cards.txt", 1, 6, "TAB区切りTextﾌｧｲﾙ(*.txt)"},
        {"cards.dat", 0, 1, "qcsvﾌｧｲﾙ(*.qcsv)"},
    };
    const std::string cards = Slurp(std::string(QUELT_FIXTURES) + "/doclife/cards.csv");
    for (const auto& c : cases) {
        const CString path = CString((dir + "/" + c.name).c_str());
        Put(dir + "/" + c.name, cards);
        // The mode is remembered before the document opens, so the document is opened in it, as if
        // opened before.
        CQueltDoc::RememberFileMode(path, c.mode);
        TestDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << c.name;
        int type = 0;
        std::string shown;
        // Captured by reference: the step runs inside OnFileSaveAs below, while these locals are
        // alive.
        Then([&](UINT, CDialog& d) {
            auto& f = static_cast<CCustomFileSaveDlg&>(d);
            type = static_cast<int>(f.m_ofn.nFilterIndex);
            // The type the user sees.
            const auto* types = d.GetWidget()->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // A missing type box gives a text no case expects, so its absence fails rather than
            // crashes.
            shown = types ? types->currentText().trimmed().toStdString() : "(no types)";
            d.ClickButton(IDOK);
        });
        // The proposed name is the existing file, so accepting it brings the overwrite question.
        host.Answer(IDYES);  // overwrite
        doc.OnFileSaveAs();
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        // Accepting the proposal unchanged keeps the remembered mode, e.g. cards.txt opened in
        // mode 1 stays 1.
        EXPECT_EQ(CQueltDoc::LookupFileMode(path), c.mode) << c.name;
    }
}

// ---- User-defined formats ------------------------------------------------------------------------

TEST_F(CardFileDialogs, TheFormatEditorNeedsANameAndASeparator) {
    // OK with no name shows a message and stays open, OK with a name but no separator shows a
    // second message, and OK with both closes; an extension left empty comes back as "*", so the
    // filter text ends in "(*.*)".
    CFileCustomDlg dlg;
    Then([this](UINT id, CDialog& d) {
        EXPECT_EQ(id, 226u);
        Screenshot(d, "dialog-226");
        host.Answer(IDOK);
        d.ClickButton(IDOK);
        d.SetDlgItemText(1000, SJ("固定"));
        host.Answer(IDOK);
        d.ClickButton(IDOK);
        d.SetDlgItemText(1001, "|");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"形式名を入力してください", "区切り文字を入力してください"}));
    EXPECT_EQ(dlg.m_strExt, "*");
    CFileCustom format(dlg.m_strName, dlg.m_strExt, dlg.m_strSeparator, dlg.m_strEnter);
    EXPECT_EQ(CStringToUtf8(format.GetFilterText()), "固定(*.*)");
}

TEST_F(CardFileDialogs, ReorderingAndDeletingFormatsRenumbersTheRememberedOpenModes) {
    // Three formats in slots 1 to 3 with their count; modes 1001 to 1003 name the files opened in
    // those formats, while mode 1 belongs to no format and must not move.
    CFileCustom("A", "a", ";", "").Save(1);
    CFileCustom("B", "b", ";", "").Save(2);
    CFileCustom("C", "c", ";", "").Save(3);
    Store().WriteProfileInt("FileCustom", "Count", 3);
    CQueltDoc::RememberFileMode("/d/t.txt", 1);
    CQueltDoc::RememberFileMode("/d/a.txt", 1001);
    CQueltDoc::RememberFileMode("/d/b.txt", 1002);
    CQueltDoc::RememberFileMode("/d/c.txt", 1003);

    // Cancel writes nothing.
    Then([](UINT, CDialog& d) {
        // Moving C up and then cancelling must leave the remembered modes as they were.
        static_cast<CListBox*>(d.GetDlgItem(1004))->SetCurSel(2);
        d.ClickButton(1008);
        d.ClickButton(IDCANCEL);
    });
    CFileCustomListDlg cancelled;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/d/c.txt"), 1003);

    Then([this](UINT id, CDialog& d) {
        EXPECT_EQ(id, 227u);
        EXPECT_EQ(Lines(d, 1004), (std::vector<std::string>{"A(*.a)", "B(*.b)", "C(*.c)"}));
        auto* list = static_cast<CListBox*>(d.GetDlgItem(1004));
        EXPECT_EQ(list->GetCurSel(), 0);
        // Up on the first line does nothing; after C moves up its line stays selected.
        d.ClickButton(1008);  // already at the top
        list->SetCurSel(2);
        d.ClickButton(1008);  // C up: A C B
        EXPECT_EQ(list->GetCurSel(), 1);
        list->SetCurSel(0);
        // The OK answers the delete question; the selection then stays at position 0.
        host.Answer(IDOK);
        d.ClickButton(1007);  // delete A: C B
        EXPECT_EQ(list->GetCurSel(), 0);
        Screenshot(d, "dialog-227");
        d.ClickButton(IDOK);
    });
    CFileCustomListDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Texts(), std::vector<std::string>{"A(*.a)　を削除しますか？"});
    EXPECT_EQ(CFileCustom::GetCount(), 2);
    CFileCustom first, second;
    first.Load(1);
    second.Load(2);
    EXPECT_EQ(first.m_name, "C");
    EXPECT_EQ(second.m_name, "B");
    // Each remembered mode follows its format to its new slot, the file of the deleted format
    // falls back to 0, and mode 1 is untouched.
    EXPECT_EQ(CQueltDoc::LookupFileMode("/d/c.txt"), 1001);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/d/b.txt"), 1002);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/d/a.txt"), 0);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/d/t.txt"), 1);
}

TEST_F(CardFileDialogs, AddingAndEditingFormats) {
    // A negative count is read as no formats, so the list opens empty.
    Store().WriteProfileInt("FileCustom", "Count", -3);  // read as none
    Then([this](UINT, CDialog& d) {
        EXPECT_TRUE(Lines(d, 1004).empty());
        // Edit with nothing in the list opens no dialog; if it did, the empty step queue would
        // fail the test.
        d.ClickButton(1006);  // nothing to edit
        // Queued before Add is clicked, so the editor it opens finds this step.
        Then([](UINT, CDialog& e) {
            e.SetDlgItemText(1000, "P");
            e.SetDlgItemText(1001, "|");
            e.SetDlgItemText(1003, "psv");
            e.ClickButton(IDOK);
        });
        d.ClickButton(1005);
        // Edit opens the editor filled from the selected format; the rename shows in the list as
        // "Pipe(*.psv)".
        Then([](UINT, CDialog& e) {
            CString name;
            e.GetDlgItemText(1000, name);
            EXPECT_EQ(name, "P");
            e.SetDlgItemText(1000, "Pipe");
            e.ClickButton(IDOK);
        });
        d.ClickButton(1006);
        EXPECT_EQ(Lines(d, 1004), std::vector<std::string>{"Pipe(*.psv)"});
        d.ClickButton(IDOK);
    });
    CFileCustomListDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(CFileCustom::GetCount(), 1);
}

// ---- Reading progress, read-only notice, recent files ----------------------------------------

TEST_F(CardFileDialogs, CancellingTheReadingAsksFirst) {
    // Not installed as the host services, so its questions reach the scripted host like any other.
    CQueltHostServices gui;  // not installed: its questions go to the scripted host
    // The reading dialog stays open after its step, since the step clicks nothing; the test drives
    // it through the pointer below.
    Then([](UINT id, CDialog&) { EXPECT_EQ(id, 237u); });
    gui.BeginProgress("big.csv", CString(), 0, 100, true);  // as the card-data reader does
    CReadingDlg* reading = gui.ReadingDialog();
    ASSERT_NE(reading, nullptr);
    gui.SetProgressPos(40);
    CString name;
    reading->GetDlgItemText(1010, name);
    EXPECT_EQ(name, "big.csv");
    CString caption;
    reading->GetWindowText(caption);
    EXPECT_EQ(CStringToUtf8(caption), "読み込み中...");
    Screenshot(*reading, "dialog-237");
    // Answering No to the cancel question keeps the reading going and the dialog shown; Yes sets
    // the cancelled flag.
    host.Answer(IDNO);
    reading->ClickButton(IDCANCEL);
    EXPECT_FALSE(gui.IsProgressCancelled());
    EXPECT_TRUE(reading->IsWindowVisible());
    host.Answer(IDYES);
    reading->ClickButton(IDCANCEL);
    EXPECT_TRUE(gui.IsProgressCancelled());
    EXPECT_EQ(Texts(), std::vector<std::string>(2, "読み込みを中止しますか？"));
    // A position reported after cancelling is still taken, and ending the progress clears the
    // cancelled flag for the next reading.
    gui.SetProgressPos(50);  // the reader may still report before it stops
    gui.EndProgress();
    EXPECT_FALSE(gui.IsProgressCancelled());
}

// Every text of the dialog has the room its wrapped lines need, and no two overlap.
void ExpectTextsFit(CDialog& d) {
    // Each non-empty label is checked for enough height (the wrapped height for its width when it
    // wraps, else its size hint) and against every other non-empty label for overlap.
    QList<QLabel*> labels = d.GetWidget()->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->text().isEmpty()) continue;
        const int need = label->wordWrap() ? label->heightForWidth(label->width())
                                           : label->sizeHint().height();
        EXPECT_GE(label->height(), need) << label->text().toStdString();
        for (QLabel* other : labels)
            if (other != label && !other->text().isEmpty()) {
                EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                    << label->text().toStdString() << " / " << other->text().toStdString() << " " << label->y() << "+" << label->height() << " " << other->y() << "+" << other->height() << " " << label->parentWidget() << " " << other->parentWidget();
            }
    }
}

TEST_F(CardFileDialogs, TheReadOnlyNoticeSaysWhyAndOffersHelp) {
    // A long message replaces the notice's own text for the mode, and must still fit when wrapped.
    const char* long_ =
        "このファイル（UTF-8）には、QUELTで扱えない文字が12文字あります（最初は3行目）。"
        "保存するとこれらの文字が失われるため、読み取り専用モードで開きます。";
    struct Case {
        int mode;
        const char* message;  // given to the notice
        const char* says;
    } cases[] = {
        {0, "", "このファイルは使用中です。読み取り専用モードで開きます。"},
        {1, "", "このファイルは読み取り専用属性です。読み取り専用モードで開きます。"},
        {2, "", "このファイルのロックに失敗しました。読み取り専用モードで開きます。"},
        {3, "", "このファイルにはシフトJISで保存できない文字が含まれています。読み取り専用モードで開きます。"},
        {4, "", "設定ファイルを読み込めません。読み取り専用モードで開きます。"},
        {3, long_, long_},
    };
    CQueltHostServices gui;
    IHostServices& host = gui;
    for (const Case& c : cases) {
        // Captured by reference: the step runs inside ShowReadOnlyNotice, while the current case
        // is alive.
        Then([&](UINT id, CDialog& d) {
            EXPECT_EQ(id, 204u);
            CString path, text;
            d.GetDlgItemText(1013, path);
            d.GetDlgItemText(1014, text);
            EXPECT_EQ(path, "/data/a.csv");
            EXPECT_EQ(CStringToUtf8(text), c.says);
            ExpectTextsFit(d);
            if (c.message[0]) Screenshot(d, "dialog-204");
            if (c.mode == 0) {
                // The warning icon: the yellow of the style's warning sign, left of the texts.
                QWidget* icon = d.GetDlgItem(1012)->GetWidget();
                const QImage shown = icon->grab().toImage();
                int yellow = 0;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x) {
                        const QColor px = shown.pixelColor(x, y);
                        // A pixel counts as yellow with red above 200, green above 150 and blue
                        // below 100; more than 50 such pixels show that the warning icon is drawn.
                        if (px.red() > 200 && px.green() > 150 && px.blue() < 100) ++yellow;
                    }
                EXPECT_GT(yellow, 50);
                EXPECT_GE(icon->width(), 32);
                // The icon sits wholly left of the path field.
                EXPECT_LT(icon->geometry().right(),
                          d.GetDlgItem(1013)->GetWidget()->geometry().left());
            }
            // Button 9 asks the host for the help topic, which the recorder keeps; one request per
            // case gives the six topics checked at the end.
            d.ClickButton(9);
            d.ClickButton(IDOK);
        });
        host.ShowReadOnlyNotice(c.mode, "/data/a.csv", CStringFromUtf8(c.message));
    }
    EXPECT_EQ(recorder.topics, std::vector<UINT>(6, 201));
}

TEST_F(CardFileDialogs, DeletingRecentFiles) {
    // Four slots; each Add puts the newest path first, leaving one slot free.
    CRecentFileList list(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
    list.Add("/d/a.csv");
    list.Add("/d/b.csv");
    list.Add("/d/c.csv");  // c b a, one slot free
    Then([this, &list](UINT id, CDialog& d) {
        EXPECT_EQ(id, 200u);
        auto* box = static_cast<CListBox*>(d.GetDlgItem(1015));
        EXPECT_EQ(Lines(d, 1015), (std::vector<std::string>{"/d/c.csv", "/d/b.csv", "/d/a.csv"}));
        EXPECT_EQ(box->GetCurSel(), 0);
        // A horizontal extent is set so that long paths can be scrolled into view.
        EXPECT_GT(box->GetHorizontalExtent(), 0);
        Screenshot(d, "dialog-200");
        box->SetCurSel(1);
        // Answering No leaves all three lines.
        host.Answer(IDNO);
        d.ClickButton(1016);
        EXPECT_EQ(Lines(d, 1015).size(), 3u);
        host.Answer(IDYES);
        d.ClickButton(1016);  // b goes; the same position stays selected
        EXPECT_EQ(Lines(d, 1015), (std::vector<std::string>{"/d/c.csv", "/d/a.csv"}));
        EXPECT_EQ(box->GetCurSel(), 1);
        host.Answer(IDYES);
        // Deleting the last line selects the line before it.
        d.ClickButton(1016);  // the last one goes: the one before it is selected
        EXPECT_EQ(box->GetCurSel(), 0);
        host.Answer(IDYES);
        // Delete all asks once and empties both the list box and the recent file list.
        d.ClickButton(1017);
        EXPECT_TRUE(Lines(d, 1015).empty());
        EXPECT_TRUE(list[0].IsEmpty());
        d.ClickButton(IDCANCEL);
    });
    CRecentDlg dlg(&list);
    dlg.DoModal();
    // The question answered No is recorded too, which is why b's question appears twice.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"/d/b.csv を削除しますか？", "/d/b.csv を削除しますか？",
                                                 "/d/a.csv を削除しますか？", "全て削除しますか？"}));
}

}  // namespace
