// The web file service through the running program: the File menu's submenu and its commands,
// the account command with the password in a real Secret Service (a keyring of the test's own)
// or only in memory, the status bar during an upload, the window while a slow service answers,
// and "net:" names in the recent-file list and the document manager.
#include "ShellFixture.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "DesktopHost.h"
#include "Dialog.h"
#include "DocNetManager.h"
#include "InternetSession.h"
#include "MDIChildWnd.h"
#include "Menu.h"
#include "PrivateKeyring.h"
#include "ProgressCanceller.h"
#include "QtHostServices.h"
#include "QueltDoc.h"
#include "RecentFileList.h"
#include "SecretServiceStore.h"
#include "StandardIds.h"
#include "StatusBar.h"
#include "TextSupport.h"
#include "WebServiceTestServer.h"

namespace {

class WebApp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
        host.OnUnscripted([](const std::string&) {});  // messages: each answered with OK
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetInternetLimits(DefaultInternetLimits(InternetUse::Transfer),
                                            InternetUse::Transfer);
        SetSecretStore(nullptr);
        Shell::TearDown();
    }
    // The program on a card file, with an account the service knows.
    void StartWithAccount(WebServiceTestServer& server) {
        server.AddAccount("a@example.com", "pw");
        GetProfileStore().WriteProfileString("System", "WebServiceSite", server.Base().c_str());
        GetProfileStore().WriteProfileString("System", "WebID", "a@example.com");
        GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
        const CString cards = WriteFile("cards.csv", "\"a\",\"b\"\r\n\"1\",\"2\"\r\n");
        ASSERT_TRUE(Start({cards}));
        app->m_webAccount.SetPassword("pw");
        ASSERT_NE(ActiveDoc(), nullptr);
    }
    // File, QUELT for Web, Upload, its dialog closed with the upload button; the seconds it took.
    double Upload() {
        platform_testing::SetDialogObserver([](UINT, CDialog& d) { d.ClickButton(IDOK); });
        const auto start = std::chrono::steady_clock::now();
        Main()->SendMessage(WM_COMMAND, ID_WEB_UPLOAD, 0);
        platform_testing::SetDialogObserver(nullptr);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The program ends and starts again on the same profile.
    void Restart() {
        app->m_pMainWnd->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        ASSERT_TRUE(Start());
    }
    CMenu* FileMenu() {
        CMenu* file = CMenu::FromHandle(Main()->GetMenuBarMenu())->GetSubMenu(0);
        Main()->OnInitMenuPopup(file, 0, FALSE);
        return file;
    }
    std::string MenuText(CMenu* menu, UINT id) {
        CString text;
        menu->GetMenuString(id, text, MF_BYCOMMAND);
        return U(text);
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (; seen < host.Questions().size(); ++seen) out.push_back(U(host.Questions()[seen].text));
        return out;
    }
    // The account dialog through the main window: what it showed (ID, password box), then the
    // fields typed (null: left) and OK.
    std::pair<std::string, std::string> AccountCommand(const char* id, const char* password) {
        std::pair<std::string, std::string> shown;
        platform_testing::SetDialogObserver([&](UINT tid, CDialog& d) {
            EXPECT_EQ(tid, 1566u);
            CString text;
            d.GetDlgItemText(348, text);
            shown.first = U(text);
            d.GetDlgItemText(377, text);
            shown.second = U(text);
            if (id) d.SetDlgItemText(348, id);
            if (password) d.SetDlgItemText(377, password);
            d.ClickButton(IDOK);
        });
        Main()->SendMessage(WM_COMMAND, ID_WEB_ACCOUNT, 0);
        platform_testing::SetDialogObserver(nullptr);
        return shown;
    }
    std::size_t seen = 0;
};

