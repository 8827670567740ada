// Opening files: the filters, the open mode a filter gives, settings files standing for their
// card files, the view a file opens in, the first document at start, the hand-overs used once.
#include "ShellFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "../carddb/SettingsTestSupport.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "FileCustom.h"
#include "FileDialog.h"
#include "ListFrame.h"
#include "MDIChildWnd.h"
#include "PipeWatch.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "Screenshot.h"
#include "StandardIds.h"
#include "StatusBar.h"
#include "Time.h"

namespace {

void TwoCustomFormats() {
    CFileCustom(SJ("ピリオド区切り"), "prd", ".", "").Save(1);
    CFileCustom(SJ("セミコロン"), "scl", ";", "").Save(2);
    GetProfileStore().WriteProfileInt("FileCustom", "Count", 2);
}

TEST_F(Shell, TheOpenAndSaveFiltersAreAsWritten) {
    app = std::make_unique<TestQueltApp>();
    const std::string fixtures = std::string(QUELT_FIXTURES) + "/appframe/filters/";
    EXPECT_EQ(CStringToUtf8(CQueltApp::BuildOpenFilter()), Slurp(fixtures + "open-0.txt"));
    EXPECT_EQ(CStringToUtf8(app->BuildSaveFilter()), Slurp(fixtures + "save-0.txt"));
    TwoCustomFormats();
    EXPECT_EQ(CStringToUtf8(CQueltApp::BuildOpenFilter()), Slurp(fixtures + "open-2.txt"));
    EXPECT_EQ(CStringToUtf8(app->BuildSaveFilter()), Slurp(fixtures + "save-2.txt"));
    EXPECT_EQ(app->GetDefaultExt(), "qcsv");
}

TEST_F(Shell, TheChosenFilterGivesTheOpenMode) {
    const struct {
        int index, count, mode;
    } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 1}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0},
                 {7, 2, 1001}, {8, 2, 1002}, {9, 2, 0}, {4, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CQueltApp::OpenModeFromFilterIndex(c.index, c.count), c.mode)
            << c.index << " of " << c.count;
}

TEST_F(Shell, ASettingsFileOpensItsCardFile) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    const CString qcsv = Sample("a.qcsv");
    WriteFile("a.qcv", "");
    WriteFile("a.csv", "x\r\n1\r\n");
    Sample("b.csv");
    WriteFile("b.qcv", "");
    WriteFile("c.qcv", "");

    CDocument* a = app->OpenDocumentFile(CString((files + "/a.qcv").c_str()));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetPathName(), qcsv);
    CDocument* b = app->OpenDocumentFile(CString((files + "/b.qcv").c_str()));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPathName(), CString((files + "/b.csv").c_str()));
    host.Answer(IDOK);
    EXPECT_EQ(app->OpenDocumentFile(CString((files + "/c.qcv").c_str())), nullptr);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text,
              SJ("ファイルが開けません - ") + (files + "/c.csv").c_str() + SJ("\nファイルが見つかりません。"));
}

TEST_F(Shell, AnOpenFileIsActivatedAndPathsCompareExactly) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    const CString path = Sample("a.qcsv");
    Sample("A.qcsv");
    CDocument* doc = app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    // The same file by a relative name is the open document; a name in other letter case is
    // another file.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(files));
    EXPECT_EQ(app->OpenDocumentFile("./a.qcsv"), doc);
    EXPECT_EQ(app->FindOpenDocument(CString((files + "/A.qcsv").c_str())), nullptr);
    EXPECT_EQ(Children().size(), 1u);

    // The hand-overs are used once, also when the file was only activated.
    app->m_nPendingOpenMode = 1;
    app->m_nCommandLineCard = 3;
    EXPECT_EQ(app->OpenDocumentFile(path), doc);
    EXPECT_EQ(app->m_nPendingOpenMode, -1);
    EXPECT_EQ(app->m_nCommandLineCard, 0);
    QDir::setCurrent(before);
}

