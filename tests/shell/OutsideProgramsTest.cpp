// Outside programs in the running program: the external-program dialog edits the list that the
// frames' submenu shows, an entry of the submenu runs with the value being edited, and the
// dictionary commands are reached from their menus and answer from the installed dictionaries.
#include "ShellFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <thread>

#include "ChildFrames.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "DictServer.h"
#include "Edit.h"
#include "HaskoMenuArray.h"
#include "LoopbackPorts.h"
#include "MDIChildWnd.h"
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

}  // namespace
