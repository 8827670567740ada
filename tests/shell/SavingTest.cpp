// Opening and saving through the program: a damaged settings file, a read-only document, a card
// file that another program changed.
#include "ShellFixture.h"

#include <QApplication>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "../carddb/SettingsTestSupport.h"
#include "AccessLists.h"
#include "CheckListBox.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "Codec932.h"
#include "CompileDlg.h"
#include "CrossCompileDlg.h"
#include "CustomFileSaveDlg.h"
#include "Dialog.h"
#include "FileDialog.h"
#include "HostServices.h"
#include "KeyboardInput.h"
#include "KeyboardPress.h"
#include "ListBox.h"
#include "MDIChildWnd.h"
#include "OutputLeave.h"
#include "ProfileStore.h"
#include "PumpUntil.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "SelectDlg.h"
#include "StandardIds.h"
#include "SystemCalls.h"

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
    host.Answer(IDOK);  // the emoji written as '?'
    const std::size_t windows = Children().size();
    Main()->MDIGetActive()->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), "fileNameEdit");
    // The dialog shows the .csv file's type, whose extension the typed name takes.
    EXPECT_EQ(Slurp(files + "/other.csv"), "name\r\n?\r\n");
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
    host.Answer(IDOK);  // the emoji written as '?'
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    QApplication::processEvents();
    EXPECT_EQ(offered, std::vector<std::string>{"emoji のコピー 2.csv"});
    // No question to overwrite the file before it.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "読み取り専用です。別のファイル名で保存するか、キャンセルしてください。",
                           "emoji.csv（UTF-8）には、QUELTで扱えない文字が1文字あります（最初は2行目）。"
                           "保存するとこれらの文字が失われます。保存しますか？"}));
    EXPECT_EQ(Slurp(files + "/emoji.csv"), "name\r\n😀\r\n");
    EXPECT_EQ(Slurp(files + "/emoji のコピー 2.csv"), "name\r\n?\r\n");
    EXPECT_EQ(CStringToUtf8(doc->GetPathName()), files + "/emoji のコピー 2.csv");
}

// A document whose reading lost characters asks before any road writes its cards, once: Cancel,
// the default, writes nothing; OK writes the characters as '?'. Neither answer holds for the next
// save. The empty copy writes no card read: it asks nothing.
TEST_F(Saving, EveryRoadThatSavesCardsThatLostCharactersAsksOnce) {
    ASSERT_TRUE(Start());
    host.OnUnscripted([](const std::string& text) { ADD_FAILURE() << "unexpected question: " << text; });
    const std::string lost = "name\r\nok\r\n😀\r\n𠮷田\r\n";
    const std::string question =
        "lost.csv（UTF-8）には、QUELTで扱えない文字が2文字あります（最初は3行目）。"
        "保存するとこれらの文字が失われます。保存しますか？";
    const struct {
        const char* name;
        UINT command;  // 0: the close question's Yes
        const char* out;
        const char* after;  // the question after a save, answered No
        long marks;         // '?' in the file written
    } roads[] = {
        {"名前を付けて保存", ID_FILE_SAVE_AS, "saved.csv", nullptr, 2},
        {"close question", 0, "closed.csv", nullptr, 2},
        {"絞り込みカードのみ保存", ID_FILE_SAVE_FILTERED, "filtered.csv", nullptr, 2},
        {"空のファイルとして別保存", ID_FILE_SAVE_EMPTY_COPY, "empty.csv", "保存したファイルを開きますか？", 0},
        {"XML出力", ID_EXPORT_XML, "cards.xml", nullptr, 4},  // and the two of <?xml ... ?>
    };
    // Each file dialog is given the name, and OK.
    const char* name = nullptr;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        auto* file = dynamic_cast<CFileDialog*>(&d);
        ASSERT_NE(file, nullptr);
        file->SetFileNameText(name);
        d.ClickButton(IDOK);
    });
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(WriteFile("lost.csv", lost)));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->GetData().IsReadOnly());
        doc->SetModifiedFlag(TRUE);
        const std::string out = files + "/" + road.out;
        const std::size_t windows = Children().size();
        const bool writesValues = road.marks > 0;
        // Takes the road, answering the question that leads to it and the loss question (when
        // the road asks it).
        auto take = [&](const char* to, int answer) {
            const std::size_t asked = Texts().size();
            name = to;
            if (!road.command) host.Answer(IDYES);
            if (writesValues) host.Answer(answer);
            if (road.after && answer == IDOK) host.Answer(IDNO);
            if (road.command)
                Main()->SendMessage(WM_COMMAND, road.command, 0);
            else
                Main()->MDIGetActive()->SendMessage(WM_CLOSE);
            QApplication::processEvents();
            const std::vector<std::string> texts = Texts();
            return std::vector<std::string>(texts.begin() + static_cast<long>(asked), texts.end());
        };
        std::vector<std::string> expected;
        if (!road.command) expected.push_back("lost.csv は読み取り専用です。変更を別の名前で保存しますか?");
        if (writesValues) {
            expected.push_back(question);
            EXPECT_EQ(take(road.out, IDCANCEL), expected);
            EXPECT_NE(::access(out.c_str(), F_OK), 0);
            EXPECT_EQ(Children().size(), windows);
        }

        if (road.after) expected.push_back(road.after);
        EXPECT_EQ(take(road.out, IDOK), expected);
        const std::string saved = Slurp(out);
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '?'), road.marks) << saved;
        if (road.marks) {
            EXPECT_NE(saved.find("?田"), std::string::npos) << saved;
        }
        EXPECT_EQ(Slurp(files + "/lost.csv"), lost);
        if (!road.command) {
            EXPECT_EQ(Children().size(), windows - 1);
            continue;
        }
        // The next 名前を付けて保存 asks again; Cancel writes nothing.
        const std::size_t asked = Texts().size();
        name = "after.csv";
        host.Answer(IDCANCEL);
        Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
        QApplication::processEvents();
        const std::vector<std::string> texts = Texts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(asked), texts.end()),
                  std::vector<std::string>{question});
        EXPECT_NE(::access((files + "/after.csv").c_str(), F_OK), 0);
        doc->SetModifiedFlag(FALSE);
        Main()->MDIGetActive()->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }
}

