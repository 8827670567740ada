// Outside programs in the running program: the external-program dialog edits the list that the
// frames' submenu shows, an entry of the submenu runs with the value being edited, and the
// dictionary commands are reached from their menus, answer from the installed dictionaries, and
// leave the window alive and cancellable while a server keeps them waiting.
#include "ShellFixture.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <thread>

#include "ChildFrames.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "DesktopHost.h"
#include "Dialog.h"
#include "DictServer.h"
#include "DictTestServer.h"
#include "Edit.h"
#include "HaskoMenuArray.h"
#include "LoopbackPorts.h"
#include "MDIChildWnd.h"
#include "ProgressCanceller.h"
#include "Menu.h"
#include "QueltDoc.h"
#include "QueltView.h"

namespace {

class OutsidePrograms : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetDictServerSources("", "");
        CDictServer::Stop();
        EXPECT_TRUE(steps.empty());
        Shell::TearDown();
    }
    static CMenu* Sub(CMenu* menu, const char* utf8) { return FindSubMenu(menu, CStringFromUtf8(utf8)); }
    CMenu* TopMenu() { return CMenu::FromHandle(Main()->MDIGetActive()->m_hMenuShared); }
    // Types into the card form's first value, as the user does, without writing it back.
    bool TypeFirstValue(const CString& text) {
        auto* form = dynamic_cast<CQueltView*>(ActiveDoc()->FindCardView());
        CEdit* edit = form ? form->GetEditControl(0) : nullptr;
        if (!edit) return false;
        edit->SetWindowText(text);
        edit->SetModify(TRUE);
        return true;
    }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
};

