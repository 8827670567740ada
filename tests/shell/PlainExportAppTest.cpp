// The TAB, Hatena, RTF, JSON and XML exports, the saved copies, append-read and the browser
// preview through the running program: commands sent as the menu sends them, their dialogs
// answered through the dialog observer, messages through the scripted host, opened files through
// a scripted desktop opener.
#include "ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <cerrno>
#include <functional>

#include "CheckListBox.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "ExportCommands.h"
#include "FileCustom.h"
#include "File.h"
#include "FileDialog.h"
#include "ItemProperty.h"
#include "OutputLeave.h"
#include "Process.h"
#include "PropertyPage.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "StandardIds.h"
#include "TextSupport.h"

namespace {

class ExportApp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        // Every message is kept but the file dialogs' overwrite prompts (answered with Yes).
        host.OnUnscripted([this](const std::string& text) {
            if (text.find("上書きしますか") == std::string::npos) messages.push_back(text);
        });
        platform_testing::SetDesktopOpener([this](const CString& target) -> INT_PTR {
            opened.push_back(target.ToStdString());
            return PROGRAM_STARTED;
        });
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            if (auto* file = dynamic_cast<CFileDialog*>(&d)) {
                ++fileDialogs;
                if (fileAnswer.empty()) {
                    d.ClickButton(IDCANCEL);
                    return;
                }
                if (fileType) file->SelectFilterIndex(fileType);
                file->SetFileNameText(fileAnswer.c_str());
                d.ClickButton(IDOK);
                return;
            }
            if (dialogStep) dialogStep(id, d);
        });
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetDesktopOpener(nullptr);
        Shell::TearDown();
    }
    // Three cards: a value with a TAB, one with CR LF, one with "|".
    void Open(const std::string& bytes = "name,note\r\n\"a\tb\",\"x\r\ny\"\r\nc,d\r\ne,\"p|q\"\r\n") {
        ASSERT_TRUE(Start({WriteFile("cards.csv", bytes)}));
        ASSERT_NE(ActiveDoc(), nullptr);
    }
    void Send(UINT id) { Main()->SendMessage(WM_COMMAND, id, 0); }
    // The cards narrowed to these, as a search leaves them.
    void ShowOnly(std::initializer_list<UINT> cards) {
        CUIntArray shown;
        for (UINT card : cards) shown.Add(card);
        ActiveDoc()->GetData().SetVisibleCardIndices(shown);
        ActiveDoc()->UpdateAllViews(nullptr, 0xa0003);
    }
    // The list view active with rows first..last selected.
    void SelectRows(int first, int last) {
        Send(ID_VIEW_LIST);
        QApplication::processEvents();
        auto* list = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
        ASSERT_NE(list, nullptr);
        list->m_grid.MoveToCell(0, first);
        list->m_grid.SelectBlock(0, first, 1, last);
    }
    static std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
    std::string F(const std::string& name) const { return files + "/" + name; }
    // ブラウザ表示設定 with this template.
    void ChooseBrowserTemplate(const std::string& path) {
        dialogStep = [path](UINT id, CDialog& d) {
            if (id != 213) return;
            d.SetDlgItemText(1000, path.c_str());
            d.ClickButton(IDOK);
        };
        Send(ID_EXPORT_BROWSER_SETTINGS);
    }
    std::string Read(const std::string& name) const { return Slurp(F(name)); }

    std::vector<std::string> messages;
    std::vector<std::string> opened;
    std::string fileAnswer;
    int fileType = 0;
    int fileDialogs = 0;
    std::function<void(UINT, CDialog&)> dialogStep;
};

TEST_F(ExportApp, TableCommandsTakeTheSelectionOnlyFromTwoCardsOn) {
    Open();
    SelectRows(1, 1);
    Send(ID_EXPORT_TAB_COPY_TABLE);
    EXPECT_EQ(Clipboard(), "name\tnote\r\na\tb\tx y\r\nc\td\r\ne\tp|q\r\n");
    Send(ID_EXPORT_TAB_COPY_SELECTED);
    EXPECT_EQ(Clipboard(), "c\td\r\n");
    SelectRows(1, 2);
    Send(ID_EXPORT_TAB_COPY_TABLE);
    EXPECT_EQ(Clipboard(), "name\tnote\r\nc\td\r\ne\tp|q\r\n");
    fileAnswer = F("list.txt");
    Send(ID_EXPORT_TAB_SAVE_TABLE);
    EXPECT_EQ(Read("list.txt"), "name\tnote\r\nc\td\r\ne\tp|q\r\n");
    SelectRows(0, 0);
    Send(ID_EXPORT_TAB_SAVE_TABLE);
    EXPECT_EQ(Read("list.txt"), "name\tnote\r\na\tb\tx y\r\nc\td\r\ne\tp|q\r\n");
    for (const auto& m : messages) ADD_FAILURE() << m;
}