TEST_F(Shell, TheFirstViewOfAFileFollowsItsSettingsElseViewCard) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    const struct {
        int firstView;  // -1: no settings file
        int viewCard;
        int cards, lists;
    } cases[] = {{-1, 0, 1, 0}, {-1, 1, 0, 1}, {-1, 2, 1, 1}, {1, 1, 1, 0},
                 {2, 0, 0, 1},  {3, 0, 1, 1},  {7, 1, 1, 0}};
    int n = 0;
    for (const auto& c : cases) {
        GetProfileStore().WriteProfileInt("View", "Card", c.viewCard);
        ASSERT_TRUE(Start());
        const std::string name = "f" + std::to_string(n++);
        const CString path = Sample(name + ".qcsv");
        if (c.firstView >= 0)
            WriteFile(name + ".qcj", "{\"prop\": {\"FirstView\": " + std::to_string(c.firstView) + "}}");
        ASSERT_NE(app->OpenDocumentFile(path), nullptr) << name;
        int cards = 0, lists = 0;
        for (CMDIChildWnd* child : Children()) {
            cards += dynamic_cast<CQueltFrame*>(child) != nullptr;
            lists += dynamic_cast<CListFrame*>(child) != nullptr;
        }
        EXPECT_EQ(cards, c.cards) << name;
        EXPECT_EQ(lists, c.lists) << name;
        // Opening it again only activates it.
        app->OpenDocumentFile(path);
        EXPECT_EQ(static_cast<int>(Children().size()), c.cards + c.lists) << name;
        Main()->DestroyWindow();
        app.reset();
    }
}

TEST_F(Shell, IniFileModeChoosesTheFirstDocument) {
    const CString sample = Sample();
    const CString missing = CString((files + "/missing.qcsv").c_str());
    const struct {
        int mode;
        bool withArg;
        const char* iniFile;  // "S" the sample, "M" a missing file
        BOOL started;
        const char* title;  // of the document opened, "" for none
    } cases[] = {
        {1, false, "", TRUE, "Quelt1"},
        {1, false, "S", TRUE, "addressbook.qcsv"},
        {1, false, "M", TRUE, ""},
        {1, true, "", TRUE, "addressbook.qcsv"},
        {0, false, "S", TRUE, "Quelt1"},
        {0, true, "", TRUE, "addressbook.qcsv"},
        {2, false, "S", TRUE, ""},
        {2, true, "", TRUE, "addressbook.qcsv"},
    };
    AnswerNewFileWith("name");
    for (const auto& c : cases) {
        GetProfileStore().WriteProfileInt("System", "IniFileMode", c.mode);
        const std::string ini = c.iniFile;
        GetProfileStore().WriteProfileString("System", "IniFile",
                                             ini == "S" ? sample : ini == "M" ? missing : CString());
        if (ini == "M") host.Answer(IDOK);
        std::vector<CString> args;
        if (c.withArg) args.push_back(sample);
        EXPECT_EQ(Start(args), c.started) << c.mode << " " << c.iniFile;
        CQueltDoc* doc = ActiveDoc();
        EXPECT_EQ(doc ? doc->GetTitle().ToStdString() : std::string(), c.title)
            << c.mode << " " << c.iniFile;
        Main()->DestroyWindow();
        app.reset();
    }
}

// A unix socket bound at the path, as a server leaves one behind.
void BindSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof a.sun_path);
    std::strcpy(a.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
}

// Names that are no regular file (a named pipe, whose open would wait for a writer, a folder, a
// socket, a device) are refused at once with the message of a missing file, each with its reason.
TEST_F(Shell, AFileNamedAtStartThatCannotBeReadIsReportedAndTheProgramRunsOn) {
    const CString missing = CString((files + "/missing.qcsv").c_str());
    const CString unclosed = WriteFile("unclosed.csv", "a,b\r\n1,x\r\n2,\"open\r\n3,y\r\n");
    const CString pipe = CString((files + "/pipe.csv").c_str());
    PipeWatch watch(pipe.GetString());
    ASSERT_TRUE(watch.Made());
    const CString folder = CString((files + "/folder.csv").c_str());
    ASSERT_EQ(::mkdir(folder, 0755), 0);
    const CString socket = CString((files + "/socket.csv").c_str());
    BindSocket(socket.GetString());
    const struct {
        CString path;
        CString says;
    } cases[] = {
        {missing, SJ("ファイルが開けません - ") + missing + SJ("\nファイルが見つかりません。")},
        {unclosed, SJ("データを最後まで読み込めませんでした - ") + unclosed +
                       SJ("\n3行目から始まる値の引用符が閉じていません。")},
        {pipe, SJ("ファイルが開けません - ") + pipe + SJ("\n通常のファイルではありません。")},
        {folder, SJ("ファイルが開けません - ") + folder + SJ("\n通常のファイルではありません。")},
        {socket, SJ("ファイルが開けません - ") + socket + SJ("\n通常のファイルではありません。")},
        {"/dev/null", SJ("ファイルが開けません - /dev/null") + SJ("\n通常のファイルではありません。")},
    };
    for (const int mode : {0, 1}) {
        for (const auto& c : cases) {
            GetProfileStore().WriteProfileInt("System", "IniFileMode", mode);
            host.Answer(IDOK);
            EXPECT_TRUE(Start({c.path})) << mode << " " << c.path.ToStdString();
            ASSERT_FALSE(host.Questions().empty());
            EXPECT_EQ(host.Questions().back().text, c.says);
            EXPECT_TRUE(Children().empty());
            EXPECT_EQ(ActiveDoc(), nullptr);
            Main()->DestroyWindow();
            app.reset();
        }
    }
    EXPECT_EQ(watch.Released(), 0) << "the program waited in the open of a named pipe";
}