TEST_F(WebApp, TheSubmenuOffersTheCommandsAndTheUploadCountsInTheStatusBar) {
    WebServiceTestServer server;
    ASSERT_NO_FATAL_FAILURE(StartWithAccount(server));

    CMenu* file = FileMenu();
    CMenu* web = nullptr;
    for (UINT i = 0; i < file->GetMenuItemCount(); ++i) {
        CString text;
        file->GetMenuString(i, text, MF_BYPOSITION);
        if (U(text) == "QUELT for Web(&N)") web = file->GetSubMenu(static_cast<int>(i));
    }
    ASSERT_NE(web, nullptr);
    Main()->OnInitMenuPopup(web, 0, FALSE);
    EXPECT_EQ(MenuText(web, ID_WEB_UPLOAD), "アップロード(&U)");
    EXPECT_EQ(MenuText(web, ID_WEB_OPEN_SEARCH_FORM), "検索フォームを開く(&F)");
    EXPECT_EQ(MenuText(web, ID_WEB_SEARCH_FORM_SETTINGS), "検索フォーム設定(&S)...");
    EXPECT_EQ(MenuText(web, ID_WEB_ACCOUNT), "Hasko Webアカウントの設定(&W)...");
    EXPECT_FALSE(web->GetMenuState(ID_WEB_UPLOAD, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(web->GetMenuState(ID_WEB_OPEN_SEARCH_FORM, MF_BYCOMMAND) & MF_GRAYED);  // no file id yet
    EXPECT_FALSE(web->GetMenuState(ID_WEB_SEARCH_FORM_SETTINGS, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(web->GetMenuState(ID_WEB_ACCOUNT, MF_BYCOMMAND) & MF_GRAYED);

    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 1569u);
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, ID_WEB_UPLOAD, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"アップロードが終了しました"});
    EXPECT_EQ(ActiveDoc()->GetData().m_property.m_netFileID, "wfs0001");
    std::vector<std::string> statuses;
    for (const CString& s : host.StatusTexts()) statuses.push_back(U(s));
    const std::size_t bundle = server.Uploads().at(0).file.size();
    EXPECT_EQ(statuses, (std::vector<std::string>{"アップロード：" + std::to_string(bundle) + " バイト",
                                                   "アップロード終了"}));
    Main()->OnInitMenuPopup(web, 0, FALSE);
    EXPECT_FALSE(web->GetMenuState(ID_WEB_OPEN_SEARCH_FORM, MF_BYCOMMAND) & MF_GRAYED);

    // The program's own host puts the text into the main window's status bar at once.
    CQtHostServices qt;
    qt.ShowStatusText(SJ("アップロード：2048 バイト"));
    EXPECT_EQ(U(Main()->m_wndStatusBar.GetPaneText(0)), "アップロード：2048 バイト");
}

// A service that answers a byte at a time: while the upload waits for it the window goes on
// painting and running its timers, a progress display stands over it, and its cancel button
// ends the upload at once, with nothing sent.
TEST_F(WebApp, WhileASlowServiceAnswersTheWindowLivesAndCancelEndsTheUpload) {
    WebServiceTestServer server;
    ASSERT_NO_FATAL_FAILURE(StartWithAccount(server));
    LoopbackHttpServer::Reply slow;
    slow.body = std::string(100, ' ');
    slow.dribbleMs = 100;  // ten seconds for the whole answer
    server.Script("/quelt/wfsfile.php", slow);

    DesktopHost desktop(host);
    ProgressCanceller watch(Main()->GetWidget());
    Upload();
    const double seconds = watch.SecondsSincePress();
    watch.Stop();

    EXPECT_GE(watch.Ticks(), 15) << "the window's timers stood still";
    EXPECT_GT(watch.Paints(), 0) << "the window was not painted";
    EXPECT_EQ(watch.Caption().toStdString(), "通信中");
    EXPECT_EQ(watch.Label().toStdString(), "127.0.0.1 と通信しています...");
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"アップロードを中止しました",
                                                    "アップロードが終了しました"}));
    EXPECT_TRUE(server.Uploads().empty());
    EXPECT_EQ(ActiveDoc()->GetData().m_property.m_netFileID, "");
}