// In a folder others can write, another user has put a link at the export's name, leading to a
// private file of the user: the overwrite question names the link, and Yes puts the export in
// the link's place; the private file stays as it was. A link of the user's own is followed: the
// question names the file it leads to, and that file gets the export.
TEST_F(ExportApp, AnExportReplacesAnotherUsersLinkAtItsNameAndFollowsTheUsersOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    Open();
    fileAnswer = F("plain.txt");
    Send(ID_EXPORT_TAB_SAVE_TABLE);
    const std::string table = Read("plain.txt");
    ASSERT_FALSE(table.empty());
    const std::string privateDir = dir + "/private", secret = privateDir + "/secret.txt";
    ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    Put(secret, "private\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const std::string list = F("LIST1.TXT");
    auto lastQuestion = [&] { return CStringToUtf8(host.Questions().back().text); };

    ASSERT_EQ(::symlink(secret.c_str(), list.c_str()), 0);
    ASSERT_EQ(::lchown(list.c_str(), 65534, 65534), 0);
    fileAnswer = list;
    Send(ID_EXPORT_TAB_SAVE_TABLE);
    EXPECT_EQ(lastQuestion(), list + " は既に存在します。\n上書きしますか?");
    EXPECT_EQ(Slurp(secret), "private\n");
    struct stat st {};
    ASSERT_EQ(::lstat(list.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Slurp(list), table);

    ASSERT_EQ(::unlink(list.c_str()), 0);
    ASSERT_EQ(::symlink(secret.c_str(), list.c_str()), 0);
    Send(ID_EXPORT_TAB_SAVE_TABLE);
    EXPECT_EQ(lastQuestion(), secret + " は既に存在します。\n上書きしますか?");
    ASSERT_EQ(::lstat(list.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Slurp(secret), table);
    for (const auto& m : messages) ADD_FAILURE() << m;
}

TEST_F(ExportApp, CardFormAndHatenaOfTheSelection) {
    Open();
    SelectRows(0, 1);
    Send(ID_EXPORT_TAB_COPY_CARDS);
    const std::string cards = "name\ta\tb\r\nnote\r\nx\r\ny\r\n\r\nname\tc\r\nnote\td\r\n\r\n";
    EXPECT_EQ(Clipboard(), cards);
    fileAnswer = F("cards.txt");
    Send(ID_EXPORT_TAB_SAVE_CARDS);
    EXPECT_EQ(Read("cards.txt"), cards);
    Send(ID_EXPORT_HATENA_COPY_SELECTED);
    EXPECT_EQ(Clipboard(), "|a\tb|x y|\r\n|c|d|\r\n");
    Send(ID_EXPORT_HATENA_COPY_ALL);
    EXPECT_EQ(Clipboard(), "|*name|*note|\r\n|a\tb|x y|\r\n|c|d|\r\n|e|p|q|\r\n");
}

TEST_F(ExportApp, ATextFileThatCannotBeWrittenKeepsTheOldOneAndSaysWhy) {
    Open();
    SelectRows(0, 1);
    Put(F("list.txt"), "old");
    fileAnswer = F("list.txt");
    platform_testing::FailWritesAfter(5, ENOSPC);
    Send(ID_EXPORT_TAB_SAVE_TABLE);
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_EQ(Read("list.txt"), "old");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(F("list.txt")), std::string::npos);
    fileAnswer = F("none/list.txt");
    Send(ID_EXPORT_TAB_SAVE_TABLE);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "出力ファイルを開けません:" + F("none/list.txt") + "\nファイルが見つかりません。");
}

// Each export that cannot write its file says so once, with the path and the system's reason
// (a full disk or quota in the words of the card-file save), and the old file stays.
TEST_F(ExportApp, EveryExportThatCannotWriteSaysWhereAndWhyOnce) {
    Open();
    SelectRows(0, 0);
    WriteFile("t.rtf", "{\\rtf1 {%[name]}}");
    std::string out;
    dialogStep = [&](UINT id, CDialog& d) {
        if (id == 229 || id == 231) {
            if (id == 231) d.SetDlgItemText(357, F("t.rtf").c_str());
            d.SetDlgItemText(356, out.c_str());
            d.ClickButton(IDOK);
        } else if (id == 257) {
            d.SetDlgItemText(404, out.c_str());
            static_cast<CCheckListBox*>(d.GetDlgItem(258))->SetCheck(0, 1);
            d.ClickButton(IDOK);
        }
    };
    const struct {
        UINT command;
        const char* name;
        const char* cannotOpen;  // the command's own words for a file it cannot create
    } exports[] = {
        {ID_EXPORT_TAB_SAVE_TABLE, "list.txt", "出力ファイルを開けません"},
        {ID_EXPORT_TAB_SAVE_CARDS, "cards.txt", "出力ファイルを開けません"},
        {ID_EXPORT_RTF, "cards.rtf", "書き込みファイルが開けません"},
        {ID_EXPORT_RTF_TEMPLATE, "filled.rtf", "エラー：出力先ファイルが開けません"},
        {ID_EXPORT_JSON, "out.json", "ファイルのオープンに失敗しました"},
    };
    const struct {
        const char* folder;
        int error;  // of the device, 0 for none
        const char* reason;
    } devices[] = {
        {"", ENOSPC, "ディスクがいっぱいです。"},
        {"", EDQUOT, "ディスクがいっぱいです。"},
        {"none/", 0, "ファイルが見つかりません。"},
    };
    for (const auto& e : exports) {
        for (const auto& device : devices) {
            SCOPED_TRACE(std::to_string(e.command) + " " + device.reason);
            out = F(std::string(device.folder) + e.name);
            fileAnswer = out;
            if (device.error) Put(out, "old");
            messages.clear();
            if (device.error) platform_testing::FailWritesAfter(5, device.error);
            Send(e.command);
            platform_testing::FailWritesAfter(-1, 0);
            ASSERT_EQ(messages.size(), 1u);
            if (device.error) {
                EXPECT_NE(messages[0].find(":" + out + "\n" + device.reason), std::string::npos) << messages[0];
                EXPECT_EQ(Slurp(out), "old");
            } else {
                EXPECT_EQ(messages[0], e.cannotOpen + (":" + out) + "\n" + device.reason);
            }
        }
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(ExportApp, FilteredCardsAndAnEmptyCopyUnderNewNames) {
    Open();
    CQueltData& data = ActiveDoc()->GetData();
    ShowOnly({0, 2});
    fileAnswer = F("some.csv");
    Send(ID_FILE_SAVE_FILTERED);
    EXPECT_EQ(Read("some.csv"), "name,note\r\n\"a\tb\",\"x\r\ny\"\r\ne,\"p|q\"\r\n");
    EXPECT_EQ(ActiveDoc()->GetPathName().ToStdString(), F("cards.csv"));
    EXPECT_FALSE(ActiveDoc()->IsModified());

    // The empty copy of the filtered file: the items and one new card; not opened.
    fileAnswer = F("empty.csv");
    host.Answer(IDNO);
    Send(ID_FILE_SAVE_EMPTY_COPY);
    EXPECT_EQ(Read("empty.csv"), "name,note\r\n,\r\n");
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "保存したファイルを開きますか？");
    EXPECT_EQ(data.DisplayCardCount(), 2);
}

// Whatever the format the name asks for, the narrowed save writes the shown cards alone: the
// hidden one never leaves with the file.
TEST_F(ExportApp, FilteredCardsAloneAreWrittenInEveryFormat) {
    Open();
    CQueltData& data = ActiveDoc()->GetData();
    ShowOnly({0, 2});
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"some.csv", "name,note\r\n\"a\tb\",\"x\r\ny\"\r\ne,\"p|q\"\r\n"},
        {"some.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n\r\n<QUELT>\r\n\r\n"
         "<CARD no=\"1\">\r\n\t<name>a\tb</name>\r\n\t<note>x\r\ny</note>\r\n</CARD>\r\n"
         "<CARD no=\"2\">\r\n\t<name>e</name>\r\n\t<note>p|q</note>\r\n</CARD>\r\n"
         "\r\n</QUELT>\r\n"},
        {"some.qcj",
         "{\r\n\"items\":[\"name\",\"note\"],\r\n"
         "\"cards\":[[\"a\\tb\",\"x\\r\\ny\"],\r\n[\"e\",\"p|q\"]\r\n\r\n]\r\n}\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fileAnswer = F(c.name);
        Send(ID_FILE_SAVE_FILTERED);
        EXPECT_EQ(Read(c.name), c.bytes);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(data.GetAllCardCount(), 3);
}

TEST_F(ExportApp, FilteredCardsInAUserFormatAreWrittenInThatFormat) {
    CFileCustom("Semi", "sc", ";", "").Save(1);
    Store().WriteProfileInt("FileCustom", "Count", 1);
    Open("name,note\r\nc,d\r\ne,f\r\n");
    fileAnswer = F("some.sc");
    fileType = 9;  // the first user-defined format follows the eight fixed types
    Send(ID_FILE_SAVE_FILTERED);
    EXPECT_EQ(Read("some.sc"), "name;note\r\nc;d\r\ne;f\r\n");
    EXPECT_EQ(CQueltDoc::LookupFileMode(CString(F("some.sc").c_str())), 1001);
}

TEST_F(ExportApp, UnifyingTheQuotingChangesTheDisplayedCardsOnly) {
    Open();
    CQueltData& data = ActiveDoc()->GetData();
    CUIntArray shown;
    shown.Add(1);
    data.SetVisibleCardIndices(shown);
    dialogStep = [](UINT id, CDialog& d) {
        if (id == 113) {
            d.CheckRadioButton(1000, 1001, 1001);
            d.ClickButton(IDOK);
        }
    };
    Send(ID_FILE_UNIFY_QUOTING);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_TRUE(data.GetAllCard(1)->GetQuoteFlag(0));
    EXPECT_FALSE(data.GetAllCard(2)->GetQuoteFlag(0));
    EXPECT_EQ(Profile("System", "Quart", -1), 1);
}

TEST_F(ExportApp, AppendReadByPositionOneUndoStepNoLock) {
    Open();
    fileAnswer = WriteFile("more.csv", "note,name\r\n1,2\r\n3,4\r\n").ToStdString();
    Send(ID_FILE_APPEND_READ);
    CQueltData& data = ActiveDoc()->GetData();
    ASSERT_EQ(data.DisplayCardCount(), 5);
    EXPECT_EQ(std::string(data.CardAt(3)->ValueView(0)), "1");
    EXPECT_NE(::access(F("more.csv.lock").c_str(), F_OK), 0);
    Send(ID_EDIT_UNDO);
    EXPECT_EQ(data.DisplayCardCount(), 3);

    fileAnswer = WriteFile("wide.csv", "a,b,c\r\n1,2,3\r\n").ToStdString();
    Send(ID_FILE_APPEND_READ);
    fileAnswer = WriteFile("emoji.csv", "name,note\r\n\xF0\x9F\x98\x80,1\r\n").ToStdString();
    Send(ID_FILE_APPEND_READ);
    fileAnswer = WriteFile("empty.csv", "").ToStdString();
    Send(ID_FILE_APPEND_READ);
    // A read the user stops part-way appends nothing.
    std::string big = "name,note\r\n";
    while (big.size() < 6'000'000) big += "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\r\n";
    fileAnswer = WriteFile("big.csv", big).ToStdString();
    host.CancelProgressAt(1);
    Send(ID_FILE_APPEND_READ);
    EXPECT_EQ(data.DisplayCardCount(), 3);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "項目数が違うため、追加読み込み出来ません");
    EXPECT_EQ(messages[1], "ファイルが開けません");
    EXPECT_EQ(messages[2], "データを最後まで読み込めません");
    ASSERT_EQ(host.ReadOnlyNotices().size(), 1u);
    EXPECT_EQ(host.ReadOnlyNotices()[0].mode, kReadOnlyUnmappable);
}

TEST_F(ExportApp, AppendReadOfFilesOfOtherShapesAndEncodings) {
    Open();
    CQueltData& data = ActiveDoc()->GetData();
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += (i ? "," : "") + std::string(255, 'a' + i % 26);
    const std::string euc = "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8";  // 日本語のテキスト
    const std::string jis = "\x1B\x24\x42\x46\x7C\x4B\x5C\x38\x6C\x24\x4E\x25\x46\x25\x2D\x25\x39\x25\x48\x1B\x28\x42";
    const struct {
        const char* name;
        std::string bytes;
        int added;              // cards appended
        const char* message;    // the one message shown, or none
        const char* firstName;  // the first appended card's name (UTF-8)
    } cases[] = {
        {"header.csv", "name,note\r\n", 1, nullptr, ""},  // read as one empty card, as any file
        {"wide.csv", wide + "\r\n" + wide + "\r\n", 0, "項目数が違うため、追加読み込み出来ません", nullptr},
        {"euc.csv", "name,note\r\n" + euc + ",1\r\n" + euc + euc + ",2\r\n", 2, nullptr, "日本語のテキスト"},
        {"jis.csv", "name,note\r\n" + jis + ",1\r\n", 1, nullptr, "日本語のテキスト"},
        {"utf8.csv", "name,note\r\n\xE6\x97\xA5\xE6\x9C\xAC,1\r\n", 1, nullptr, "日本"},
        {"utf16.csv", std::string("\xFF\xFEn\0a\0m\0e\0", 10), 0, "ファイルが開けません", nullptr},
        // Read changed, as a file opened read-only for it: a zero byte, values past the 300th.
        {"zero.csv", std::string("name,note\r\na\0b,1\r\n", 18), 0,
         "2行目に読み込めない値があります。追加するとその値が変わるため、追加読み込みしません。", nullptr},
        {"long.csv", "name,note\r\n1,2\r\n" + wide + ",x,y\r\n", 0,
         "3行目に読み込めない値があります。追加するとその値が変わるため、追加読み込みしません。", nullptr},
    };
    for (const auto& c : cases) {
        messages.clear();
        fileAnswer = WriteFile(c.name, c.bytes).ToStdString();
        Send(ID_FILE_APPEND_READ);
        EXPECT_EQ(data.DisplayCardCount(), 3 + c.added) << c.name;
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.name;
        if (c.firstName && data.DisplayCardCount() > 3) {
            EXPECT_EQ(U(CString(data.CardAt(3)->ValueView(0))), c.firstName);
        }
        if (c.added) Send(ID_EDIT_UNDO);
        EXPECT_EQ(data.DisplayCardCount(), 3) << c.name;
    }
    EXPECT_TRUE(host.ReadOnlyNotices().empty());
}

TEST_F(ExportApp, XmlNamesAndTheXmlFile) {
    EXPECT_EQ(CExportCommands::SuggestXmlName("/a/my.data/cards", "cards").ToStdString(), "/a/my.data/cards.xml");
    EXPECT_EQ(CExportCommands::SuggestXmlName("/a/b/cards.csv", "cards.csv").ToStdString(), "/a/b/cards.xml");
    EXPECT_EQ(CExportCommands::SuggestXmlName("", "quelt1").ToStdString(), "quelt1.xml");
    Open("name,note\r\nc,d\r\n");
    fileAnswer = F("cards.xml");
    Send(ID_EXPORT_XML);
    EXPECT_NE(Read("cards.xml").find("<name>c</name>"), std::string::npos);
}

TEST_F(ExportApp, JsonDialogRefusesThenWritesAndItsSettingsAreSavedWithTheFile) {
    Open("name,note,x\r\nc,\"d/\"\"\",1\r\n");
    int runs = 0;
    dialogStep = [&](UINT id, CDialog& d) {
        if (id != 257) return;
        auto* list = dynamic_cast<CCheckListBox*>(d.GetDlgItem(258));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 3);
        d.ClickButton(IDOK);  // no file name
        d.SetDlgItemText(404, F("out.json").c_str());
        for (int i = 0; i < 3; ++i) list->SetCheck(i, 0);
        d.ClickButton(IDOK);  // no item
        list->SetCheck(1, 1);
        ++runs;
        d.ClickButton(IDOK);
    };
    Send(ID_EXPORT_JSON);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(messages, (std::vector<std::string>{"出力ファイル名を指定してください",
                                                  "最低一つは検索リストに表示する項目が必要です",
                                                  "JSONファイルの作成が完了しました"}));
    EXPECT_EQ(Read("out.json"), "{\r\n\"data\":[{ \"no\":1,\"note\":\"d\\/\\\"\"}\r\n\r\n]\r\n}\r\n");
    EXPECT_TRUE(ActiveDoc()->IsModified());
    Send(ID_FILE_SAVE);
    Send(ID_FILE_CLOSE);
    ASSERT_TRUE(app->OpenDocumentFile(F("cards.csv").c_str()));
    CQueltData& data = ActiveDoc()->GetData();
    EXPECT_EQ(data.m_property.m_jsonFileName.ToStdString(), F("out.json"));
    EXPECT_FALSE(data.m_header.GetItemProperty(0).IsJsonOutput());
    EXPECT_TRUE(data.m_header.GetItemProperty(1).IsJsonOutput());
}