TEST_F(OutsidePrograms, TheListEditedInTheDialogIsTheSubmenu) {
    ASSERT_TRUE(Start({Sample()}));
    steps.push_back([this](UINT id, CDialog& d) {
        EXPECT_EQ(id, 111u);
        steps.push_back([](UINT id2, CDialog& e) {
            EXPECT_EQ(id2, 119u);
            e.SetDlgItemText(1010, CStringFromUtf8("地図"));
            e.SetDlgItemText(1011, "/bin/true");
            e.ClickButton(IDOK);
        });
        d.ClickButton(1002);  // 追加
        d.ClickButton(1001);  // 保存
        d.ClickButton(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_OPTION_PROGRAMS, 0);
    CMenu* programs = Sub(Sub(TopMenu(), "オプション(&O)"), "外部プログラム実行(&X)");
    ASSERT_NE(programs, nullptr);
    ASSERT_EQ(programs->GetMenuItemCount(), 1u);
    CString text;
    programs->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(CStringToUtf8(text), "地図");
    EXPECT_EQ(programs->GetMenuItemID(0), ID_PROGRAM_FIRST);
}

TEST_F(OutsidePrograms, AnEntryRunsWithTheValueBeingEdited) {
    const std::string recorder = files + "/rec", out = files + "/args";
    WriteFile("rec", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + out + ".part\"; mv \"" + out + ".part\" \"" + out + "\"\n");
    ::chmod(recorder.c_str(), 0755);
    CHaskoMenuArray list;
    list.SetSection("DirMenu");
    list.Add("rec", CString(recorder.c_str()) + CStringFromUtf8(" %[氏名]"));
    list.Save();
    ASSERT_TRUE(Start({Sample()}));
    // The name being typed, not yet written back.
    ASSERT_TRUE(TypeFirstValue(CStringFromUtf8("新井 三郎")));
    Main()->SendMessage(WM_COMMAND, ID_PROGRAM_FIRST, 0);
    for (int i = 0; i < 500 && ::access(out.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Slurp(out), "新井 三郎");
}

TEST_F(OutsidePrograms, TheDictionaryCommandsAnswerFromTheInstalledDictionariesWithNoServerRunning) {
    // As on a fresh machine after the setup script: dictd and its dictionaries installed, no
    // server running on the configured port.
    GetProfileStore().WriteProfileString("System", "DictHost", "localhost");
    GetProfileStore().WriteProfileInt("System", "DictPort", UnusedLoopbackPort());
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_TRUE(TypeFirstValue("apple"));

    std::string reply;
    steps.push_back([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 249u);
        CString text;
        d.GetDlgItemText(379, text);
        reply = CStringToUtf8(text);
        d.ClickButton(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_VIEW_DICTIONARY, 0);  // 辞書引き
    EXPECT_NE(reply.find("林檎"), std::string::npos) << reply;
    const int own = CDictServer::Port();
    EXPECT_GT(own, 0);

    steps.push_back([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 248u);
        static_cast<CComboBox*>(d.GetDlgItem(378))->SetCurSel(0);
        static_cast<CComboBox*>(d.GetDlgItem(139))->SetCurSel(7);
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, ID_CONVERT_TRANSLATE, 0);  // 単語翻訳
    const std::string memo = CStringToUtf8(CString(doc->GetData().CardAt(0)->GetValue(7)));
    EXPECT_NE(memo.find("林檎"), std::string::npos) << memo;
    EXPECT_TRUE(host.Questions().empty());

    // The program's end stops the server it started.
    app->ExitInstance();
    EXPECT_EQ(CDictServer::Port(), 0);
    EXPECT_FALSE(LoopbackAnswers(own));
}

TEST_F(OutsidePrograms, TheDictionaryCommandsAreOnTheMenus) {
    GetProfileStore().WriteProfileString("System", "DictHost", "127.0.0.1");
    GetProfileStore().WriteProfileInt("System", "DictPort", UnusedLoopbackPort());
    // No dictionary server can be started either.
    platform_testing::SetDictServerSources(dir + "/no-dictd", "");
    ASSERT_TRUE(Start({Sample()}));
    for (const char* caption : {"表示(&V)", "編集(&E)"}) {
        CMenu* menu = Sub(TopMenu(), caption);
        ASSERT_NE(menu, nullptr) << caption;
    }
    CMenu* view = Sub(TopMenu(), "表示(&V)");
    CMenu* convert = Sub(Sub(TopMenu(), "編集(&E)"), "さまざまな置換(&S)");
    ASSERT_NE(convert, nullptr);
    CString text;
    EXPECT_TRUE(view->GetMenuString(ID_VIEW_DICTIONARY, text, MF_BYCOMMAND));
    EXPECT_EQ(CStringToUtf8(text), "辞書引き(&B)...");
    EXPECT_TRUE(convert->GetMenuString(ID_CONVERT_TRANSLATE, text, MF_BYCOMMAND));
    EXPECT_EQ(CStringToUtf8(text), "単語翻訳(&E)...");
    // Both reach the document: with no server, its messages.
    host.Answer(IDOK);
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_DICTIONARY, 0);
    steps.push_back([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 248u);
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, ID_CONVERT_TRANSLATE, 0);
    ASSERT_EQ(host.Questions().size(), 4u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), "接続失敗");
    EXPECT_EQ(CStringToUtf8(host.Questions()[3].text), "辞書サーバ(dictd)が開けません。本機能にはdictdが必要です");
}

// ---- A server that keeps a command waiting -------------------------------------------------------

// The step of a command that its server leaves unanswered.
enum class Silent { kGreeting, kMatch, kLowerCaseMatch, kDefine, kOwnServerStart };

struct SilentCase {
    const char* name;
    bool translate;  // 単語翻訳, else 辞書引き
    Silent step;
    const char* caption;  // of the progress display that stands over the window meanwhile
};
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class SilentDictionary : public OutsidePrograms, public testing::WithParamInterface<SilentCase> {};

// While the command waits, the window goes on painting and running its timers, a progress display
// stands over it, and its cancel button ends the command at once (the exchange's own limit is ten
// seconds), with nothing told and nothing changed.
TEST_P(SilentDictionary, TheWindowLivesAndCancelEndsTheCommand) {
    const SilentCase& c = GetParam();
    host.OnUnscripted([](const std::string&) {});  // a message is a failure, counted below
    const int port = UnusedLoopbackPort();
    GetProfileStore().WriteProfileString("System", "DictHost", "127.0.0.1");
    GetProfileStore().WriteProfileInt("System", "DictPort", port);
    std::atomic<bool> reached = false;  // the server waits at the silent step
    int matches = 0;                    // MATCH commands the server has had
    std::optional<DictTestServer> server;
    const std::string started = files + "/started";
    if (c.step == Silent::kOwnServerStart) {
        // Nothing on the port; the program starts its own server, which never answers.
        WriteFile("never-dictd", "#!/bin/sh\n: > '" + started + "'\nexec sleep 30\n");
        ::chmod((files + "/never-dictd").c_str(), 0755);
        WriteFile("w.dict", "");
        WriteFile("w.index", "");
        WriteFile("db.list", "database w { data " + files + "/w.dict index " + files + "/w.index }\n");
        platform_testing::SetDictServerSources(files + "/never-dictd", files + "/db.list");
    } else {
        server.emplace(
            port, c.step == Silent::kGreeting ? "" : DictTestServer::kGreeting,
            [&, step = c.step](const std::string& command) -> std::string {
                const bool match = command.rfind("MATCH", 0) == 0;
                const Silent now = match ? (++matches == 1 ? Silent::kMatch : Silent::kLowerCaseMatch) : Silent::kDefine;
                if (now == step) {
                    reached = true;
                    return std::string();
                }
                if (now == Silent::kMatch) return "552 no match\r\n";  // the lower case is tried next
                if (match) return DictTestServer::Matched(DictTestServer::WordOf(command));
                return "150 1\r\n151 \"w\" db\r\nw <n>\r\n訳\r\n.\r\n250 ok\r\n";
            });
        if (c.step == Silent::kGreeting) reached = true;  // nothing comes from the first moment
    }
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_TRUE(TypeFirstValue("Apple"));
    const std::string before = CStringToUtf8(CString(doc->GetData().CardAt(0)->GetValue(7)));
    if (c.translate)
        steps.push_back([](UINT id, CDialog& d) {
            EXPECT_EQ(id, 248u);
            static_cast<CComboBox*>(d.GetDlgItem(378))->SetCurSel(0);
            static_cast<CComboBox*>(d.GetDlgItem(139))->SetCurSel(7);
            d.ClickButton(IDOK);
        });

    DesktopHost desktop(host);
    ProgressCanceller watch(Main()->GetWidget(), [&] {
        if (c.step == Silent::kOwnServerStart) reached = reached || ::access(started.c_str(), F_OK) == 0;
        return reached.load();
    });
    Main()->SendMessage(WM_COMMAND, c.translate ? ID_CONVERT_TRANSLATE : ID_VIEW_DICTIONARY, 0);
    const double seconds = watch.SecondsSincePress();
    watch.Stop();
    const QString caption = watch.Caption(), label = watch.Label();

    EXPECT_TRUE(reached) << "the silent step was not reached";
    EXPECT_GE(watch.Ticks(), 15) << "the window's timers stood still";
    EXPECT_GT(watch.Paints(), 0) << "the window was not painted";
    EXPECT_EQ(caption.toStdString(), c.caption);
    if (caption == QString::fromUtf8("通信中")) {
        EXPECT_EQ(label.toStdString(), "127.0.0.1 と通信しています...");
    }
    EXPECT_LT(seconds, 5.0) << "not ended by the cancel";
    EXPECT_TRUE(host.Questions().empty()) << CStringToUtf8(host.Questions().at(0).text);
    EXPECT_EQ(CStringToUtf8(CString(doc->GetData().CardAt(0)->GetValue(7))), before);
    EXPECT_EQ(CDictServer::Port(), 0) << "the server that never answered still runs";
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, SilentDictionary,
    testing::Values(SilentCase{"LookupGreeting", false, Silent::kGreeting, "通信中"},
                    SilentCase{"LookupMatch", false, Silent::kMatch, "通信中"},
                    SilentCase{"LookupLowerCaseMatch", false, Silent::kLowerCaseMatch, "通信中"},
                    SilentCase{"LookupDefine", false, Silent::kDefine, "通信中"},
                    SilentCase{"LookupOwnServerStart", false, Silent::kOwnServerStart, "通信中"},
                    SilentCase{"TranslationGreeting", true, Silent::kGreeting, "通信中"},
                    SilentCase{"TranslationMatch", true, Silent::kMatch, "単語翻訳"},
                    SilentCase{"TranslationLowerCaseMatch", true, Silent::kLowerCaseMatch, "単語翻訳"},
                    SilentCase{"TranslationDefine", true, Silent::kDefine, "単語翻訳"},
                    SilentCase{"TranslationOwnServerStart", true, Silent::kOwnServerStart, "通信中"}),
    [](const testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

}  // namespace