// A document made from the cards of one whose reading lost characters (extracted, aggregated)
// holds their '?' too: its save asks as the source's would, Cancel writes nothing, OK writes
// the '?'. Every file written went through the save routine's question (the watcher is told of
// each file it was given leave to write).
TEST_F(Saving, EveryDocumentMadeFromCardsThatLostCharactersAsksBeforeItsSave) {
    ASSERT_TRUE(Start());
    const std::string lost = "name,city,amount\r\nok,A,1\r\n😀,B,2\r\n𠮷田,A,3\r\n";
    const std::string question =
        "lost.csv（UTF-8）には、QUELTで扱えない文字が2文字あります（最初は3行目）。"
        "保存するとこれらの文字が失われます。保存しますか？";
    std::vector<std::string> given;  // the files the save routine was given leave to write
    platform_testing::SetOutputLeaveWatcher(
        [&](const CString& path) { given.push_back(CStringToUtf8(path)); });
    const struct {
        const char* name;
        UINT command;
    } roads[] = {
        {"別ファイルへ抽出 - 検索語", ID_DATA_EXTRACT_MATCHING},
        {"別ファイルへ抽出 - 項目", ID_DATA_EXTRACT_ITEMS},
        {"集計", ID_DATA_AGGREGATE},
        {"クロス集計", ID_DATA_CROSS_TABULATE},
    };
    const char* name = nullptr;  // for the save dialog
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        switch (id) {
            case 1537:  // the condition: 田 in any item, over every card
                d.ClickButton(CSelectDlg::kAllItems);
                d.SetDlgItemText(CSelectDlg::kValueCombo, CStringFromUtf8("田"));
                d.CheckDlgButton(CSelectDlg::kMethodAll, 1);
                break;
            case CCompileDlg::IDD:  // by name, counted
                static_cast<CListBox*>(d.GetDlgItem(CCompileDlg::kKeyList))->SetCurSel(0);
                break;
            case CCrossCompileDlg::IDD:  // name by city, the amounts
                static_cast<CComboBox*>(d.GetDlgItem(CCrossCompileDlg::kColumnItem))->SetCurSel(1);
                static_cast<CComboBox*>(d.GetDlgItem(CCrossCompileDlg::kValueItem))->SetCurSel(3);
                break;
            default:
                if (auto* file = dynamic_cast<CFileDialog*>(&d)) file->SetFileNameText(name);
        }
        d.ClickButton(IDOK);
    });
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        auto* source = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(WriteFile("lost.csv", lost)));
        ASSERT_NE(source, nullptr);
        Main()->SendMessage(WM_COMMAND, road.command, 0);
        QApplication::processEvents();
        CQueltDoc* made = ActiveDoc();
        ASSERT_NE(made, source);
        for (const int answer : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(answer);
            const std::string out = files + "/made" + std::to_string(answer) + ".csv";
            name = out.c_str();
            given.clear();
            const std::size_t asked = Texts().size();
            host.Answer(answer);
            Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
            QApplication::processEvents();
            const std::vector<std::string> texts = Texts();
            EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(asked), texts.end()),
                      std::vector<std::string>{question});
            if (answer == IDCANCEL) {
                EXPECT_NE(::access(out.c_str(), F_OK), 0);
                EXPECT_TRUE(given.empty());
                continue;
            }
            EXPECT_NE(Slurp(out).find('?'), std::string::npos) << Slurp(out);
            EXPECT_NE(std::find(given.begin(), given.end(), out), given.end());
            ::unlink(out.c_str());
        }
        EXPECT_EQ(Slurp(files + "/lost.csv"), lost);
        made->SetModifiedFlag(FALSE);
        Main()->MDIGetActive()->SendMessage(WM_CLOSE);
        app->ActivateDocument(source);
        Main()->MDIGetActive()->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }
    platform_testing::SetOutputLeaveWatcher(nullptr);
}