// While a message of a start stands (a file that does not open, also in a print start), the
// status bar shows no card counter and each key pane as the idle update shows it, not the
// panes' own texts lit.
TEST_F(Shell, WhileAStartMessageStandsTheStatusBarShowsNoCounterAndNoLitKey) {
    const CString missing = CString((files + "/missing.qcsv").c_str());
    const std::vector<CString> starts[] = {
        {missing},
        {"/p", missing},
    };
    for (const auto& args : starts) {
        SCOPED_TRACE(args[0].ToStdString());
        std::vector<std::string> shown;
        host.OnUnscripted([&](const std::string&) {
            if (!Main() || !shown.empty()) return;
            // As on a desktop where the program is active: the area activates the window made
            // for the file, not yet shown.
            for (CMDIChildWnd* child : Children()) Main()->MDIActivate(child);
            for (int i = 1; i <= 5; ++i) shown.push_back(CStringToUtf8(Main()->m_wndStatusBar.GetShownText(i)));
        });
        Start(args);
        ASSERT_EQ(shown.size(), 5u) << "no message after the main window";
        Main()->m_wndStatusBar.OnUpdateCmdUI(Main(), TRUE);
        std::vector<std::string> keys = {""};  // the counter: no document shown
        for (int i = 2; i <= 5; ++i) keys.push_back(CStringToUtf8(Main()->m_wndStatusBar.GetShownText(i)));
        EXPECT_EQ(shown, keys);
        Main()->DestroyWindow();
        app.reset();
    }
}

// Other files the program reads by a name beside or from the user never wait on a named pipe:
// a settings file beside the card file leaves the card file read-only with its notice, a key
// file leaves the keys as they are.
TEST_F(Shell, NamedPipesForTheSettingsAndKeyFilesAreNotWaitedOn) {
    const CString card = WriteFile("a.csv", "x\r\n1\r\n");
    PipeWatch settings(files + "/a.qcv");
    PipeWatch keys(files + "/keys.key");
    ASSERT_TRUE(settings.Made() && keys.Made());
    GetProfileStore().WriteProfileString("System", "KeycustFile", (files + "/keys.key").c_str());
    host.OnUnscripted([](const std::string&) {});
    ASSERT_TRUE(Start({card}));
    EXPECT_EQ(settings.Released(), 0) << "the settings file's pipe was waited on";
    EXPECT_EQ(keys.Released(), 0) << "the key file's pipe was waited on";
    ASSERT_NE(ActiveDoc(), nullptr);
    EXPECT_TRUE(ActiveDoc()->GetData().IsReadOnly());
    ASSERT_FALSE(host.ReadOnlyNotices().empty());
    EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlySettingsFile);
}