TEST_F(ExportApp, JsonOfAFilteredSortedJapaneseFileHasEveryCardInFileOrderInUtf8) {
    // Items 名前 and メモ in code page 932; the cards う, あ (a TAB and a line break), い.
    Open(S("名前,メモ\r\nう,1\r\nあ,\"a\tb\r\nc\"\r\nい,3\r\n").ToStdString());
    CQueltData& data = ActiveDoc()->GetData();
    CUIntArray shown;  // only い then う, in that order
    shown.Add(2);
    shown.Add(0);
    data.SetVisibleCardIndices(shown);
    ActiveDoc()->UpdateAllViews(nullptr, 0xa0003);
    dialogStep = [&](UINT id, CDialog& d) {
        if (id != 257) return;
        auto* list = dynamic_cast<CCheckListBox*>(d.GetDlgItem(258));
        ASSERT_NE(list, nullptr);
        d.SetDlgItemText(404, F("out.json").c_str());
        list->SetCheck(0, 0);
        list->SetCheck(1, 1);
        d.ClickButton(IDOK);
    };
    Send(ID_EXPORT_JSON);
    EXPECT_EQ(Read("out.json"), "{\r\n\"data\":[{ \"no\":1,\"メモ\":\"1\"},\r\n"
                                "{ \"no\":2,\"メモ\":\"a\\tb\\r\\nc\"},\r\n"
                                "{ \"no\":3,\"メモ\":\"3\"}\r\n\r\n]\r\n}\r\n");
    EXPECT_EQ(messages, std::vector<std::string>{"JSONファイルの作成が完了しました"});
}