// Choices and linked values taken from another card file go into this file's cards, where no
// question about what that file's reading lost follows them: a file whose reading lost
// characters gives none, whether it is read from its file or taken from the document that has it
// open, and that is said once; Ctrl+S then writes no '?'.
TEST_F(Saving, AFileThatLostCharactersGivesNoChoicesOrLinkedValuesFromItsFileOrItsDocument) {
    ASSERT_TRUE(Start());
    const std::string products = "code,NAME,価格\r\nA01,𠮷野家,120\r\n";
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "taken from its document" : "read from its file");
        const CString productsPath = WriteFile("products.csv", products);
        const CString ordersPath =
            WriteFile("orders.csv", Slurp(std::string(QUELT_FIXTURES) + "/linked/orders.csv"));
        WriteFile("orders.qcj", Slurp(std::string(QUELT_FIXTURES) + "/linked/orders.qcj"));
        CQueltDoc* source = nullptr;
        if (open) {
            source = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(productsPath));
            ASSERT_NE(source, nullptr);
            ASSERT_EQ(source->GetData().LostCharacters(), 1);
        }
        // The document's reading counted lines: it names the first one.
        const std::string told = "参照ファイルを読み込めません - " + files +
                                 "/products.csv\nproducts.csv（UTF-8）には、QUELTで扱えない文字が1文字"
                                 "あります" + std::string(open ? "（最初は2行目）" : "") +
                                 "。読み込むとこれらの文字が失われるため、読み込みません。";
        const std::size_t asked = Texts().size();
        host.Answer(IDOK);
        auto* orders = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(ordersPath));
        ASSERT_NE(orders, nullptr);
        QApplication::processEvents();
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(CStringToUtf8(orders->GetData().GetItemValue(0, 1, FALSE, TRUE)), "");
            EXPECT_EQ(CStringToUtf8(orders->GetData().m_header.GetItemProperty(0).GetChoicesText()), "");
        }
        Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
        QApplication::processEvents();
        const std::vector<std::string> texts = Texts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(asked), texts.end()),
                  std::vector<std::string>{told});
        EXPECT_EQ(host.PendingAnswers(), 0);
        const std::string saved = Slurp(files + "/orders.csv");
        EXPECT_EQ(saved.find('?'), std::string::npos) << saved;
        Main()->MDIGetActive()->SendMessage(WM_CLOSE);
        if (source) {
            app->ActivateDocument(source);
            Main()->MDIGetActive()->SendMessage(WM_CLOSE);
        }
        QApplication::processEvents();
        EXPECT_EQ(Slurp(files + "/products.csv"), products);
    }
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

// The card file of the tests below, with a formula item (the save recalculates before it
// writes), and its settings file.
constexpr const char* kFormulaSettings =
    "{\"prop\":{\"IsFirstLineItem\":1,\"Property\":1,\"ItemProps\":"
    "[{\"IsView\":1},{\"IsView\":1,\"CalcString\":\"%[a]*2\"}]}}";

