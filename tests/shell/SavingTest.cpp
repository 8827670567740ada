// Opening and saving through the program: a damaged settings file, a read-only document, a card
// file that another program changed.
#include "ShellFixture.h"

#include <QApplication>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "../carddb/SettingsTestSupport.h"
#include "Codec932.h"
#include "CustomFileSaveDlg.h"
#include "Dialog.h"
#include "KeyboardInput.h"
#include "KeyboardPress.h"
#include "MDIChildWnd.h"
#include "ProfileStore.h"
#include "PumpUntil.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "StandardIds.h"

namespace {

class Saving : public Shell {
protected:
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        Shell::TearDown();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& q : host.Questions()) out.push_back(CStringToUtf8(q.text));
        return out;
    }
    // Answers the save dialogs in turn: a name to save under, or null to cancel.
    void SaveAsNames(std::vector<const char*> names) {
        auto queue = std::make_shared<std::vector<const char*>>(std::move(names));
        platform_testing::SetDialogObserver([queue](UINT, CDialog& d) {
            ASSERT_FALSE(queue->empty());
            const char* name = queue->front();
            queue->erase(queue->begin());
            if (!name) {
                d.ClickButton(IDCANCEL);
                return;
            }
            static_cast<CCustomFileSaveDlg&>(d).SetFileNameText(name);
            d.ClickButton(IDOK);
        });
    }
};

TEST_F(Saving, AFormulaHoldingAZeroByteOpensWithAnErrorForItsItem) {
    ASSERT_TRUE(Start());
    const std::string fixtures = std::string(QUELT_FIXTURES) + "/settings/";
    const settings_test::Bytes archive = settings_test::HexFixture("formula_nul.hex");
    const struct {
        const char* card;
        const char* settings;
        std::string bytes;
    } forms[] = {{"json.csv", "json.qcj", Slurp(fixtures + "formula_nul.qcj")},
                 {"archive.csv", "archive.qcv", std::string(archive.begin(), archive.end())}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.settings);
        const CString path = WriteFile(form.card, Slurp(fixtures + "formula_nul.csv"));
        WriteFile(form.settings, form.bytes);
        auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(doc->GetData().GetItemValue(0, 1, FALSE, FALSE), SJ("Err:計算式が誤っています"));
    }
}

TEST_F(Saving, AReadOnlyDocumentIsSavedUnderAnotherNameOrNotAtAll) {
    ASSERT_TRUE(Start());
    // More than 300 values on a line: the file opens read-only.
    std::string line;
    for (int i = 1; i <= 302; ++i) line += (i > 1 ? "," : "") + std::to_string(i);
    const std::string before = "a\r\n" + line + "\r\n";
    const CString path = WriteFile("wide.csv", before);
    host.Answer(IDOK);  // the notice of the line that cannot be kept
    auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetData().IsReadOnly());
    doc->GetData().WritableCardAt(0)->SetValue(0, "edited");
    doc->SetModifiedFlag(TRUE);

    // Closing the window: Yes, then a cancelled Save As, keeps the window and the file.
    CMDIChildWnd* frame = Main()->MDIGetActive();
    ASSERT_EQ(frame->GetActiveDocument(), doc);
    const std::size_t windows = Children().size();
    host.Answer(IDYES);
    SaveAsNames({nullptr});
    frame->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_EQ(Children().size(), windows);
    EXPECT_EQ(Texts().back(), "wide.csv は読み取り専用です。変更を別の名前で保存しますか?");

    // Ending the program the same way does not end it.
    host.Answer(IDYES);
    SaveAsNames({nullptr});
    Main()->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Children().size(), windows);
    EXPECT_EQ(Slurp(files + "/wide.csv"), before);

    // Yes to the question with a name saves the changes there.
    host.Answer(IDYES);
    SaveAsNames({"copy.csv"});
    frame->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    EXPECT_EQ(Children().size(), windows - 1);
    EXPECT_EQ(Slurp(files + "/wide.csv"), before);
    EXPECT_NE(Slurp(files + "/copy.csv").find("\r\nedited,2,3,"), std::string::npos);
}

TEST_F(Saving, TheSaveAsOfTheCloseQuestionTakesATypedNameAndEnter) {
    ASSERT_TRUE(Start());
    const CString path = WriteFile("emoji.csv", "name\r\n😀\r\n");
    auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetData().IsReadOnly());
    doc->SetModifiedFlag(TRUE);
    QWidget* focus = nullptr;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        // The user types a name and presses Enter in the active window, where the focus is.
        d.GetWidget()->activateWindow();
        QApplication::processEvents();
        focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, "other");
        QTest::keyClick(focus, Qt::Key_Return);
    });
    host.Answer(IDYES);
    const std::size_t windows = Children().size();
    Main()->MDIGetActive()->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), "fileNameEdit");
    EXPECT_EQ(Slurp(files + "/other.qcsv"), "name\r\n?\r\n");
    EXPECT_EQ(Children().size(), windows - 1);
}