// A service that keeps sending a byte now and then never stands still; the whole exchange has a
// limit of its own. Here the program's own limits, each a hundredth: the exchange ends within a
// second, with the failure told.
TEST_F(WebApp, AServiceThatSendsAByteNowAndThenIsCutAtTheWholeExchangesLimit) {
    InternetLimits limits = DefaultInternetLimits(InternetUse::Transfer);
    limits.connectTimeoutMs /= 100;
    limits.transferTimeoutMs /= 100;
    limits.stallTimeoutMs /= 100;
    ASSERT_GT(limits.stallTimeoutMs, 150);
    platform_testing::SetInternetLimits(limits, InternetUse::Transfer);
    WebServiceTestServer server;
    ASSERT_NO_FATAL_FAILURE(StartWithAccount(server));
    LoopbackHttpServer::Reply slow;
    slow.body = std::string(60, ' ');
    slow.dribbleMs = 100;  // six seconds, never a pause as long as the stall limit
    server.Script("/quelt/wfsfile.php", slow);
    const double seconds = Upload();
    EXPECT_LT(seconds, 3.0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"エラー", "127.0.0.1 からの情報が取得できませんでした。",
                                        "アップロードが終了しました"}));
    EXPECT_TRUE(server.Uploads().empty());
}

TEST_F(WebApp, WithoutASecretStoreThePasswordLivesInMemoryOnly) {
    GetProfileStore().WriteProfileString("System", "WebID", "me@example.com");
    ASSERT_TRUE(Start());
    EXPECT_EQ(AccountCommand(nullptr, "pw-in-memory"), std::make_pair(std::string("me@example.com"), std::string()));
    EXPECT_EQ(app->m_webAccount.GetPassword(), "pw-in-memory");
    // A password held shows as the filler; a changed ID alone keeps it.
    EXPECT_EQ(AccountCommand("you@example.com", nullptr).second, "xxxxxxxxxxx");
    EXPECT_EQ(app->m_webAccount.m_strID, "you@example.com");
    EXPECT_EQ(app->m_webAccount.GetPassword(), "pw-in-memory");
    EXPECT_EQ(ProfileText("System", "WebID"), "you@example.com");
    EXPECT_EQ(Slurp(path).find("pw-in-memory"), std::string::npos);
    EXPECT_EQ(ProfileText("System", "WP"), "");
    Restart();
    EXPECT_EQ(app->m_webAccount.m_strID, "you@example.com");
    EXPECT_EQ(app->m_webAccount.GetPassword(), "");
}

TEST_F(WebApp, ThePasswordIsKeptByTheSecretServiceAndFoundAfterARestart) {
    PrivateKeyring keyring(dir + "/keyring");
    ASSERT_TRUE(keyring.Start()) << "no keyring daemon on a private bus";
    CSecretServiceStore store;
    SetSecretStore(&store);
    ASSERT_TRUE(Start());
    AccountCommand("me@example.com", S("秘密 k33p").GetString());
    EXPECT_EQ(app->m_webAccount.GetPassword(), S("秘密 k33p"));
    EXPECT_EQ(ProfileText("System", "WebID"), "me@example.com");

    // The program and the keyring start again: the password is found, never in the profile.
    keyring.Stop();
    ASSERT_TRUE(keyring.Start());
    Restart();
    EXPECT_EQ(app->m_webAccount.GetPassword(), S("秘密 k33p"));
    EXPECT_EQ(AccountCommand(nullptr, nullptr).second, "xxxxxxxxxxx");
    EXPECT_EQ(app->m_webAccount.GetPassword(), S("秘密 k33p"));
    const std::string profile = Slurp(path);
    EXPECT_EQ(profile.find("k33p"), std::string::npos);
    EXPECT_EQ(profile.find(CStringToUtf8(S("秘密"))), std::string::npos);

    // An emptied password box forgets it there too.
    AccountCommand(nullptr, "");
    Restart();
    EXPECT_EQ(app->m_webAccount.GetPassword(), "");
}