// Two users of one folder that both may write: the other keeps swapping the names of the card
// file, its settings file, its backup and an export between a file, a link to a private file of
// the first user outside the folder and a named pipe, while the first saves 200 times and
// exports each time. The private file stays as it was, byte for byte; no pipe gets a byte; each
// save writes the folder's file (asking first where the name changed).
TEST_F(Saving, NamesSwappedDuringTwoHundredSavesNeverLeadTheWritesElsewhere) {
    GetProfileStore().WriteProfileInt("System", "Backup", 1);
    const CString path = WriteFile("R.csv", "a,b\r\n1,\r\n2,\r\n");
    WriteFile("R.qcj", kFormulaSettings);
    const std::string privateDir = dir + "/private", sentinel = privateDir + "/secret.txt";
    ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    const std::string secret = "the first user's private text\n";
    Put(sentinel, secret);
    ASSERT_EQ(::chmod(sentinel.c_str(), 0600), 0);
    struct stat before {};
    ASSERT_EQ(::stat(sentinel.c_str(), &before), 0);
    ASSERT_TRUE(Start({path}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetData().GetItemValue(0, 1, FALSE, FALSE), "2");
    const std::string exported = files + "/R.json";
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != 257) return;
        d.SetDlgItemText(404, exported.c_str());
        static_cast<CCheckListBox*>(d.GetDlgItem(258))->SetCheck(0, 1);
        d.ClickButton(IDOK);
    });
    std::vector<std::string> messages;
    host.OnUnscripted([&](const std::string& text) { messages.push_back(text); });

    std::atomic<bool> stop{false};
    std::vector<int> readers;  // a reader of every pipe put in place, kept open to the end
    std::string piped;         // what any of them got
    std::thread other([&] {
        const std::string names[] = {files + "/R.csv", files + "/R.qcj", files + "/R.bak", exported};
        const std::string made = files + "/.other";
        for (unsigned n = 0; !stop.load(); ++n) {
            const std::string& name = names[n % 4];
            ::unlink(made.c_str());
            switch (n / 4 % 3) {
                case 0:
                    Put(made, "a,b\r\n9,\r\n");
                    break;
                case 1:
                    if (::symlink(sentinel.c_str(), made.c_str()) != 0) continue;
                    if (::geteuid() == 0) (void)::lchown(made.c_str(), 65534, 65534);  // the other user's
                    break;
                default: {
                    if (readers.size() >= 300 || ::mkfifo(made.c_str(), 0666) != 0) continue;
                    const int reader = ::open(made.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    if (reader < 0) continue;
                    readers.push_back(reader);
                    break;
                }
            }
            ::rename(made.c_str(), name.c_str());
            if (n % 64 == 0) {
                char buffer[4096];
                for (const int reader : readers)
                    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
                        piped.append(buffer, static_cast<std::size_t>(got));
            }
            std::this_thread::yield();
        }
    });
    int saved = 0, refused = 0;
    for (int i = 0; i < 200; ++i) {
        doc->SetModifiedFlag(TRUE);
        while (host.PendingAnswers() < 4) host.Answer(IDYES);
        const std::size_t asked = host.Questions().size();
        Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
        if (!doc->IsModified()) ++saved;
        else if (host.Questions().size() > asked) ++refused;
        else ADD_FAILURE() << "save " << i << " neither wrote nor asked";
        Main()->SendMessage(WM_COMMAND, ID_EXPORT_JSON, 0);
    }
    stop = true;
    other.join();
    char buffer[4096];
    for (const int reader : readers) {
        for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
            piped.append(buffer, static_cast<std::size_t>(got));
        ::close(reader);
    }
    EXPECT_EQ(Slurp(sentinel), secret);
    struct stat after {};
    ASSERT_EQ(::stat(sentinel.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(piped.size(), 0u) << "a pipe got: " << piped.substr(0, 200);
    EXPECT_EQ(saved, 200) << refused << " refused";
    for (const std::string& m : messages)
        if (m.find("保存できません") != std::string::npos || m.find("失敗") != std::string::npos ||
            m.find("グループ") != std::string::npos)
            ADD_FAILURE() << m;
}

// The other member of a shared folder links S.qcsv to the first user's private 0600 file. The
// first user opens S.qcsv: the open says whose link it is and what it leads to, and the document
// is read-only (so marked in its title, Save greyed out): neither Ctrl+S nor closing the window
// puts the private cards into the shared folder.
TEST_F(Saving, ACardFileOpenedThroughAnotherUsersLinkIsToldAndReadOnly) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);  // Ctrl+S
    const std::string privateDir = dir + "/private", secret = privateDir + "/secret.qcsv";
    ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    Put(secret, "a\r\nprivate\r\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const std::string card = files + "/S.qcsv";
    ASSERT_TRUE(Start());
    ASSERT_EQ(::symlink(secret.c_str(), card.c_str()), 0);
    ASSERT_EQ(::lchown(card.c_str(), 65534, 65534), 0);
    auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(card.c_str()));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetData().GetItemValue(0, 0, FALSE, FALSE), "private");
    ASSERT_EQ(host.ReadOnlyNotices().size(), 1u);
    EXPECT_EQ(host.ReadOnlyNotices()[0].mode, kReadOnlyOthersLink);
    EXPECT_EQ(CStringToUtf8(host.ReadOnlyNotices()[0].path), card);
    const std::string told = CStringToUtf8(host.ReadOnlyNotices()[0].message);
    EXPECT_NE(told.find("（nobody）"), std::string::npos) << told;
    EXPECT_NE(told.find(secret), std::string::npos) << told;
    EXPECT_TRUE(doc->GetData().IsReadOnly());
    EXPECT_EQ(CStringToUtf8(doc->GetTitle()), "S.qcsv(読み取り専用)");
    EXPECT_TRUE(BarMenu("ファイル(&F)")->GetMenuState(ID_FILE_SAVE, MF_BYCOMMAND) & MF_GRAYED);

    doc->GetData().WritableCardAt(0)->SetValue(0, "changed");
    doc->SetModifiedFlag(TRUE);
    QApplication::setActiveWindow(Main()->GetWidget());
    QApplication::processEvents();
    PressLikeKeyboard(Main()->GetWidget(), Qt::Key_S, Qt::ControlModifier);
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    QApplication::processEvents();
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(doc->IsModified());

    // Closing asks for another name only; No leaves everything as it was.
    host.Answer(IDNO);
    Main()->MDIGetActive()->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    EXPECT_EQ(Texts(), std::vector<std::string>{"S.qcsv は読み取り専用です。変更を別の名前で保存しますか?"});
    EXPECT_TRUE(Children().empty());
    struct stat st {};
    ASSERT_EQ(::lstat(card.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Slurp(secret), "a\r\nprivate\r\n");
    // Nothing of the private file reached the shared folder.
    DIR* folder = ::opendir(files.c_str());
    ASSERT_NE(folder, nullptr);
    while (const dirent* e = ::readdir(folder)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "S.qcsv") continue;
        EXPECT_EQ(Slurp(files + "/" + name).find("private"), std::string::npos) << name;
    }
    ::closedir(folder);
}