TEST_F(Saving, SaveAsFromAReadOnlyDocumentOffersAFreeNameAndRefusesItsOwnAtOnce) {
    ASSERT_TRUE(Start());
    const CString path = WriteFile("emoji.csv", "name\r\n😀\r\n");
    WriteFile("emoji のコピー.csv", "taken\r\n");
    auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetData().IsReadOnly());
    std::vector<std::string> offered;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        auto& dialog = static_cast<CCustomFileSaveDlg&>(d);
        offered.push_back(CStringToUtf8(dialog.GetFileNameText()));
        dialog.SetFileNameText("emoji.csv");  // the read-only file's own name: refused at once
        d.ClickButton(IDOK);
        dialog.SetFileNameText(CStringFromUtf8(offered.back()));
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    QApplication::processEvents();
    EXPECT_EQ(offered, std::vector<std::string>{"emoji のコピー 2.csv"});
    // No question to overwrite the file before it.
    EXPECT_EQ(Texts(), std::vector<std::string>{"読み取り専用です。別のファイル名で保存するか、キャンセルしてください。"});
    EXPECT_EQ(Slurp(files + "/emoji.csv"), "name\r\n😀\r\n");
    EXPECT_EQ(Slurp(files + "/emoji のコピー 2.csv"), "name\r\n?\r\n");
    EXPECT_EQ(CStringToUtf8(doc->GetPathName()), files + "/emoji のコピー 2.csv");
}

TEST_F(Saving, ASaveOverAFileChangedByAnotherProgramAsksFirst) {
    ASSERT_TRUE(Start());
    const CString path = WriteFile("shared.csv", "name\r\nmine\r\n");
    auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    doc->GetData().WritableCardAt(0)->SetValue(0, "ours");
    doc->SetModifiedFlag(TRUE);
    // Another program saves the file meanwhile.
    Put(files + "/shared.csv", "name\r\ntheirs\r\n");

    host.Answer(IDNO);
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"shared.csv は他で変更されています。上書きしますか？"});
    EXPECT_EQ(Slurp(files + "/shared.csv"), "name\r\ntheirs\r\n");
    EXPECT_TRUE(doc->IsModified());

    host.Answer(IDYES);
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(Slurp(files + "/shared.csv"), "name\r\nours\r\n");
    EXPECT_FALSE(doc->IsModified());
    // The program's own save is the new reference.
    doc->SetModifiedFlag(TRUE);
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(Texts().size(), 2u);
}

// Two users of one folder that both may write: while the first has the file open, the second
// puts links at the names of its lock and its settings file, leading to files of the first. Ctrl+S
// writes through neither: a lock that is no longer its own keeps the file from being saved (it
// says so, and offers another name); once that link is gone, it asks about the settings file.
// What the links led to stays as it was, byte for byte.
TEST_F(Saving, CtrlSWritesThroughNoLinkPlantedAtTheLockOrTheSettingsFile) {
    GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);  // Ctrl+S
    const CString path = WriteFile("cards.csv", "name\r\nabc\r\n");
    WriteFile("cards.qcj", "{\"prop\":{\"Property\":1,\"IsFirstLineItem\":1}}");
    const std::string lock = files + "/cards.csv.lock", settings = files + "/cards.qcj";
    const std::string mine1 = files + "/mine-1.txt", mine2 = files + "/mine-2.txt";
    const std::string mine = "the first user's own file\n";
    WriteFile("mine-1.txt", mine);
    WriteFile("mine-2.txt", mine);
    ASSERT_TRUE(Start({path}));
    auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
    auto* form = frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(::access(lock.c_str(), F_OK), 0);
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    ASSERT_EQ(::symlink(mine1.c_str(), lock.c_str()), 0);
    ASSERT_EQ(::unlink(settings.c_str()), 0);
    ASSERT_EQ(::symlink(mine2.c_str(), settings.c_str()), 0);

    QApplication::setActiveWindow(Main()->GetWidget());
    form->m_pValues[0]->SetFocus();
    QApplication::processEvents();
    keyboard::Chord(QApplication::focusWidget(), Qt::Key_End, Qt::NoModifier);
    keyboard::Type(QApplication::focusWidget(), "x");
    host.Answer(IDOK);
    SaveAsNames({nullptr});
    PressLikeKeyboard(Main()->GetWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return !Texts().empty(); }, 5000));
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "読み取り専用です。別のファイル名で保存するか、キャンセルしてください。"});
    EXPECT_EQ(Slurp(files + "/cards.csv"), "name\r\nabc\r\n");
    EXPECT_EQ(Slurp(mine1), mine);

    ASSERT_EQ(::unlink(lock.c_str()), 0);
    host.Answer(IDYES);
    PressLikeKeyboard(Main()->GetWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return !ActiveDoc()->IsModified(); }, 5000));
    EXPECT_EQ(Texts().back(), "cards.qcj は他で変更されています。上書きしますか？");
    EXPECT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Slurp(files + "/cards.csv"), "name\r\nabcx\r\n");
    EXPECT_EQ(Slurp(mine1), mine);
    EXPECT_EQ(Slurp(mine2), mine);
    struct stat st {};
    ASSERT_EQ(::lstat(settings.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(Slurp(settings).find("\"prop\""), std::string::npos);
}

// Another holder's lock put in the place of the own one while the file is open is told at the
// save that finds it, which writes nothing.
TEST_F(Saving, ALockReplacedUnderAnOpenFileIsToldAtTheNextSave) {
    GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    const CString path = WriteFile("cards.csv", "a\r\n1\r\n");
    const std::string lock = files + "/cards.csv.lock";
    ASSERT_TRUE(Start({path}));
    ASSERT_EQ(::access(lock.c_str(), F_OK), 0);
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    Put(lock, "2026/01/01 00:00\r\nother\r\n\r\n");
    ActiveDoc()->GetData().WritableCardAt(0)->SetValue(0, "2");
    ActiveDoc()->SetModifiedFlag(TRUE);
    SaveAsNames({nullptr});
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "読み取り専用です。別のファイル名で保存するか、キャンセルしてください。"});
    EXPECT_EQ(Slurp(files + "/cards.csv"), "a\r\n1\r\n");
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(Slurp(lock), "2026/01/01 00:00\r\nother\r\n\r\n");
}

}  // namespace
