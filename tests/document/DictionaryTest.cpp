// Dictionary lookup and word translation: against a real dictd serving a small dictionary built
// by dictfmt in the layout of the freedict dictionaries (an entry's first line repeats its
// headword), and against a server of our own that answers badly. The reply cleaning is a table.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "../platform_core/ProfileFixture.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "Dialog.h"
#include "DictServer.h"
#include "DictServerProcess.h"
#include "DictTestServer.h"
#include "DictionaryClient.h"
#include "FakeViews.h"
#include "LoopbackPorts.h"
#include "PeerOwner.h"
#include "Process.h"
#include "SystemCalls.h"
#include "TextSupport.h"
#include "Wnd.h"

namespace {

TEST(DictionaryReplies, CleaningKeepsTheTranslation) {
    const struct {
        const char* reply;
        const char* cleaned;
    } cases[] = {
        {"\r\n\r\n林檎\r\n", "林檎"},
        {"林檎 ◆ りんご", "林檎 "},
        {"◆猫", ""},
        {"見出し】本文【注】", "本文"},
        {"《類》かばん", "かばん"},
        {"a】b◆c", "b"},   // before "◆" first, then after "】"
        {"ソ】ト", "ト"},  // a trail byte '\' next to the marker
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(U(CDictionaryClient::CleanReply(S(c.reply))), c.cleaned) << c.reply;
}

TEST(DictionaryReplies, ShapedWithoutHeadwordLinesCutOnACharacter) {
    int lost = 0;
    const CString reply = CDictionaryClient::ShapeReply(
        {{"apple /ˈæpəl/ <n>", "林檎", "アップル"}, {"apple <v>", "\xE2\x80\x93 x \xF0\x9F\x8D\x8E \xFF"}}, lost);
    // The en dash becomes its look-alike; the emoji and the invalid byte become '?'.
    EXPECT_EQ(U(reply), "林檎\r\nアップル\r\n- x ? ?");
    EXPECT_EQ(lost, 2);
    std::string text(1000, 'a');
    for (int i = 0; i < 600; ++i) text += "あ";
    // 1000 bytes and 523 whole characters: the 524th would pass 2,047 bytes.
    EXPECT_EQ(CDictionaryClient::ShapeReply({{"h", text}}, lost).GetLength(), 2046);
}

// ---- Through the document's commands ---------------------------------------------------------------

class Dictionary : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ::chmod(dir.c_str(), 0755);  // the server reads its files as its own user
        port = UnusedLoopbackPort();
        GetProfileStore().WriteProfileString("System", "DictHost", "127.0.0.1");
        GetProfileStore().WriteProfileInt("System", "DictPort", port);
        const std::string cards = "英語,訳\r\nApple,古い訳\r\n\"dog, book\",\r\ncat,猫?\r\n\"  \",\r\nzebra,残る\r\n";
        Put(dir + "/words.qcsv", cp932::FromUtf8(cards));
        ASSERT_TRUE(doc.OnOpenDocument(CString((dir + "/words.qcsv").c_str())));
        doc.AddView(&form);
        doc.active = &form;
        form.activeItem = 0;
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
        platform_testing::SetDesktopOpener([this](const CString& target) -> INT_PTR {
            opened.push_back(U(target));
            return PROGRAM_STARTED;
        });
        // No dictionary server is started unless a test gives one.
        platform_testing::SetDictServerSources(dir + "/no-dictd", "");
    }
    void TearDown() override {
        platform_testing::SetDictionaryTimeLimit(std::chrono::milliseconds(10000));
        CDictServer::Stop();
        platform_testing::SetDictServerSources("", "");
        platform_testing::SetDictHostAddresses("", {});
        platform_testing::SetDesktopOpener(nullptr);
        platform_testing::SetDialogObserver(nullptr);
        doc.RemoveView(&form);
        StopServer();
        EXPECT_TRUE(steps.empty());
        ProfileFixture::TearDown();
    }
    // A dictionary whose entries begin with a headword line: test.dict and test.index.
    void BuildDictionary() {
        Put(dir + "/src.txt",
            "_____\n\napple\napple /ˈæpəl/ <n>\n林檎 ◆ りんご\n"
            "_____\n\nbook\nbook /bʊk/ <n>\n【名】本\n"
            "_____\n\ncat\ncat /kæt/ <n>\n◆猫\n"
            "_____\n\nwhite dog\nwhite dog /x/\n白い犬\n");
        ASSERT_EQ(std::system(("cd '" + dir + "' && dictfmt -t --utf8 --allchars -s test test < src.txt").c_str()), 0)
            << "dictfmt (package dictfmt) is needed";
    }
    // dictd on 127.0.0.1 with that dictionary.
    void StartDictd() {
        BuildDictionary();
        Put(dir + "/dictd.conf", "access { allow 127.0.0.1 }\ndatabase test { data \"" + dir + "/test.dict\" index \"" +
                                     dir + "/test.index\" }\n");
        const std::string portText = std::to_string(port), conf = dir + "/dictd.conf";
        server = ::fork();
        if (server == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execlp("dictd", "dictd", "--config", conf.c_str(), "--port", portText.c_str(), "--listen-to",
                     "127.0.0.1", "-d", "nodetach", "--locale", "C.UTF-8", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 500 && !LoopbackAnswers(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(LoopbackAnswers(port)) << "dictd (package dictd) did not start";
    }
    void StopServer() {
        if (server <= 0) return;
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
        server = -1;
    }
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    // The translation dialog's answer: source, target, comma flag.
    void Translate(int source, int target, bool byComma) {
        Then([=](UINT id, CDialog& d) {
            EXPECT_EQ(id, 248u);
            static_cast<CComboBox*>(d.GetDlgItem(378))->SetCurSel(source);
            static_cast<CComboBox*>(d.GetDlgItem(139))->SetCurSel(target);
            d.CheckDlgButton(179, byComma ? BST_CHECKED : BST_UNCHECKED);
            d.ClickButton(IDOK);
        });
    }
    std::string Value(int card, int item) { return U(CString(doc.GetData().CardAt(card)->GetValue(item))); }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& q : host.Questions()) out.push_back(U(q.text));
        return out;
    }

    int port = 0;
    pid_t server = -1;
    TestDoc doc;
    FakeView form{IQueltDocView::kCardForm};
    std::deque<std::function<void(UINT, CDialog&)>> steps;
    std::vector<std::string> opened;
};

TEST_F(Dictionary, LookupFindsTheLowerCaseWordAndShowsTheReplyWithoutItsHeadword) {
    StartDictd();
    std::string word, reply;
    Then([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 249u);
        CString w, r;
        d.GetDlgItemText(380, w);
        d.GetDlgItemText(379, r);
        word = U(w);
        reply = U(r);
        d.ClickButton(IDCANCEL);
    });
    doc.OnDictionaryLookup();  // "Apple": found on the lower-case retry
    EXPECT_EQ(word, "apple");
    EXPECT_EQ(reply, "林檎 ◆ りんご");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(Dictionary, ANotFoundWordOffersTheWebSearchWithTheEncodedWord) {
    StartDictd();
    doc.MoveToCard(3);  // blanks only: the empty word
    host.Answer(IDOK);
    doc.OnDictionaryLookup();
    doc.GetData().WritableCardAt(3)->SetValue(0, S(" Big 本 "));
    host.Answer(IDCANCEL);
    doc.OnDictionaryLookup();
    host.Answer(IDOK);
    doc.OnDictionaryLookup();
    EXPECT_EQ(Texts(), std::vector<std::string>(3, "見つかりません。Web検索を行いますか？"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.google.com/search?q=",
                                                "https://www.google.com/search?q=big%20%E6%9C%AC"}));
}

