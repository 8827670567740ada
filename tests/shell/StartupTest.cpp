// Start-up in its order, the switches, idle, help and the colour chooser.
#include "ShellFixture.h"

#include <QFile>

#include "ColorDialog.h"
#include "Codec932.h"
#include "Dialog.h"
#include "MDIChildWnd.h"
#include "Process.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "RecentFileList.h"

namespace {

TEST_F(Shell, StartsInOrderAndOpensANewCardFileOnAnEmptyProfile) {
    // The new file's items are asked for.
    AnswerNewFileWith("項目１");
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->steps, (std::vector<int>{3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19,
                                            20, 21, 22, 23, 24, 25}));
    ASSERT_NE(Main(), nullptr);
    EXPECT_TRUE(Main()->IsWindowVisible());
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_NE(dynamic_cast<CQueltFrame*>(Children()[0]), nullptr);
    ASSERT_NE(ActiveDoc(), nullptr);
    EXPECT_EQ(ActiveDoc()->GetTitle(), "Quelt1");
    EXPECT_EQ(ActiveDoc()->GetData().GetItemCount(), 1);
    EXPECT_EQ(CStringToUtf8(ActiveDoc()->GetData().m_header.GetValue(0)), "項目１");
    EXPECT_EQ(std::getenv("TZ"), std::string("JST-9"));
}

TEST_F(Shell, AFrameThatCannotBeMadeEndsTheStart) {
    app = std::make_unique<TestQueltApp>();
    app->failFrame = true;
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->steps.back(), 20);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(Shell, TheRecentListHasSystemMruEntriesAndNoneForZero) {
    const struct {
        int mru;
        int size;  // -1: no list
    } cases[] = {{10, 10}, {0, -1}, {4, 4}, {30, 16}, {-5, -1}};
    for (const auto& c : cases) {
        GetProfileStore().WriteProfileInt("System", "MRU", c.mru);
        ASSERT_TRUE(Start());
        if (c.size < 0) {
            EXPECT_EQ(app->m_pRecentFileList, nullptr) << c.mru;
        } else {
            ASSERT_NE(app->m_pRecentFileList, nullptr) << c.mru;
            EXPECT_EQ(app->m_pRecentFileList->GetSize(), c.size) << c.mru;
        }
        Main()->DestroyWindow();
        app.reset();
    }
}

TEST_F(Shell, SwitchesTakeTheirDefaultsAndMaxTateStaysInRange) {
    app = std::make_unique<TestQueltApp>();
    app->ReadSwitches();
    int count = 0;
    const CQueltApp::Switch* table = CQueltApp::Switches(count);
    EXPECT_EQ(count, 21);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(app.get()->*table[i].member, table[i].defaultValue) << table[i].key;
    EXPECT_EQ(app->m_nMaxTate, 8);
    EXPECT_EQ(app->m_nQuartCheck, 1);
    EXPECT_EQ(app->m_nHtmlWidth, 500);

    for (auto [stored, read] : {std::pair{0, 1}, {150, 100}, {12, 12}}) {
        GetProfileStore().WriteProfileInt("View", "MaxTate", stored);
        app->ReadSwitches();
        EXPECT_EQ(app->m_nMaxTate, read) << stored;
    }
}

// A frame that writes down the commands and help requests it gets.
class RecordingFrame : public CFrameWnd {
public:
    std::vector<UINT> commands;
    std::vector<std::pair<DWORD_PTR, UINT>> help;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    void WinHelp(DWORD_PTR data, UINT cmd) override { help.emplace_back(data, cmd); }
};