// A settings file that cannot be read is told once as its card file opens, though the program
// reads it before the document does to learn the view, and the read-only notice names it, not
// the card file: the JSON form that does not parse with the parser's reason, the archive form
// whose saved sort conditions are damaged with its own message.
TEST_F(Shell, AnUnreadableSettingsFileIsToldOnceAndTheNoticeNamesIt) {
    const settings_test::Bytes whole = settings_test::HexFixture("settings_whole.hex");
    std::string damaged(whole.begin(), whole.end());
    damaged[damaged.find("CQueltSortSet") + 1] = 'X';
    const struct {
        const char* card;
        const char* settings;
        std::string bytes;
        std::string message;  // after the settings file's path
    } cases[] = {
        {"j.csv", "j.qcj", R"({"prop": {"Title": )",
         "JSON解析失敗 - @\n値がないか、値として読めません（1行目、20桁目）"},
        {"a.csv", "a.qcv", damaged, "ファイル読み込み中、保存した整列条件の読み込みにエラーが発生しました"},
    };
    std::vector<std::string> messages;
    host.OnUnscripted([&](const std::string& text) { messages.push_back(text); });
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // As many items as the print settings of the archive fixture name.
        const CString card = WriteFile(c.card, "a,b,c,d,e,f\r\n1,2,3,4,5,6\r\n");
        const CString settings = WriteFile(c.settings, c.bytes);
        std::string message = c.message;
        if (const std::size_t at = message.find('@'); at != std::string::npos)
            message.replace(at, 1, settings.ToStdString());
        messages.clear();
        const std::size_t notices = host.ReadOnlyNotices().size();
        ASSERT_NE(app->OpenDocumentFile(card), nullptr);
        EXPECT_EQ(messages, std::vector<std::string>{message});
        ASSERT_EQ(host.ReadOnlyNotices().size(), notices + 1);
        EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlySettingsFile);
        EXPECT_EQ(host.ReadOnlyNotices().back().path, settings);
        EXPECT_TRUE(ActiveDoc()->GetData().IsReadOnly());
    }
}

TEST_F(Shell, FileOpenStartsInTheActiveDocumentsFolderElseTheLastOneUsed) {
    const std::string other = dir + "/other";
    ::mkdir(other.c_str(), 0755);
    Put(other + "/b.qcsv", "x\r\n1\r\n");
    // Each File Open shows the folder it starts in, then cancels or opens the file named.
    std::vector<std::string> started;
    auto open = [&](const std::string& choose) {
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            started.push_back(
                qobject_cast<QFileDialog*>(d.GetWidget())->directory().absolutePath().toStdString());
            if (choose.empty()) {
                d.ClickButton(IDCANCEL);
            } else {
                static_cast<CFileDialog&>(d).SetFileNameText(choose.c_str());
                d.ClickButton(IDOK);
            }
        });
        Main()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
        platform_testing::SetDialogObserver(nullptr);
    };
    ASSERT_TRUE(Start({Sample()}));
    open("");  // the active document's folder
    open(other + "/b.qcsv");
    for (CMDIChildWnd* child : Children()) child->SendMessage(WM_CLOSE);
    ASSERT_TRUE(Children().empty());
    open("");  // no document: where the last file came from
    // System\IniFolderMode 1 names the folder, whatever is open.
    GetProfileStore().WriteProfileInt("System", "IniFolderMode", 1);
    GetProfileStore().WriteProfileString("System", "IniFolder", dir.c_str());
    ASSERT_NE(app->OpenDocumentFile(CString((files + "/addressbook.qcsv").c_str())), nullptr);
    open("");
    EXPECT_EQ(started, (std::vector<std::string>{files, files, other, dir}));
}

TEST_F(Shell, TheSampleOpensInACardFrameWithTheCounter) {
    const CString sample = Sample();
    ASSERT_TRUE(Start({sample}));
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_NE(dynamic_cast<CQueltFrame*>(Children()[0]), nullptr);
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetData().DisplayCardCount(), 24);
    EXPECT_EQ(doc->GetData().GetItemCount(), 8);
    EXPECT_EQ(ProfileText("System", "IniFile"), sample);
    EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(1), "    1/   24");
    EXPECT_TRUE(Children()[0]->IsMaximized()) << "child frames open maximised at first";
    Main()->MoveWindow(0, 0, 1024, 700);
    app->OnIdle(0);
    QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(Main()->GetWidget(), "main-window"));
}