TEST_F(Dictionary, TranslationStoresTheCleanedRepliesWithOneUndo) {
    StartDictd();
    Translate(0, 1, true);
    doc.OnTranslate();
    EXPECT_EQ(Value(0, 1), "林檎 ");    // Apple, found as apple; cut before ◆
    EXPECT_EQ(Value(1, 1), "本");       // "dog" is not known; "book" gives 【名】本, cut after 】
    EXPECT_EQ(Value(2, 1), "");         // a reply beginning with ◆ is stored empty
    EXPECT_EQ(Value(4, 1), "残る");     // not found: kept
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(host.Questions().empty());
    doc.Undo();
    EXPECT_EQ(Value(0, 1), "古い訳");
    EXPECT_EQ(Value(2, 1), "猫?");
}

TEST_F(Dictionary, TheCommaFlagLooksUpEachWordUntilOneIsFound) {
    StartDictd();
    doc.GetData().WritableCardAt(1)->SetValue(0, "white dog, book");
    Translate(0, 1, true);
    doc.OnTranslate();
    EXPECT_EQ(Value(1, 1), "白い犬");  // the first word found decides
    Translate(0, 1, false);
    doc.GetData().WritableCardAt(1)->SetValue(0, "book");
    doc.OnTranslate();
    EXPECT_EQ(Value(1, 1), "本");
}