TEST_F(WebApp, NetNamesInTheRecentListShowTheirTitlesNumberedOneToNineThenZero) {
    const char* entries[] = {"net:;表題", "net:id2;A&B", "net:id3;c;d", "/data/x.qcsv", "net:5;e",
                             "net:6;f", "net:7;g", "net:8;h", "net:9;i", "net:10;ten"};
    for (int i = 0; i < 10; ++i) {
        CString key;
        key.Format("File%d", i + 1);
        GetProfileStore().WriteProfileString("Recent File List", key, S(entries[i]));
    }
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    CMenu* file = FileMenu();
    EXPECT_EQ(MenuText(file, ID_FILE_MRU_FILE1), "&1 表題");
    EXPECT_EQ(MenuText(file, ID_FILE_MRU_FILE1 + 1), "&2 A&&B");
    EXPECT_EQ(MenuText(file, ID_FILE_MRU_FILE1 + 2), "&3 c;d");
    EXPECT_EQ(MenuText(file, ID_FILE_MRU_FILE1 + 3), "&4 /data/x.qcsv");
    EXPECT_EQ(MenuText(file, ID_FILE_MRU_FILE1 + 8), "&9 i");
    EXPECT_EQ(MenuText(file, ID_FILE_MRU_FILE1 + 9), "&0 ten");
    // 表 (0x95 0x5C) whole: its trail byte is no path separator to cut at.
    CString raw;
    file->GetMenuString(ID_FILE_MRU_FILE1, raw, MF_BYCOMMAND);
    EXPECT_EQ(raw, "&1 " + S("表題"));

    // A name already there moves up without a copy; a new one pushes the last one out.
    CRecentFileList& list = *app->m_pRecentFileList;
    list.Add("net:7;g");
    EXPECT_EQ(list[0], "net:7;g");
    EXPECT_EQ(list[1], S("net:;表題"));
    EXPECT_EQ(list[7], "net:8;h");
    list.Add("net:11;new");
    EXPECT_EQ(list[0], "net:11;new");
    EXPECT_EQ(list[9], "net:9;i");
    for (int i = 0; i < 10; ++i) EXPECT_NE(list[i], "net:10;ten");
}

TEST_F(WebApp, ANetNameIsNeverAPathAndCannotBeFetched) {
    GetProfileStore().WriteProfileString("Recent File List", "File1", "net:abc;cards.qcsv");
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    // A file of that name in the working folder is not what the name means.
    const std::string cwd = std::filesystem::current_path();
    ::mkdir((files + "/net:abc;cards.qcsv").c_str(), 0755);
    WriteFile("net:abc;cards.qcsv/x", "");
    WriteFile("net:;t", "\"a\"\r\n\"1\"\r\n");
    ASSERT_EQ(::chdir(files.c_str()), 0);
    ASSERT_TRUE(Start());
    Main()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ファイルが開けません - net:abc;cards.qcsv"});
    EXPECT_EQ((*app->m_pRecentFileList)[0], "");
    EXPECT_TRUE(Children().empty());

    // Quoted, from a command line or another start: the same name without its quotes.
    EXPECT_EQ(app->OpenDocumentFile("\"net:;t\""), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ファイルが開けません - net:;t"});
    EXPECT_TRUE(Children().empty());
    ASSERT_EQ(::chdir(cwd.c_str()), 0);

    // An open document of that name is brought forward, not opened again.
    const CString cards = WriteFile("c.csv", "\"a\"\r\n\"1\"\r\n");
    CDocument* doc = app->OpenDocumentFile(cards);
    ASSERT_NE(doc, nullptr);
    doc->SetPathName("net:x;t", FALSE);
    EXPECT_EQ(app->OpenDocumentFile("net:x;t"), doc);
    EXPECT_EQ(app->OpenDocumentFile("\"net:x;t\""), doc);
    EXPECT_EQ(Children().size(), 1u);
    EXPECT_TRUE(Messages().empty());

    // A manager without templates says it cannot open the document.
    CDocNetManager bare;
    EXPECT_EQ(bare.OpenDocumentFile("net:;t"), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ドキュメントを開けませんでした。"});
}

}  // namespace