TEST_F(ExportApp, RtfExportOfTheSelectedCardsThenOpenedOnlyAsRtf) {
    Open("name,note\r\n\x95\x5C,\"x\r\n{y}\"\r\n");
    SelectRows(0, 0);
    std::string out = F("cards.rtf");
    dialogStep = [&](UINT id, CDialog& d) {
        if (id != 229) return;
        d.SetDlgItemText(356, out.c_str());
        d.ClickButton(IDOK);
    };
    Send(ID_EXPORT_RTF);
    const std::string header =
        "{\\rtf1\\ansi\\ansicpg932\\deff0\n{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}\n"
        "{\\colortbl ;\\red0\\green0\\blue0;}\n\\paperw11907\\paperh16840\n";
    // The print setting's ＭＳ ゴシック at 36 (a third of it, 12 pixels at 96 dpi): 9 points.
    EXPECT_EQ(Read("cards.rtf"), header + "\\fs18" + "\\b1 name\\b0 \t \\'95\\'5c\n\\par" +
                                      "\\b1 note\\b0\n\\par x\n\\par \\{y\\}\n\\par\\page}\n");
    EXPECT_EQ(opened, std::vector<std::string>{F("cards.rtf")});
    EXPECT_EQ(ActiveDoc()->GetData().m_property.m_rtfOutFile.ToStdString(), F("cards.rtf"));
    EXPECT_TRUE(ActiveDoc()->IsModified());
    out = F("run.sh");
    Send(ID_EXPORT_RTF);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(messages.empty());

}