// The other member of the shared folder puts a link of theirs at the name of the user's open card
// file, to a file the user may write or to one no one may: the save asks the same either way
// (the link is replaced, never written through, so the file it leads to counts for nothing), and
// on the default answer nothing is written.
TEST_F(Saving, ASaveOverAnotherUsersLinkAsksTheSameWhateverItLeadsTo) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    const std::string privateDir = dir + "/private";
    ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    ASSERT_TRUE(Start());
    const struct {
        const char* name;
        mode_t mode;
    } targets[] = {{"writable.qcsv", 0600}, {"readonly.qcsv", 0400}};
    for (const auto& [name, mode] : targets) {
        SCOPED_TRACE(name);
        const std::string card = files + "/" + name;
        const std::string secret = privateDir + "/" + name;
        Put(secret, "a\r\nprivate\r\n");
        ASSERT_EQ(::chmod(secret.c_str(), mode), 0);
        auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(WriteFile(name, "a\r\nmine\r\n")));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(::unlink(card.c_str()), 0);
        ASSERT_EQ(::symlink(secret.c_str(), card.c_str()), 0);
        ASSERT_EQ(::lchown(card.c_str(), 65534, 65534), 0);
        doc->GetData().WritableCardAt(0)->SetValue(0, "changed");
        doc->SetModifiedFlag(TRUE);
        const std::size_t asked = host.Questions().size();
        host.Answer(IDNO);
        Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
        QApplication::processEvents();
        const std::vector<std::string> texts = Texts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(asked), texts.end()),
                  std::vector<std::string>{std::string(name) + " は他で変更されています。上書きしますか？"});
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(Slurp(secret), "a\r\nprivate\r\n");
        struct stat st {};
        EXPECT_TRUE(::lstat(card.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
        doc->SetModifiedFlag(FALSE);
        Main()->MDIGetActive()->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }
}