TEST_F(Dictionary, WithTheServerStoppedTheMessagesSayWhyAndNothingChanges) {
    host.Answer(IDOK);
    host.Answer(IDOK);
    doc.OnDictionaryLookup();
    Translate(0, 1, false);
    host.Answer(IDOK);
    host.Answer(IDOK);
    doc.OnTranslate();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"接続失敗", "辞書サーバ(dictd)が開けません。本機能にはdictdが必要です",
                                                  "接続失敗", "辞書サーバ(dictd)が開けません。本機能にはdictdが必要です"}));
    EXPECT_EQ(Value(0, 1), "古い訳");
    EXPECT_FALSE(doc.IsModified());
}

// ---- The server the program starts ---------------------------------------------------------------

// What dictd's Debian list holds, as dictdconfig writes it, with what else a configuration may.
TEST(DictionaryServer, TheDatabaseListGivesEachDatabaseWithItsFiles) {
    const std::string list =
        "# Automatically generated file -- do not edit.\n"
        "database fd-jpn-eng\n {\n  data  /usr/share/dictd/freedict-jpn-eng.dict.dz\n"
        "  index /usr/share/dictd/freedict-jpn-eng.index\n}\n"
        "database_exit\n"
        "database_virtual all { database_list \"fd-jpn-eng,x\" }\n"
        "database \"my \\\"words\\\"\" { access { allow data } index \"/d/w.index\" # note\n"
        "  data \"/d/my words.dict\" name \"mine\" }\n"
        "database half { data /d/h.dict }\n"
        "database bad { data \"/d/a\\nb.dict\" index /d/b.index }\n";
    using D = CDictServer::Database;
    EXPECT_EQ(CDictServer::ReadDatabaseList(list),
              (std::vector<D>{{"fd-jpn-eng", "/usr/share/dictd/freedict-jpn-eng.dict.dz",
                               "/usr/share/dictd/freedict-jpn-eng.index"},
                              {"my \"words\"", "/d/my words.dict", "/d/w.index"}}));
    for (const auto& [host, local] : std::vector<std::pair<std::string, bool>>{
             {"localhost", true}, {"127.0.0.1", true}, {"127.3.2.1", true}, {"::1", true},
             {"192.0.2.1", false}, {"2001:db8::1", false}, {"", false}})
        EXPECT_EQ(CDictServer::IsLocalHost(host), local) << host;
}