// On a desktop outside Japan the open dialog shows a file's time in the desktop's zone, while
// the program's own dates keep Japan's.
TEST_F(Shell, TheOpenDialogShowsFileTimesInTheDesktopsZone) {
    const char* oldZone = std::getenv("TZ");
    const std::string keepZone = oldZone ? oldZone : "";
    ::setenv("TZ", "EST5", 1);  // five hours behind UTC, no summer time
    ::tzset();
    const CString path = WriteFile("old.qcsv", "x\r\n1\r\n");
    // 2024-01-02 03:04 UTC: 2024-01-01 22:04 on the desktop, 2024-01-02 12:04 in Japan.
    const std::time_t when = 1704164640;
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.GetString(), times, 0), 0);
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    QString shown;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        auto* dlg = qobject_cast<QFileDialog*>(d.GetWidget());
        dlg->setDirectory(QString::fromStdString(files));
        auto* view = d.GetWidget()->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 1; }));
        shown = view->model()->index(0, 3, view->rootIndex()).data().toString();
        d.ClickButton(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(shown, QStringLiteral("2024/01/01 22:04"));
    EXPECT_EQ(CTime(when).Format("%Y/%m/%d %H:%M"), "2024/01/02 12:04");
    if (oldZone)
        ::setenv("TZ", keepZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// このファイルのプロパティ › プロパティ, with no file manager to show the file: the program's own
// box gives the file's time in the desktop's zone, as the file dialogs do, not in Japan's.
TEST_F(Shell, TheFilePropertiesBoxGivesTheFileTimeInTheDesktopsZone) {
    const char* oldZone = std::getenv("TZ");
    const std::string keepZone = oldZone ? oldZone : "";
    const char* oldBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string keepBus = oldBus ? oldBus : "";
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir + "/no-bus").c_str(), 1);
    const CString path = WriteFile("timed.qcsv", "x\r\n1\r\n");
    // 2024-01-02 09:15:30 UTC: 18:15:30 in Japan.
    const std::time_t when = 1704186930;
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.GetString(), times, 0), 0);
    ASSERT_TRUE(Start({path}));
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        if (id != 150) return;
        d.ClickButton(132);
        d.ClickButton(IDCANCEL);
    });
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, ID_FILE_PROPERTIES, 0);
    platform_testing::SetDialogObserver(nullptr);
    ASSERT_EQ(host.Questions().size(), 1u);
    const std::string box = CStringToUtf8(host.Questions()[0].text);
    EXPECT_NE(box.find("更新日時: 2024/01/02 09:15:30\n"), std::string::npos) << box;
    if (oldZone)
        ::setenv("TZ", keepZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    if (oldBus)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", keepBus.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// A file whose name has no extension opens from the open dialog as its name was typed.
TEST_F(Shell, TheOpenDialogOpensAFileWithoutExtension) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    const CString path = Sample("addresses");
    int shown = 0;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        ++shown;
        // Typed and entered as the user would.
        static_cast<CFileDialog&>(d).SetFileNameText(path);
        QApplication::setActiveWindow(d.GetWidget());
        auto* name = d.GetWidget()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(ActiveDoc()->GetPathName(), path);
    EXPECT_EQ(ActiveDoc()->GetData().DisplayCardCount(), 24);
}

// A UTF-8 file holding the JIS forms of characters that code page 932 has only as look-alikes
// (as files made on Linux or by iconv from EUC-JP do) opens writable, says once what it replaced,
// and is saved with every byte it held as it was.
TEST_F(Shell, AUtf8FileOfLookAlikesOpensWritableAndKeepsItsForms) {
    const std::string fixture = Slurp(std::string(QUELT_FIXTURES) + "/cards/lookalikes_utf8.csv");
    const CString path = WriteFile("dict.csv", fixture);
    host.Answer(IDOK);
    ASSERT_TRUE(Start({path}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->GetData().IsReadOnly());
    EXPECT_TRUE(host.ReadOnlyNotices().empty());
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text),
              "このファイル（UTF-8）には、シフトJISにない形の文字が9文字あり（"
              "\u300C\uFF5E\u300D\u300C\u2225\u300D\u300C\uFF0D\u300D\u300C\uFFE0\u300D"
              "\u300C\uFFE1\u300D\u300C\uFFE2\u300D\u300C\u2015\u300D"
              "）、シフトJISのよく似た文字として読み込みました。保存するときは元の形で書き込みます。");
    // ～ (code page 932 0x81 0x60) in place of なみ, saved by the program's own command.
    ASSERT_TRUE(doc->GetData().WritableCardAt(0)->SetValue(1, "\x81\x60"));
    doc->SetModifiedFlag(TRUE);
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_FALSE(doc->IsModified());
    std::string saved = fixture;
    const std::string nami = "\xE3\x81\xAA\xE3\x81\xBF";
    saved.replace(saved.find(nami), nami.size(), "\xE3\x80\x9C");
    EXPECT_EQ(Slurp(files + "/dict.csv"), saved);
}

}  // namespace