TEST_F(Shell, EveryIdleCallSendsTheRefreshCommand) {
    app = std::make_unique<TestQueltApp>();
    auto* frame = new RecordingFrame;
    ASSERT_TRUE(frame->CreateEx(0, nullptr, "", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    app->m_pMainWnd = frame;
    EXPECT_TRUE(app->OnIdle(0));
    EXPECT_FALSE(app->OnIdle(1));
    EXPECT_FALSE(app->OnIdle(7));
    EXPECT_EQ(frame->commands, (std::vector<UINT>{33083, 33083, 33083}));
    frame->DestroyWindow();
    delete frame;
    app->m_pMainWnd = nullptr;
}

TEST_F(Shell, ContextHelpAndTheIndexSettingAreDroppedButATopicIsShown) {
    app = std::make_unique<TestQueltApp>();
    auto* frame = new RecordingFrame;
    ASSERT_TRUE(frame->CreateEx(0, nullptr, "", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    app->m_pMainWnd = frame;
    app->WinHelp(0x10000 + 170, HELP_CONTEXT);
    app->WinHelp(0, HELP_SETINDEX);
    app->WinHelp(0, HELP_FINDER);
    app->WinHelp(0, HELP_INDEX);
    app->ShowHelpTopic(170);
    EXPECT_EQ(frame->help, (std::vector<std::pair<DWORD_PTR, UINT>>{
                               {0, HELP_FINDER}, {0, HELP_INDEX}, {170, HELP_CONTEXT}}));
    frame->DestroyWindow();
    delete frame;
    app->m_pMainWnd = nullptr;
}

class Help : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        platform_testing::SetDesktopOpener([this](const CString& target) -> INT_PTR {
            opened.push_back(target.ToStdString());
            return PROGRAM_STARTED;
        });
        folder = dir + "/help";
        ::mkdir(folder.c_str(), 0755);
        Put(folder + "/index.html", "<p>index</p>");
        Put(folder + "/topic-170.html", "<p>170</p>");
        ASSERT_TRUE(Start());
        app->m_strHelpFilePath = folder.c_str();
    }
    void TearDown() override {
        platform_testing::SetDesktopOpener(nullptr);
        Shell::TearDown();
    }
    std::vector<std::string> opened;
    std::string folder;
};

TEST_F(Help, TopicsOpenTheirPageOrTheIndexInTheDesktopsBrowser) {
    app->ShowHelpTopic(170);
    app->ShowHelpTopic(999);
    Main()->SendMessage(WM_COMMAND, ID_HELP_FINDER, 0);  // the contents: topic 2, the index
    Main()->SendMessage(WM_COMMAND, ID_HELP, 0);          // context help leads nowhere
    Main()->SendMessage(WM_COMMAND, 32816, 0);            // the keyword index
    EXPECT_EQ(opened, (std::vector<std::string>{folder + "/topic-170.html", folder + "/index.html",
                                                folder + "/index.html", folder + "/index.html"}));
}

TEST_F(Help, WithoutHelpPagesTheUserIsTold) {
    app->m_strHelpFilePath = (dir + "/nohelp").c_str();
    host.Answer(IDOK);
    app->ShowHelpTopic(170);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, SJ("ヘルプファイルがありません：") + (dir + "/nohelp").c_str());
}

TEST_F(Shell, PickColorHexGivesTheChosenColourOrKeepsTheValue) {
    app = std::make_unique<TestQueltApp>();
    COLORREF chosen = RGB(0x12, 0xAB, 0xEF);
    bool accept = true;
    COLORREF preselected = 1;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& dialog) {
        auto* colors = dynamic_cast<CColorDialog*>(&dialog);
        ASSERT_EQ(id, 0u);
        ASSERT_NE(colors, nullptr);
        preselected = colors->m_cc.rgbResult;
        colors->SetCurrentColor(chosen);
        dialog.ClickButton(accept ? IDOK : IDCANCEL);
    });
    EXPECT_EQ(app->PickColorHex("000000"), "12ABEF");
    EXPECT_EQ(preselected, RGB(0, 0, 0));
    accept = false;
    EXPECT_EQ(app->PickColorHex("FF0000"), "FF0000");
    platform_testing::SetDialogObserver(nullptr);
}

}  // namespace