// The accounts system servers run under lie below the first ordinary user's id.
TEST(DictionaryServer, TheFirstOrdinaryUserIsLoginDefsUidMin) {
    const struct {
        const char* text;
        uid_t first;
    } cases[] = {
        {"", 1000},
        {"#UID_MIN 500\nUID_MAX\t\t60000\n", 1000},
        {"UID_MIN\t\t\t 500\n", 500},
        {"UID_MIN 0x1F4\nSYS_UID_MIN 100\n", 500},
        {"UID_MIN 500\nUID_MIN 2000\n", 2000},  // the last counts
        {"UID_MIN -1\nUID_MIN 5x\n", 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(CPeerOwner::FirstOrdinaryUid(c.text), c.first) << c.text;
}

// The installed dictionaries as dictdconfig lists them, the test's dictionary among them; the
// server's run folder goes under XDG_RUNTIME_DIR, a folder of the test's own.
class OwnServer : public Dictionary {
protected:
    void SetUp() override {
        Dictionary::SetUp();
        run = dir + "/run";
        BuildDictionary();
        Put(dir + "/db.list", "database test\n {\n  data  " + dir + "/test.dict\n  index " + dir + "/test.index\n}\n");
        platform_testing::SetDictServerSources("", dir + "/db.list");
        ::mkdir(run.c_str(), 0755);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        oldRuntime = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime)
            ::setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        Dictionary::TearDown();
    }
    std::string run;
    std::optional<std::string> oldRuntime;
};

TEST_F(OwnServer, WithNothingAnsweringTheInstalledServerIsStartedOnAPortOfItsOwnAndStopped) {
    std::string reply;
    Then([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 249u);
        CString r;
        d.GetDlgItemText(379, r);
        reply = U(r);
        d.ClickButton(IDCANCEL);
    });
    doc.OnDictionaryLookup();  // nothing listens on the configured port
    EXPECT_EQ(reply, "林檎 ◆ りんご");
    EXPECT_TRUE(host.Questions().empty());
    const int own = CDictServer::Port();
    EXPECT_GT(own, 0);
    EXPECT_NE(own, port);
    EXPECT_TRUE(LoopbackAnswers(own));
    EXPECT_FALSE(std::filesystem::is_empty(run)) << "no run folder";

    // The next command finds it running.
    Translate(0, 1, false);
    doc.OnTranslate();
    EXPECT_EQ(Value(0, 1), "林檎 ");
    EXPECT_EQ(CDictServer::Port(), own);

    CDictServer::Stop();
    EXPECT_EQ(CDictServer::Port(), 0);
    EXPECT_FALSE(LoopbackAnswers(own));
    EXPECT_TRUE(std::filesystem::is_empty(run)) << "the run folder stays";
}