// A card file whose reading lost characters (read-only, then): every command that writes its
// values to files asks before writing, once however many files it writes. Cancel, the default,
// writes nothing; OK writes them. Neither answer holds for the next command.
TEST_F(ExportApp, EveryExportOfValuesThatLostCharactersAsksOnceEachTime) {
    Open("name\r\nok\r\n😀\r\n𠮷田\r\n");
    ASSERT_TRUE(ActiveDoc()->GetData().IsReadOnly());
    SelectRows(0, 2);
    WriteFile("t.rtf", "{\\rtf1 {%[name]}}");
    const std::string question =
        "cards.csv（UTF-8）には、QUELTで扱えない文字が2文字あります（最初は3行目）。"
        "保存するとこれらの文字が失われます。保存しますか？";
    const struct {
        const char* name;
        UINT command;
        std::vector<std::string> outs;  // every file the command writes
        int first;                       // the answer to the question before (0: none)
    } roads[] = {
        {"TAB 表形式", ID_EXPORT_TAB_SAVE_TABLE, {"list.txt"}, 0},
        {"TAB カード形式", ID_EXPORT_TAB_SAVE_CARDS, {"cards.txt"}, 0},
        {"RTF出力", ID_EXPORT_RTF, {"cards.rtf"}, 0},
        {"RTF埋め込み出力", ID_EXPORT_RTF_TEMPLATE, {"filled-1.rtf", "filled-2.rtf", "filled-3.rtf"},
         IDYES},  // each selected card, to a file of its own
        {"JSON出力", ID_EXPORT_JSON, {"out.json"}, 0},
        {"XML出力", ID_EXPORT_XML, {"cards.xml"}, 0},
        {"HTML 表形式", ID_EXPORT_HTML_SAVE_TABLE, {"list.html"}, 0},
        {"HTML カード", ID_EXPORT_HTML_SAVE_CARDS, {"page.html"}, 0},
        {"検索CGI", ID_WEB_SEARCH_CGI, {"search.cgi", "search.html"}, 0},
        {"件数集計 CSV出力", ID_DATA_COUNT_VALUES, {"count.csv"}, IDNO},  // every card, not the selected
    };
    const std::string* out = nullptr;  // the command's first file
    dialogStep = [&](UINT id, CDialog& d) {
        if (dynamic_cast<CPropertyPage*>(&d)) return;
        switch (id) {
            case 0: {  // the HTML or CGI sheet: the output names on its first page
                auto& sheet = static_cast<CPropertySheet&>(d);
                if (out->find("search") == 0) {
                    sheet.GetPage(0)->SetDlgItemText(1001, F("search.html").c_str());
                    sheet.GetPage(0)->SetDlgItemText(1003, F("search.cgi").c_str());
                } else {
                    sheet.GetPage(0)->SetDlgItemText(276, F(*out).c_str());
                }
                sheet.ClickButton(IDOK);
                return;
            }
            case 162:  // 件数集計: CSV出力, then closed
                d.ClickButton(1001);
                d.ClickButton(IDCANCEL);
                return;
            case 229:
                d.SetDlgItemText(356, F(*out).c_str());
                break;
            case 231:
                d.SetDlgItemText(357, F("t.rtf").c_str());
                d.SetDlgItemText(356, F("filled.rtf").c_str());
                break;
            case 257:
                d.SetDlgItemText(404, F(*out).c_str());
                static_cast<CCheckListBox*>(d.GetDlgItem(258))->SetCheck(0, 1);
                break;
            default:
                ADD_FAILURE() << "dialog " << id;
        }
        d.ClickButton(IDOK);
    };
    // The files the save routine was given leave to write: a road that went around its question
    // would write a file that is not among them.
    std::vector<std::string> given;
    platform_testing::SetOutputLeaveWatcher(
        [&](const CString& path) { given.push_back(CStringToUtf8(path)); });
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        out = &road.outs[0];
        fileAnswer = F(*out);
        for (const int answer : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(answer);
            given.clear();
            const std::size_t before = host.Questions().size();
            if (road.first) host.Answer(road.first);
            host.Answer(answer);
            Send(road.command);
            QApplication::processEvents();
            const auto& asked = host.Questions();
            std::vector<int> answers;  // to the loss question
            for (std::size_t k = before; k < asked.size(); ++k)
                if (U(asked[k].text) == question) answers.push_back(asked[k].answer);
            EXPECT_EQ(answers, std::vector<int>{answer});
            EXPECT_EQ(host.PendingAnswers(), 0);
            for (const std::string& name : road.outs) {
                EXPECT_EQ(::access(F(name).c_str(), F_OK) == 0, answer == IDOK) << name;
                EXPECT_EQ(std::count(given.begin(), given.end(), F(name)), answer == IDOK ? 1 : 0)
                    << name;
            }
        }
    }
    platform_testing::SetOutputLeaveWatcher(nullptr);
    EXPECT_EQ(Read("cards.csv"), "name\r\nok\r\n😀\r\n𠮷田\r\n");
}