// Another user puts a named pipe at the settings file's name while the file is open: Ctrl+S
// asks, and on Yes puts a settings file in the pipe's place; the pipe gets nothing, and the
// file opens with its settings again.
TEST_F(Saving, CtrlSReplacesAPipePlantedAtTheSettingsFileAndWritesNothingIntoIt) {
    GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);  // Ctrl+S
    const CString path = WriteFile("cards.csv", "a,b\r\n1,\r\n");
    WriteFile("cards.qcj", kFormulaSettings);
    const std::string settings = files + "/cards.qcj";
    ASSERT_TRUE(Start({path}));
    ASSERT_EQ(::unlink(settings.c_str()), 0);
    ASSERT_EQ(::mkfifo(settings.c_str(), 0666), 0);
    const int reader = ::open(settings.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ActiveDoc()->GetData().WritableCardAt(0)->SetValue(0, "3");
    ActiveDoc()->SetModifiedFlag(TRUE);

    QApplication::setActiveWindow(Main()->GetWidget());
    QApplication::processEvents();
    host.Answer(IDYES);
    PressLikeKeyboard(Main()->GetWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return !ActiveDoc()->IsModified(); }, 5000));
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"cards.qcj は他で変更されています。上書きしますか？"});
    char buffer[256];
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "the pipe got the settings";
    ::close(reader);
    struct stat st {};
    ASSERT_EQ(::lstat(settings.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    Main()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    auto* again = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetData().GetItemValue(0, 1, FALSE, FALSE), "6");
}