// The program killed outright (kill -9) takes the server it started along, also when the server
// has given up root for its own user (which clears a parent-death signal of its own); the run
// folder it could not remove goes at the next start.
TEST_F(OwnServer, AKilledProgramTakesItsServerAlongAndItsFolderGoesAtTheNextStart) {
    // The program: a child process that starts the server, says its port and waits.
    int ports[2];
    ASSERT_EQ(::pipe(ports), 0);
    std::fflush(nullptr);
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(ports[0]);
        const int own = CDictServer::Ensure(std::chrono::seconds(10));
        (void)!::write(ports[1], &own, sizeof own);
        for (;;) ::pause();
    }
    ASSERT_GT(program, 0);
    ::close(ports[1]);
    int own = 0;
    const bool told = ::read(ports[0], &own, sizeof own) == static_cast<ssize_t>(sizeof own);
    ::close(ports[0]);
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    ASSERT_TRUE(told && own > 0) << "no server started";

    bool gone = false;
    for (int i = 0; i < 500 && !(gone = !LoopbackAnswers(own)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(gone) << "the server outlived the program";
    ASSERT_FALSE(std::filesystem::is_empty(run)) << "no run folder left to remove";
    CDictServer::RemoveStaleRunFolders();
    EXPECT_TRUE(std::filesystem::is_empty(run)) << "the killed program's run folder stays";
}

// The server's configuration cannot be written: the message names the file (or the folder it
// goes in) and the system's reason, and nothing is left behind.
TEST_F(OwnServer, AnUnwritableConfigurationIsToldWithItsFileAndTheReason) {
    using platform_testing::FaultPlan;
    using sys_io::Call;
    const std::string config = run + "/quelt-dictd-" + std::to_string(::getpid()) + "-";
    const struct {
        const char* what;
        std::string runtime;  // XDG_RUNTIME_DIR
        FaultPlan fault;
        std::string start, end;  // of the message, around the run folder's six random letters
    } cases[] = {
        // The kernel's own folder, where not even root makes a folder.
        {"no folder", "/sys", {}, "接続失敗:/sys\nファイルへのアクセスが拒否されました。", ""},
        {"no file", run, {Call::Create, 1, EACCES}, "接続失敗:" + config,
         "/dictd.conf\nファイルへのアクセスが拒否されました。"},
        {"a full disk", run, {Call::Write, 1, ENOSPC}, "接続失敗:" + config, "/dictd.conf\nディスクがいっぱいです。"},
    };
    for (const auto& c : cases) {
        ::setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
        host.Answer(IDOK);
        host.Answer(IDOK);
        const std::size_t before = Texts().size();
        platform_testing::SetFaultPlan(c.fault);
        doc.OnDictionaryLookup();
        platform_testing::ClearFaultPlan();
        const std::vector<std::string> all = Texts();
        const std::vector<std::string> texts(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        ASSERT_EQ(texts.size(), 2u) << c.what;
        std::string told = texts[0];
        if (!c.end.empty() && told.starts_with(c.start) && told.size() >= c.start.size() + 6)
            told.erase(c.start.size(), 6);
        EXPECT_EQ(told, c.start + c.end) << c.what;
        EXPECT_EQ(texts[1], "辞書サーバ(dictd)が開けません。本機能にはdictdが必要です") << c.what;
        EXPECT_EQ(CDictServer::Port(), 0) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(run)) << c.what;
    }
}

// Any local user may listen on a loopback port that no other holds, also on [::1] where localhost
// leads while dictd listens on 127.0.0.1 only, or on the port the program chose for its own server
// before that server has it. A server of this machine is used only when its socket is the user's,
// root's or a system account's (the program's own server: the user's only); another is told, by
// the address it was reached on, and is sent nothing, not even the word.
TEST_F(OwnServer, AServerOfAnotherUserOnThisMachineIsToldAndSentNothing) {
    if (!DictServerProcess::CanRunAs("nobody") || !DictServerProcess::CanRunAs("daemon"))
        GTEST_SKIP() << "a server of another user needs the test to run as root, with the users nobody and daemon";
    enum Road { kLookup, kTranslate, kOwnStart };
    const struct {
        const char* what;
        Road road;
        const char* v4;  // whose server listens on 127.0.0.1 (the own start: on its server's port), or none
        const char* v6;  // whose on [::1], which the host then gives before 127.0.0.1, or none
        const char* refused;  // the server told as another user's ("[::1]" or "127.0.0.1"), none: 127.0.0.1's used
    } cases[] = {
        {"辞書引き, another user", kLookup, "nobody", nullptr, "127.0.0.1"},
        {"辞書引き, the user", kLookup, "", nullptr, nullptr},
        {"辞書引き, a system account", kLookup, "daemon", nullptr, nullptr},
        {"単語翻訳, another user", kTranslate, "nobody", nullptr, "127.0.0.1"},
        {"単語翻訳, the user", kTranslate, "", nullptr, nullptr},
        {"own server, another user", kOwnStart, "nobody", nullptr, "127.0.0.1"},
        {"own server, a system account", kOwnStart, "daemon", nullptr, "127.0.0.1"},
        {"own server, the user", kOwnStart, "", nullptr, nullptr},
        {"[::1] another user's, 127.0.0.1 the user's", kLookup, "", "nobody", nullptr},
        {"[::1] another user's, nothing on 127.0.0.1", kLookup, nullptr, "nobody", "[::1]"},
    };
    host.OnUnscripted([](const std::string&) {});  // the messages are compared below
    // The own server: a stand-in for dictd that says its port and waits, while another takes the port.
    Put(dir + "/fake-dictd", "#!/bin/sh\nwhile [ $# -gt 1 ]; do [ \"$1\" = --port ] && echo \"$2\" > '" + dir +
                                 "/port.part' && mv '" + dir + "/port.part' '" + dir + "/port'; shift; done\nexec sleep 30\n");
    ::chmod((dir + "/fake-dictd").c_str(), 0755);
    platform_testing::SetDictServerSources(dir + "/fake-dictd", dir + "/db.list");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink((dir + "/port").c_str());
        if (c.v6) {
            platform_testing::SetDictHostAddresses("dict.test", {"::1", "127.0.0.1"});
            GetProfileStore().WriteProfileString("System", "DictHost", "dict.test");
        }
        std::optional<DictServerProcess> v4, v6;
        if (c.v6) {
            v6.emplace(c.v6);
            ASSERT_EQ(v6->Listen("::1", port), port);
        }
        if (c.v4) v4.emplace(c.v4);
        if (c.v4 && c.road != kOwnStart) {
            ASSERT_EQ(v4->Listen("127.0.0.1", port), port);
        }
        // The own server's port, taken as soon as the program has chosen it.
        std::atomic<bool> ended = false;
        std::thread taker([&] {
            for (int i = 0; i < 1000 && !ended && c.road == kOwnStart; ++i) {
                const std::string own = Slurp(dir + "/port");
                if (!own.empty()) {
                    v4->Listen("127.0.0.1", std::stoi(own));
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const std::size_t told = Texts().size();
        const std::string before = Value(0, 1);
        std::string shown;
        if (c.road == kTranslate) {
            Translate(0, 1, false);
        } else if (!c.refused) {
            Then([&](UINT, CDialog& d) {
                CString reply;
                d.GetDlgItemText(379, reply);
                shown = U(reply);
                d.ClickButton(IDCANCEL);
            });
        }
        c.road == kTranslate ? doc.OnTranslate() : doc.OnDictionaryLookup();
        ended = true;
        taker.join();
        const std::string v4Got = v4 ? v4->Received() : "", v6Got = v6 ? v6->Received() : "";
        const std::vector<std::string> all = Texts();
        const std::vector<std::string> texts(all.begin() + static_cast<std::ptrdiff_t>(told), all.end());
        if (c.refused) {
            const std::string at = std::string(c.refused) + ":" +
                                   std::to_string(c.road == kOwnStart ? std::atoi(Slurp(dir + "/port").c_str()) : port);
            const std::string owner = c.v6 ? c.v6 : c.v4;
            EXPECT_EQ(texts, (std::vector<std::string>{"辞書サーバ " + at + " は別のユーザー(" + owner +
                                                           ")のものなので、使いませんでした",
                                                       "辞書サーバ(dictd)が開けません。本機能にはdictdが必要です"}));
            EXPECT_EQ(v4Got, "");
            EXPECT_EQ(Value(0, 1), before);
        } else {
            EXPECT_EQ(texts, std::vector<std::string>{});
            EXPECT_TRUE(v4Got.starts_with("MATCH")) << v4Got;
            EXPECT_EQ(c.road == kTranslate ? Value(0, 1) : shown, DictServerProcess::kDefinition);
        }
        EXPECT_EQ(v6Got, "");
        CDictServer::Stop();
        platform_testing::SetDictHostAddresses("dict.test", {});
        GetProfileStore().WriteProfileString("System", "DictHost", "127.0.0.1");
    }
}

TEST_F(Dictionary, WhenNoServerCanBeStartedTheMessagesSayItAndNothingChanges) {
    BuildDictionary();
    Put(dir + "/empty.list", "# no dictionary installed\n");
    Put(dir + "/gone.list", "database gone { data " + dir + "/gone.dict index " + dir + "/gone.index }\n");
    Put(dir + "/db.list", "database test { data " + dir + "/test.dict index " + dir + "/test.index }\n");
    const struct {
        const char* what;
        std::string program, list;
    } cases[] = {
        {"no dictd", dir + "/no-dictd", dir + "/db.list"},
        {"no list", "", dir + "/no.list"},
        {"no dictionary", "", dir + "/empty.list"},
        {"dictionary files missing", "", dir + "/gone.list"},
        {"a program that is no server", "/bin/true", dir + "/db.list"},
    };
    for (const auto& c : cases) {
        platform_testing::SetDictServerSources(c.program, c.list);
        host.Answer(IDOK);
        host.Answer(IDOK);
        doc.OnDictionaryLookup();
        EXPECT_EQ(CDictServer::Port(), 0) << c.what;
    }
    EXPECT_EQ(Texts().size(), 2 * std::size(cases));
    for (std::size_t i = 0; i + 1 < Texts().size(); i += 2) {
        EXPECT_EQ(Texts()[i], "接続失敗");
        EXPECT_EQ(Texts()[i + 1], "辞書サーバ(dictd)が開けません。本機能にはdictdが必要です");
    }
    EXPECT_FALSE(doc.IsModified());
}

// ---- A server of our own --------------------------------------------------------------------------

const char* const kGreeting = DictTestServer::kGreeting;
std::string Matched(const std::string& word) { return DictTestServer::Matched(word); }

// The server matches the word, then its definition never comes or breaks off: both commands
// tell that the exchange failed, and how; the lookup offers no web search (the server may well
// know the word), the translation keeps the value.
TEST_F(Dictionary, AMatchedWordWhoseDefinitionFailsIsToldAsSuchWithNoWebSearch) {
    platform_testing::SetDictionaryTimeLimit(std::chrono::milliseconds(300));
    const struct {
        const char* what;
        bool translate;
        const char* define;  // the server's answer to DEFINE ("": none)
        const char* told;
    } cases[] = {
        {"辞書引き, no answer", false, "", "辞書サーバが時間内に応答しませんでした"},
        {"単語翻訳, no answer", true, "", "辞書サーバが時間内に応答しませんでした"},
        {"辞書引き, closed mid-reply", false, "150 1\r\n151 \"apple\" db\r\nh\r\ntext\r\n<close>",
         "辞書ｺﾏﾝﾄﾞ送信に失敗しました"},
        {"単語翻訳, closed mid-reply", true, "150 1\r\n151 \"apple\" db\r\nh\r\ntext\r\n<close>",
         "辞書ｺﾏﾝﾄﾞ送信に失敗しました"},
    };
    for (const auto& c : cases) {
        const std::size_t before = Texts().size();
        {
            DictTestServer fake(port, kGreeting, [&](const std::string& command) -> std::string {
                if (command.rfind("MATCH", 0) == 0) return Matched("apple");
                return c.define;
            });
            if (c.translate) Translate(0, 1, false);
            host.Answer(IDOK);
            c.translate ? doc.OnTranslate() : doc.OnDictionaryLookup();
        }
        const std::vector<std::string> all = Texts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  std::vector<std::string>{c.told})
            << c.what;
        EXPECT_EQ(host.Questions().back().type & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP)) << c.what;
    }
    platform_testing::SetDictionaryTimeLimit(std::chrono::milliseconds(10000));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Value(0, 1), "古い訳");
    EXPECT_FALSE(doc.IsModified());
}

// A server that answers every step late, each within the exchange's limit: the exchanges of one
// lookup end within twice that limit (the lookup command's opening and word together, each word of
// a translation). Here the limit is a second and every answer, the greeting's too, comes 0.9 s
// late: answered in full, the lookup would find its word and the translation store a value; cut
// at the bound, each gives up and tells the time-out. The lookup's time is taken where the
// server sees it, from the lookup's start (the lookup command's connection, the translated
// word's first command) to the client's close at the cut, 2 s after: the server's delays before
// it and the program's work around the lookup are not the bound's.
TEST_F(Dictionary, AServerLateAtEveryStepIsCutAtTheLookupsBound) {
    platform_testing::SetDictionaryTimeLimit(std::chrono::milliseconds(1000));
    const auto late = std::chrono::milliseconds(900);
    const struct {
        const char* what;
        bool translate;
        const char* told;
    } cases[] = {
        {"辞書引き", false, "辞書サーバが時間内に応答しませんでした"},
        {"単語翻訳", true, "辞書サーバが時間内に応答しませんでした"},
    };
    for (const auto& c : cases) {
        const std::size_t before = Texts().size();
        std::optional<DictTestServer::Clock::time_point> start, cut;
        {
            int matches = 0;
            DictTestServer fake(
                port, kGreeting,
                [&](const std::string& command) -> std::string {
                    if (command.rfind("MATCH", 0) == 0)
                        return ++matches == 1 ? "552 no match\r\n" : Matched(DictTestServer::WordOf(command));
                    return "150 1\r\n151 \"w\" db\r\nw <n>\r\n訳\r\n.\r\n250 ok\r\n";
                },
                late, late);
            if (c.translate) Translate(0, 1, false);
            host.Answer(IDOK);
            c.translate ? doc.OnTranslate() : doc.OnDictionaryLookup();
            // The server notes the close on its own thread.
            for (int i = 0; i < 2000 && !fake.ClosedAt(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::vector<DictTestServer::Clock::time_point> heard = fake.HeardAt();
            start = c.translate ? (heard.empty() ? std::nullopt : std::optional(heard.front())) : fake.AcceptedAt();
            cut = fake.ClosedAt();
        }
        ASSERT_TRUE(start && cut) << c.what;
        const double seconds = std::chrono::duration<double>(*cut - *start).count();
        // Not cut before the bound (a word's lookup bounded from the opening would be, at 1.1 s),
        // nor long after it: the time between is the program's and the server's waking alone.
        EXPECT_GT(seconds, 1.5) << c.what;
        EXPECT_LT(seconds, 2.5) << c.what;
        const std::vector<std::string> all = Texts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  std::vector<std::string>{c.told})
            << c.what;
    }
    platform_testing::SetDictionaryTimeLimit(std::chrono::milliseconds(10000));
    EXPECT_EQ(Value(0, 1), "古い訳");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(Dictionary, BrokenRepliesCountAsNotFoundAndNeverAsAValue) {
    platform_testing::SetDictionaryTimeLimit(std::chrono::milliseconds(300));
    const std::string endless = "150 1\r\n151 \"apple\" db\r\nh\r\n" + std::string(2 << 20, 'x');
    const std::string replies[] = {
        "hello\r\n",                                             // no status line
        "150 1\r\n151 \"apple\" db\r\nh\r\nno end",              // a line without an end, then silence
        endless,                                                 // a line longer than any allowed
        "150 1\r\n151 \"apple\" db\r\nh\r\ntext\r\n<close>",     // closed mid-reply
    };
    for (const std::string& reply : replies) {
        DictTestServer fake(port, kGreeting, [&](const std::string& c) -> std::string {
            if (c.rfind("MATCH", 0) == 0) return Matched("apple");
            return reply;
        });
        Translate(0, 1, false);
        host.Answer(IDOK);
        doc.OnTranslate();
        EXPECT_EQ(Value(0, 1), "古い訳");
    }
    platform_testing::SetDictionaryTimeLimit(std::chrono::milliseconds(10000));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(Dictionary, AGreetingThatIsNoneAndAWordThatCannotInject) {
    {
        DictTestServer fake(port, "530 access denied\r\n", [](const std::string&) { return std::string(); });
        host.Answer(IDOK);
        host.Answer(IDOK);
        doc.OnDictionaryLookup();
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"辞書ｺﾏﾝﾄﾞ送信に失敗しました",
                                                  "辞書サーバ(dictd)が開けません。本機能にはdictdが必要です"}));
    EXPECT_EQ(host.Questions()[0].type & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
    DictTestServer fake(port, kGreeting, [](const std::string&) { return std::string("552 no match\r\n"); });
    doc.GetData().WritableCardAt(0)->SetValue(0, S("a\"b\\c\r\nQUIT"));
    host.Answer(IDCANCEL);
    doc.OnDictionaryLookup();
    ASSERT_GE(fake.Commands().size(), 1u);
    EXPECT_EQ(fake.Commands()[0], "MATCH \"!\" \"exact\" \"a\\\"b\\\\cQUIT\"");
}

TEST_F(Dictionary, AServerThatEndsTheConnectionBeforeAnsweringIsReachedAgain) {
    // As dictd after its number of queries: the connection is closed, the command unanswered.
    int served = 0;
    DictTestServer fake(port, kGreeting, [&](const std::string& c) -> std::string {
        if (++served == 3) return "<close>";
        if (c.rfind("MATCH", 0) == 0) return Matched(DictTestServer::WordOf(c));
        return "150 1\r\n151 \"w\" db\r\nw <n>\r\n訳\r\n.\r\n250 ok\r\n";
    });
    doc.GetData().WritableCardAt(0)->SetValue(0, "one");
    doc.GetData().WritableCardAt(1)->SetValue(0, "two");
    Translate(0, 1, false);
    doc.OnTranslate();
    EXPECT_EQ(Value(0, 1), "訳");
    EXPECT_EQ(Value(1, 1), "訳");
    EXPECT_TRUE(host.Questions().empty());
}

TEST_F(Dictionary, ACancelledTranslationKeepsWhatItStoredUnderOneUndo) {
    DictTestServer fake(port, kGreeting, [](const std::string& c) -> std::string {
        if (c.rfind("MATCH", 0) == 0) return Matched(DictTestServer::WordOf(c));
        return "150 1\r\n151 \"w\" db\r\nw <n>\r\n..訳\r\n.\r\n250 ok\r\n";
    });
    doc.GetData().WritableCardAt(0)->SetValue(0, "one");
    doc.GetData().WritableCardAt(1)->SetValue(0, "two");
    host.CancelProgressAt(2);
    Translate(0, 1, false);
    doc.OnTranslate();
    EXPECT_EQ(Value(0, 1), ".訳");  // dot-stuffing undone
    EXPECT_EQ(Value(1, 1), ".訳");
    EXPECT_EQ(Value(2, 1), "猫?");  // not reached
    doc.Undo();
    EXPECT_EQ(Value(0, 1), "古い訳");
    EXPECT_EQ(Value(1, 1), "");
}

}  // namespace