TEST_F(ExportApp, RtfTemplateForEachOfThreeSelectedCards) {
    Open("name,note\r\nA,1\r\nB,2\r\nC,3\r\n");
    WriteFile("t.rtf", "{\\rtf1 {%[name]}}");
    SelectRows(0, 2);
    dialogStep = [&](UINT id, CDialog& d) {
        if (id != 231) return;
        d.SetDlgItemText(357, F("t.rtf").c_str());
        d.SetDlgItemText(356, F("o.rtf").c_str());
        d.ClickButton(IDOK);
    };
    host.Answer(IDYES);
    Send(ID_EXPORT_RTF_TEMPLATE);
    EXPECT_EQ(Read("o-1.rtf"), "{\\rtf1 {A}}");
    EXPECT_EQ(Read("o-2.rtf"), "{\\rtf1 {B}}");
    EXPECT_EQ(Read("o-3.rtf"), "{\\rtf1 {C}}");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ProfileText("RtfTemplate", "TemplateFile").ToStdString(), F("t.rtf"));

    // One card, then "開く" and "印刷して閉じる" both open the output as one argument; an
    // output that is no RTF file is written but not opened.
    SelectRows(1, 1);
    std::string output = F("one.rtf");
    dialogStep = [&](UINT id, CDialog& d) {
        if (id != 231) return;
        d.SetDlgItemText(356, output.c_str());
        static_cast<CComboBox*>(d.GetDlgItem(364))->SetCurSel(2);
        d.ClickButton(IDOK);
    };
    Send(ID_EXPORT_RTF_TEMPLATE);
    EXPECT_EQ(Read("one.rtf"), "{\\rtf1 {B}}");
    EXPECT_EQ(opened, std::vector<std::string>{F("one.rtf")});
    output = F("run.sh");
    Send(ID_EXPORT_RTF_TEMPLATE);
    EXPECT_EQ(Read("run.sh"), "{\\rtf1 {B}}");
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(Profile("RtfTemplate", "Preview", -1), 2);
}