// In a folder shared by a group, the card file is 0660 in the group. Another member keeps putting
// links (their own, to a file of the first user's) and named pipes at its name while the first
// saves 50 times through the program: every save replaces what it finds with a file made like
// the file it read, so the card file (and its lock) keep 0660 and the group.
TEST_F(Saving, FiftySavesAgainstPlantedLinksAndPipesKeepTheModeAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving the card file a group of its own takes privilege";
    constexpr gid_t kGroup = 54321;
    GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    const CString path = WriteFile("R.csv", "a,b\r\n1,\r\n");
    const std::string card = files + "/R.csv", victim = dir + "/victim.txt";
    ASSERT_EQ(::chown(files.c_str(), static_cast<uid_t>(-1), kGroup), 0);
    ASSERT_EQ(::chmod(files.c_str(), 02770), 0);
    ASSERT_EQ(::chown(card.c_str(), static_cast<uid_t>(-1), kGroup), 0);
    ASSERT_EQ(::chmod(card.c_str(), 0660), 0);
    Put(victim, "the first user's text\n");
    ASSERT_TRUE(Start({path}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> messages;
    host.OnUnscripted([&](const std::string& text) { messages.push_back(text); });

    std::atomic<bool> stop{false};
    std::atomic<int> planted{0};
    std::vector<int> readers;
    std::thread other([&] {
        const std::string made = files + "/.other";
        for (unsigned n = 0; !stop.load(); ++n) {
            ::unlink(made.c_str());
            if (n % 2 == 0) {
                if (::symlink(victim.c_str(), made.c_str()) != 0) continue;
                (void)::lchown(made.c_str(), 65534, 65534);
            } else {
                if (readers.size() >= 100 || ::mkfifo(made.c_str(), 0644) != 0) continue;
                const int reader = ::open(made.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (reader < 0) continue;
                readers.push_back(reader);
            }
            if (::rename(made.c_str(), card.c_str()) == 0) ++planted;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    int saved = 0;
    for (int i = 0; i < 50; ++i) {
        doc->GetData().WritableCardAt(0)->SetValue(1, std::to_string(i).c_str());
        doc->SetModifiedFlag(TRUE);
        // A file changed meanwhile is written over.
        while (host.PendingAnswers() < 2) host.Answer(IDYES);
        Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
        if (!doc->IsModified()) ++saved;
    }
    stop = true;
    other.join();
    for (const int reader : readers) ::close(reader);
    EXPECT_GT(planted.load(), 0);
    EXPECT_EQ(saved, 50);
    // The last plant, if any, is replaced by one more save.
    while (host.PendingAnswers() < 2) host.Answer(IDYES);
    doc->SetModifiedFlag(TRUE);
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    ASSERT_FALSE(doc->IsModified());
    for (const std::string& name : {card, card + ".lock"}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(st.st_gid, kGroup);
    }
    EXPECT_EQ(Slurp(card), "a,b\r\n1,49\r\n");
    EXPECT_EQ(Slurp(victim), "the first user's text\n");
    for (const std::string& m : messages) ADD_FAILURE() << m;
}

// In a folder shared by a group, a new settings file is made as its card file is: the same mode
// and group, so that the other members may read and write both.
TEST_F(Saving, ANewSettingsFileTakesItsCardFilesModeAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving the card file a group of its own takes privilege";
    constexpr gid_t kGroup = 54321;
    const CString path = WriteFile("cards.csv", "a\r\n1\r\n");
    ASSERT_EQ(::chown(files.c_str(), static_cast<uid_t>(-1), kGroup), 0);
    ASSERT_EQ(::chmod(files.c_str(), 02770), 0);
    ASSERT_EQ(::chown(path, static_cast<uid_t>(-1), kGroup), 0);
    ASSERT_EQ(::chmod(path, 0660), 0);
    ASSERT_TRUE(Start({path}));
    ActiveDoc()->GetData().m_property.m_property = 1;  // the file has settings of its own now
    ActiveDoc()->SetModifiedFlag(TRUE);
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    ASSERT_FALSE(ActiveDoc()->IsModified());
    for (const char* name : {"cards.csv", "cards.qcv"}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(::stat((files + "/" + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(st.st_gid, kGroup);
    }
}

// Each road's file saved over one with an access list of its own, and saved new: the card file
// (上書き保存, a new one by 名前を付けて保存), its settings file and an export, in a folder of no
// default list, in one whose default list shares it with the group of "nobody" (setfacl -d -m
// g:GROUP:rwx, the usual way) and in one whose default list names no one (which gives new files
// its group's write and others' nothing, whatever the umask). A file saved over keeps its own
// list (where it had none, the new one takes what the folder's default gives, with the old
// mode); a new file gets what a plain create with mode 0666 gives in that folder, as the system
// itself makes one beside it.
TEST_F(Saving, EverySaveKeepsTheAccessListOrGetsWhatACreateGives) {
    enum Folder { Plain, Shared, Unnamed };
    const std::string folders[] = {files + "/plain", files + "/shared", files + "/unnamed"};
    for (const std::string& folder : folders) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    }
    if (!SetAccessList(folders[Shared], "g:65534:rwx", true))
        GTEST_SKIP() << "no access lists on this file system";
    ASSERT_EQ(std::system(("setfacl -d --set u::rwx,g::rwx,o::- '" + folders[Unnamed] + "'").c_str()),
              0);
    ASSERT_TRUE(Start());
    std::vector<std::string> messages;
    host.OnUnscripted([&](const std::string& text) { messages.push_back(text); });
    std::string exportTo;  // the export dialog's output, the save dialog's name
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id == 257) {
            d.SetDlgItemText(404, exportTo.c_str());
            static_cast<CCheckListBox*>(d.GetDlgItem(258))->SetCheck(0, 1);
        } else if (auto* dialog = dynamic_cast<CCustomFileSaveDlg*>(&d)) {
            dialog->SetFileNameText(exportTo.c_str());
        }
        d.ClickButton(IDOK);
    });
    const auto open = [&](const std::string& path) {
        auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path.c_str()));
        EXPECT_NE(doc, nullptr) << path;
        QApplication::processEvents();
        return doc;
    };
    const auto save = [&](CQueltDoc* doc, UINT command) {
        ASSERT_NE(doc, nullptr);
        doc->GetData().WritableCardAt(0)->SetValue(0, "2");
        doc->SetModifiedFlag(TRUE);
        Main()->SendMessage(WM_COMMAND, command, 0);
        QApplication::processEvents();
        EXPECT_FALSE(doc->IsModified());
    };
    const std::string cards = "a,b\r\n1,\r\n";
    struct Road {
        const char* what;
        std::string bytes;  // what is saved over
        // Saves into the target, which exists or not, from a card file beside it (of the base).
        std::function<void(const std::string& target, const std::string& base, bool existing)> run;
        const char* extension;     // of the file saved over
        const char* newExtension;  // of a new one
    };
    const Road roads[] = {
        {"the card file", cards,
         [&](const std::string& target, const std::string& base, bool existing) {
             if (existing) return save(open(target), ID_FILE_SAVE);
             Put(base + "-from.csv", cards);
             exportTo = target;
             save(open(base + "-from.csv"), ID_FILE_SAVE_AS);
         },
         ".csv", ".csv"},
        {"the settings file", kFormulaSettings,
         [&](const std::string&, const std::string& base, bool existing) {
             Put(base + ".csv", cards);
             CQueltDoc* doc = open(base + ".csv");
             ASSERT_NE(doc, nullptr);
             if (!existing) doc->GetData().m_property.m_property = 1;
             save(doc, ID_FILE_SAVE);
         },
         ".qcj", ".qcv"},
        {"an export", "old",
         [&](const std::string& target, const std::string& base, bool) {
             Put(base + ".csv", cards);
             ASSERT_NE(open(base + ".csv"), nullptr);
             exportTo = target;
             Main()->SendMessage(WM_COMMAND, ID_EXPORT_JSON, 0);
         },
         ".json", ".json"},
    };
    enum Before { OwnList, NoList, Nothing };
    const struct {
        const char* what;
        Before before;
        Folder folder;
        const char* entries;  // setfacl --set's, for OwnList
        std::string want;     // getfacl's entries after the save; for Nothing, beside the create's
    } cases[] = {
        {"its own list", OwnList, Plain, "u::rw,g::r,g:65534:rw,m::rw,o::-",
         "user::rw-\ngroup::r--\ngroup:65534:rw-\nmask::rw-\nother::---\n\n"},
        {"its own list, in the shared folder", OwnList, Shared, "u::rw,u:65534:r,g::r,m::r,o::-",
         "user::rw-\nuser:65534:r--\ngroup::r--\nmask::r--\nother::---\n\n"},
        {"no list, in the shared folder", NoList, Shared, "",
         "user::rw-\ngroup::r-x\t#effective:r--\ngroup:65534:rwx\t#effective:r--\nmask::r--\n"
         "other::---\n\n"},
        {"nothing", Nothing, Plain, "", ""},
        {"nothing, in the shared folder", Nothing, Shared, "",
         "user::rw-\ngroup::r-x\t#effective:r--\ngroup:65534:rwx\t#effective:rw-\nmask::rw-\n"
         "other::r--\n\n"},
        {"nothing, in the folder whose list names no one", Nothing, Unnamed, "",
         "user::rw-\ngroup::rw-\nother::---\n\n"},
    };
    int n = 0;
    for (const Road& road : roads) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.what) + ", " + c.what);
            const std::string base = folders[c.folder] + "/f" + std::to_string(++n);
            const bool existing = c.before != Nothing;
            const std::string target = base + (existing ? road.extension : road.newExtension);
            struct stat old {};
            if (existing) {
                Put(target, road.bytes);
                ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
                const std::string set = c.before == OwnList
                                            ? "setfacl --set '" + std::string(c.entries) + "' '"
                                            : "setfacl -b '";
                ASSERT_EQ(std::system((set + target + "'").c_str()), 0);
                ASSERT_EQ(::stat(target.c_str(), &old), 0);
            }
            messages.clear();
            road.run(target, base, existing);
            for (const std::string& m : messages)
                if (m != "JSONファイルの作成が完了しました") ADD_FAILURE() << m;
            // Saved: a new file at the name.
            struct stat now {};
            ASSERT_EQ(::stat(target.c_str(), &now), 0);
            ASSERT_NE(now.st_ino, old.st_ino);
            if (existing || c.folder != Plain) {
                EXPECT_EQ(AccessListOf(target), c.want);
            }
            if (!existing) {
                // The system's own new file beside it.
                const std::string created = base + ".created";
                const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                ASSERT_GE(fd, 0);
                ::close(fd);
                EXPECT_EQ(AccessListOf(target), AccessListOf(created));
            }
        }
    }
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