TEST_F(ExportApp, BrowserPreviewThroughTheDefaultPrivateFileAndPerFileTemplates) {
    Open("name,note\r\n<b>,\"a\r\nb\"\r\n");
    // No template yet: the open failure, then the command's advice.
    Send(ID_EXPORT_BROWSER);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "ブラウザ表示にはテンプレートファイルの作成が必要です。ブラウザ表示設定を行ってください。");
    EXPECT_TRUE(opened.empty());

    WriteFile("t1.html", "<p>%%1%%</p><p>%%2%%</p>\r\n");
    ChooseBrowserTemplate(F("t1.html"));
    Send(ID_EXPORT_BROWSER);
    ASSERT_EQ(opened.size(), 1u);
    const std::string preview = opened[0];
    EXPECT_EQ(Slurp(preview), "<p>&lt;b&gt;</p><p>a<br>b</p>\r\n");
    const std::string folder = preview.substr(0, preview.rfind('/'));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ProfileText("Template", F("cards.csv").c_str()).ToStdString(), F("t1.html"));
    // The default preview shown in the settings is kept as the default, not as its path.
    EXPECT_EQ(ProfileText("Template", "PreviewFile").ToStdString(), "");

    // Another file keeps its own template.
    WriteFile("t2.html", "%%1%%!\r\n");
    ASSERT_TRUE(app->OpenDocumentFile(WriteFile("other.csv", "k\r\nv\r\n")));
    ChooseBrowserTemplate(F("t2.html"));
    Send(ID_EXPORT_BROWSER);
    EXPECT_EQ(Slurp(opened.back()), "v!\r\n");
    EXPECT_EQ(ProfileText("Template", F("cards.csv").c_str()).ToStdString(), F("t1.html"));

    // The default preview and its folder go with the program.
    app->m_pMainWnd->DestroyWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
    EXPECT_NE(::access(folder.c_str(), F_OK), 0);
}

// The other member of a shared folder puts links of theirs to the user's private files at the
// names the user types: the RTF template and the browser preview's template (the roads that
// bring in cards are OthersLinkApp's). Each is refused with the notice's words; nothing of the
// private files reaches the document or any output.
TEST_F(ExportApp, TemplatesOnAnotherUsersLinkAreRefusedWithTheNotice) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    const std::string privateDir = dir + "/private";
    ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    auto privateFile = [&](const std::string& name, const std::string& bytes) {
        Put(privateDir + "/" + name, bytes);
        ::chmod((privateDir + "/" + name).c_str(), 0600);
        const std::string link = F(name);
        EXPECT_EQ(::symlink((privateDir + "/" + name).c_str(), link.c_str()), 0);
        EXPECT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
        return privateDir + "/" + name;
    };
    const std::string rtf = privateFile("tpl.rtf", "{\\rtf1 secret 4711 {%[name]}}");
    const std::string html = privateFile("tpl.html", "<p>secret 4711 %%1%%</p>\r\n");
    Open();
    const struct {
        const char* what;
        std::function<void()> run;
        std::string told;
    } cases[] = {
        {"RTF埋め込み出力",
         [&] {
             SelectRows(0, 0);
             dialogStep = [&](UINT id, CDialog& d) {
                 if (id != 231) return;
                 d.SetDlgItemText(357, F("tpl.rtf").c_str());
                 d.SetDlgItemText(356, F("filled.rtf").c_str());
                 d.ClickButton(IDOK);
             };
             Send(ID_EXPORT_RTF_TEMPLATE);
         },
         "エラー：テンプレートファイルが開けません:" + F("tpl.rtf") + "\n" + OthersLinkRefusal(rtf)},
        {"ブラウザ表示",
         [&] {
             ChooseBrowserTemplate(F("tpl.html"));
             Send(ID_EXPORT_BROWSER);
         },
         "ファイルのオープンに失敗しました:" + F("tpl.html") + "\n" + OthersLinkRefusal(html)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        c.run();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0], c.told);
    }
    CQueltData& data = ActiveDoc()->GetData();
    EXPECT_EQ(data.GetAllCardCount(), 3);
    for (int i = 0; i < data.GetAllCardCount(); ++i)
        EXPECT_EQ(std::string(data.GetAllCard(i)->ValueView(0)).find("secret"), std::string::npos);
    EXPECT_EQ(Slurp(F("filled.rtf")).find("secret"), std::string::npos);
    for (const std::string& page : opened) EXPECT_EQ(Slurp(page).find("secret"), std::string::npos);
}

TEST_F(ExportApp, TheMenuBarOffersTheNewCommandsEnabled) {
    Open();
    QMenu* file = Main()->GetMainWindowWidget()->menuBar()->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QMenu* out = nullptr;
    for (QAction* a : file->actions())
        if (a->text() == QStringLiteral("エクスポート(&K)")) out = a->menu();
    ASSERT_NE(out, nullptr);
    // The enabled entries, those of its menus too ("menu > entry").
    std::vector<std::string> enabled;
    for (QAction* a : out->actions()) {
        if (!a->isEnabled() || a->isSeparator()) continue;
        enabled.push_back(a->text().toStdString());
        if (QMenu* sub = a->menu())
            for (QAction* b : sub->actions())
                if (b->isEnabled() && !b->isSeparator())
                    enabled.push_back(a->text().toStdString() + " > " + b->text().toStdString());
    }
    for (const char* entry : {"TAB区切りテキスト(&T) > 表形式での保存(&I)...", "はてな記法でコピー - 選択(&R)",
                              "RTF埋め込み出力(&U)...", "JSON出力(&O)...", "ブラウザ表示(&B)", "ブラウザ表示設定(&S)..."})
        EXPECT_NE(std::find(enabled.begin(), enabled.end(), entry), enabled.end()) << entry;
}

}  // namespace