// A card file the user may write, in a folder the user may not write: the save cannot make its
// new file there, and says so of the folder, not of the file, naming the file once.
TEST_F(Saving, ASaveTheFolderRefusesNamesTheFolder) {
    const CString path = WriteFile("cards.csv", "a\r\n1\r\n");
    ASSERT_TRUE(Start({path}));
    // The folder refuses the new file taking the card file's name, as one the user may not
    // write does.
    ActiveDoc()->SetModifiedFlag(TRUE);
    host.Answer(IDOK);
    platform_testing::SetFaultPlan({sys_io::Call::Rename, 1, EACCES, false});
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    platform_testing::ClearFaultPlan();
    EXPECT_EQ(Texts(), std::vector<std::string>{"ファイルを保存できません - " + files +
                                                "/cards.csv\nフォルダに書き込めません。"
                                                "ファイルへのアクセスが拒否されました。"});
    EXPECT_TRUE(ActiveDoc()->IsModified());
}

// The same refusal where a user meets it first: the folder will not take the new file at all,
// so the save's open fails before anything is written.
TEST_F(Saving, ASaveWhoseFolderRefusesTheNewFileNamesTheFolder) {
    const CString path = WriteFile("cards.csv", "a\r\n1\r\n");
    ASSERT_TRUE(Start({path}));
    ActiveDoc()->SetModifiedFlag(TRUE);
    host.Answer(IDOK);
    platform_testing::SetFaultPlan({sys_io::Call::Create, 1, EACCES, false, true});
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    const bool refused = platform_testing::FaultHappened();
    platform_testing::ClearFaultPlan();
    ASSERT_TRUE(refused);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ファイルを保存できません - " + files +
                                                "/cards.csv\nフォルダに書き込めません。"
                                                "ファイルへのアクセスが拒否されました。"});
    EXPECT_EQ(Slurp(files + "/cards.csv"), "a\r\n1\r\n");
    EXPECT_TRUE(ActiveDoc()->IsModified());
}

}  // namespace
