// Start-up in its order, the switches, idle, help and the colour chooser.
#include "ShellFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ColorDialog.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "HelpTopics.h"
#include "MDIChildWnd.h"
#include "Process.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "RecentFileList.h"
#include "StandardIds.h"

namespace {

TEST_F(Shell, StartsInOrderAndOpensANewCardFileOnAnEmptyProfile) {
    // The new file's items are asked for.
    AnswerNewFileWith("項目１");
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->steps, (std::vector<int>{1,  3,  4,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
    EXPECT_TRUE(app->pluginFolders.empty());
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

// The dictionary server's run folders that killed runs of the program left are removed at the
// next start: only those of the program's naming whose maker has ended.
TEST_F(Shell, TheStartRemovesTheRunFoldersOfKilledRuns) {
    std::fflush(nullptr);
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // A runtime folder that root's server, which reads as its own user, may pass.
    const std::string run = dir + "/run";
    ASSERT_EQ(::mkdir(run.c_str(), 0755), 0);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    const std::string stale = run + "/quelt-dictd-" + std::to_string(ended) + "-a1B2c3";
    const std::string running = run + "/quelt-dictd-" + std::to_string(::getpid()) + "-a1B2c3";
    const std::string other = run + "/quelt-dictd-notes";
    for (const std::string& folder : {stale, running, other}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        Put(folder + "/dictd.conf", "access { allow 127.0.0.1 }\n");
    }
    Put(stale + "/dictd.pid", "1\n");
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    ASSERT_TRUE(Start());
    const auto exists = [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; };
    EXPECT_FALSE(exists(stale));
    EXPECT_TRUE(exists(running + "/dictd.conf"));
    EXPECT_TRUE(exists(other + "/dictd.conf"));
}

// The toolkit's own dialogs and edit menus speak Japanese once the program has started.
TEST_F(Shell, TheToolkitSpeaksJapanese) {
    ASSERT_TRUE(Start());
    QString lookIn;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        if (auto* label = d.GetWidget()->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            lookIn = label->text();
        d.ClickButton(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(lookIn.toStdString(), "アドレス:");

    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text().section(u'\t', 0, 0);
    EXPECT_TRUE(texts.contains(QString::fromUtf8("コピー(&C)"))) << texts.join(u' ').toStdString();
    EXPECT_EQ(QCoreApplication::translate("QColorDialog", "Select Color").toStdString(), "色を選択");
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

// The switches start-up reads, in its order, with their defaults, written out here rather than
// taken from the program's own table; each with the member that holds it.
struct ExpectedSwitch {
    const char* section;
    const char* key;
    int defaultValue;
    int CQueltApp::*member;
};
const ExpectedSwitch kExpectedSwitches[] = {
    {"View", "Card", 0, &CQueltApp::m_nCard},
    {"System", "ListDirect", 0, &CQueltApp::m_nListDirect},
    {"View", "MaxTate", 8, &CQueltApp::m_nMaxTate},
    {"System", "DefaultIme", 0, &CQueltApp::m_nDefaultIme},
    {"System", "CursorMove", 1, &CQueltApp::m_nCursorMove},
    {"System", "CursorRightMove", 0, &CQueltApp::m_nCursorRightMove},
    {"View", "ItemPosMode", 0, &CQueltApp::m_nItemPosMode},
    {"View", "PreviewHeight", 300, &CQueltApp::m_nPreviewHeight},
    {"View", "PreviewWidth", 300, &CQueltApp::m_nPreviewWidth},
    {"System", "ListEnter", 0, &CQueltApp::m_nListEnter},
    {"View", "EditEdge", 1, &CQueltApp::m_nEditEdge},
    {"System", "ComboInit", 1, &CQueltApp::m_nComboInit},
    {"System", "FocusSkip", 1, &CQueltApp::m_nFocusSkip},
    {"System", "QuartAlert", 0, &CQueltApp::m_nQuartAlert},
    {"System", "QuartCheck", 1, &CQueltApp::m_nQuartCheck},
    {"System", "EditKeyNormal", 1, &CQueltApp::m_nEditKeyNormal},
    {"System", "NoEnterSingle", 0, &CQueltApp::m_nNoEnterSingle},
    {"System", "ReadProgress", 1, &CQueltApp::m_nReadProgress},
    {"System", "GridCombobox", 1, &CQueltApp::m_nGridCombobox},
    {"View", "HtmlHeight", 300, &CQueltApp::m_nHtmlHeight},
    {"View", "HtmlWidth", 500, &CQueltApp::m_nHtmlWidth},
};

TEST_F(Shell, SwitchesTakeTheirDefaultsAndMaxTateStaysInRange) {
    app = std::make_unique<TestQueltApp>();
    // The table the start-up reads names the switches in the documented order and defaults.
    int count = 0;
    const CQueltApp::Switch* table = CQueltApp::Switches(count);
    ASSERT_EQ(count, static_cast<int>(std::size(kExpectedSwitches)));
    for (int i = 0; i < count; ++i) {
        const ExpectedSwitch& want = kExpectedSwitches[i];
        EXPECT_STREQ(table[i].section, want.section) << i;
        EXPECT_STREQ(table[i].key, want.key) << i;
        EXPECT_EQ(table[i].defaultValue, want.defaultValue) << want.key;
    }
    // An empty profile gives every member its default.
    app->ReadSwitches();
    for (const ExpectedSwitch& want : kExpectedSwitches)
        EXPECT_EQ(app.get()->*want.member, want.defaultValue) << want.key;
    // A stored value reaches its own member: each switch gets a value of its own.
    int value = 2;
    for (const ExpectedSwitch& want : kExpectedSwitches)
        GetProfileStore().WriteProfileInt(want.section, want.key, value++);
    app->ReadSwitches();
    value = 2;
    for (const ExpectedSwitch& want : kExpectedSwitches)
        EXPECT_EQ(app.get()->*want.member, value++) << want.key;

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
    EXPECT_EQ(frame->commands, (std::vector<UINT>{ID_FUNCBAR_REFRESH, ID_FUNCBAR_REFRESH, ID_FUNCBAR_REFRESH}));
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
    app->ShowHelpTopic(HelpTopic::Formula);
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
    app->ShowHelpTopic(HelpTopic::Formula);
    app->ShowHelpTopic(static_cast<HelpTopic>(999));  // a topic the folder lacks
    Main()->SendMessage(WM_COMMAND, ID_HELP_FINDER, 0);  // the contents: topic 2, the index
    Main()->SendMessage(WM_COMMAND, ID_HELP, 0);          // context help leads nowhere
    Main()->SendMessage(WM_COMMAND, ID_HELP_KEYWORD, 0);            // the keyword index
    EXPECT_EQ(opened, (std::vector<std::string>{folder + "/topic-170.html", folder + "/index.html",
                                                folder + "/index.html", folder + "/index.html"}));
}

// The formula page the program ships and opens teaches forms the program reads: each item
// reference on it is written %[name], and each formula it gives as an example computes in an
// open file as the page says.
TEST_F(Help, TheFormulaPageTeachesFormulasTheProgramComputes) {
    app->m_strHelpFilePath = (std::string(QUELT_FIXTURES) + "/../../resources/help").c_str();
    app->ShowHelpTopic(HelpTopic::Formula);
    ASSERT_EQ(opened.size(), 1u);
    const std::string page = Slurp(opened[0]);
    const std::string body = page.substr(std::min(page.find("<body>"), page.size()));
    for (std::size_t at = body.find('['); at != std::string::npos; at = body.find('[', at + 1))
        EXPECT_TRUE(at > 0 && body[at - 1] == '%')
            << "a reference without %: " << body.substr(at, 20);
    // The examples, with what each gives in the two cards of 売上 1000 and 2000.
    const std::map<std::string, std::vector<std::string>> computed = {
        {"%[売上]*1.1", {"1100", "2200"}},
        {"SUM(%[売上])", {"3000", "3000"}},
    };
    std::vector<std::string> examples;
    for (std::size_t at = body.find("<code>"); at != std::string::npos;
         at = body.find("<code>", at + 1)) {
        const std::size_t end = body.find("</code>", at);
        ASSERT_NE(end, std::string::npos);
        examples.push_back(body.substr(at + 6, end - at - 6));
    }
    ASSERT_FALSE(examples.empty()) << "the page gives no formula";
    ASSERT_NE(app->OpenDocumentFile(
                  WriteFile("sales.csv", SJ("売上,結果\r\n1000,\r\n2000,\r\n").ToStdString())),
              nullptr);
    CQueltData& data = ActiveDoc()->GetData();
    for (const std::string& formula : examples) {
        SCOPED_TRACE(formula);
        const auto expected = computed.find(formula);
        ASSERT_NE(expected, computed.end()) << "an example this test does not know";
        data.m_header.GetItemProperty(1).m_calcString = CStringFromUtf8(formula.c_str());
        for (int card = 0; card < 2; ++card)
            EXPECT_EQ(CStringToUtf8(data.GetItemValue(card, 1, FALSE, FALSE)),
                      expected->second[static_cast<std::size_t>(card)]);
    }
}

// Every topic the program can ask for opens a page of its own among the pages the program
// ships, and the index links it; a dialog without a topic of its own, and the contents, open
// the index.
TEST_F(Help, EveryTopicTheProgramAsksForOpensItsOwnShippedPage) {
    const std::string shipped = std::string(QUELT_FIXTURES) + "/../../resources/help";
    app->m_strHelpFilePath = shipped.c_str();
    const std::string index = Slurp(shipped + "/index.html");
    for (HelpTopic topic : kHelpPages) {
        const std::string page = "topic-" + std::to_string(static_cast<unsigned>(topic)) + ".html";
        SCOPED_TRACE(page);
        opened.clear();
        app->ShowHelpTopic(topic);
        EXPECT_EQ(opened, std::vector<std::string>{shipped + "/" + page});
        EXPECT_NE(index.find("<a href=\"" + page + "\">"), std::string::npos)
            << "the index does not link the page";
    }
    opened.clear();
    app->ShowHelpTopic(HelpTopic::None);
    app->ShowHelpTopic(HelpTopic::Contents);
    EXPECT_EQ(opened, std::vector<std::string>(2, shipped + "/index.html"));
}

// Each page of the web and HTML export sheets opens its own page of the help the program ships
// through the sheet's ヘルプ, not the index.
TEST_F(Help, EachPageOfTheWebAndHtmlSheetsOpensItsOwnPage) {
    const std::string shipped = std::string(QUELT_FIXTURES) + "/../../resources/help";
    app->m_strHelpFilePath = shipped.c_str();
    ASSERT_NE(app->OpenDocumentFile(WriteFile("shop.csv", "name,price\r\nn1,120\r\n")), nullptr);
    const struct {
        UINT command;
        std::vector<unsigned> topics;  // one per page, 0 for a page without help of its own
    } sheets[] = {
        {ID_WEB_SEARCH_CGI, {178, 179, 180, 259, 229}},
        {ID_WEB_SEARCH_FORM_SETTINGS, {0, 111, 181, 182}},
        {ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS, {191, 192, 193, 190, 229}},
    };
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.command);
        opened.clear();
        int pages = 0;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            auto* sheet = dynamic_cast<CPropertySheet*>(&d);
            if (!sheet) return;
            pages = sheet->GetPageCount();
            for (int i = 0; i < pages; ++i) {
                EXPECT_TRUE(sheet->SetActivePage(i));
                sheet->ClickButton(IDHELP);
            }
            sheet->ClickButton(IDCANCEL);
        });
        Main()->SendMessage(WM_COMMAND, s.command, 0);
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_EQ(pages, static_cast<int>(s.topics.size()));
        std::vector<std::string> expected;
        for (unsigned topic : s.topics)
            if (topic) expected.push_back(shipped + "/topic-" + std::to_string(topic) + ".html");
        EXPECT_EQ(opened, expected);
    }
}

TEST_F(Help, WithoutHelpPagesTheUserIsTold) {
    app->m_strHelpFilePath = (dir + "/nohelp").c_str();
    host.Answer(IDOK);
    app->ShowHelpTopic(HelpTopic::Formula);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, SJ("ヘルプファイルがありません：") + (dir + "/nohelp").c_str());
}

// With nothing to show the help pages with, ヘルプ › 目次 tells which page and why: with no opener,
// with an opener that finds no program for the page at once, and with one that takes its time
// over it (the desktop's goes through its list of browsers first).
TEST_F(Help, WithNothingToShowThePagesWithTheUserIsToldWhichPageAndWhy) {
    platform_testing::SetDesktopOpener(nullptr);
    const std::string bin = dir + "/bin";
    ::mkdir(bin.c_str(), 0755);
    const std::string opener = bin + "/xdg-open";
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const struct {
        const char* script;  // the opener's; none when null
        INT_PTR reason;
    } cases[] = {
        {nullptr, SE_ERR_NOOPENER},
        {"exit 3", SE_ERR_NOASSOC},
        {"sleep 2; exit 3", SE_ERR_NOASSOC},
        {"sleep 2; exit 4", SE_ERR_OPENFAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "no opener");
        ::unlink(opener.c_str());
        if (c.script) {
            Put(opener, std::string("#!/bin/sh\n") + c.script + "\n");
            ::chmod(opener.c_str(), 0755);
        }
        ::setenv("PATH", (c.script ? bin + ":" + path : bin).c_str(), 1);
        host.Answer(IDOK);
        const std::size_t asked = host.Questions().size();
        Main()->SendMessage(WM_COMMAND, ID_HELP_FINDER, 0);
        for (int i = 0; i < 250 && host.Questions().size() == asked; ++i) QTest::qWait(20);
        ASSERT_EQ(host.Questions().size(), asked + 1);
        EXPECT_EQ(host.Questions().back().text, SJ("ヘルプを表示できません：") + (folder + "/index.html").c_str() +
                                                    "\n" + SJ("エラー：") + ShellErrorText(c.reason));
    }
    ::setenv("PATH", path.c_str(), 1);
}

// The other pages handed to the desktop (ヘルプ's web pages) are told alike when nothing shows them.
TEST_F(Help, AWebPageNothingShowsIsToldWithItsAddressAndWhy) {
    platform_testing::SetDesktopOpener([this](const CString& target) -> INT_PTR {
        opened.push_back(target.ToStdString());
        return SE_ERR_NOASSOC;
    });
    for (UINT id : {ID_HELP_HOME_PAGE, ID_HELP_HASKO_PAGE}) {
        SCOPED_TRACE(id);
        opened.clear();
        host.Answer(IDOK);
        const std::size_t asked = host.Questions().size();
        Main()->SendMessage(WM_COMMAND, id, 0);
        ASSERT_EQ(opened.size(), 1u);
        ASSERT_EQ(host.Questions().size(), asked + 1);
        EXPECT_EQ(host.Questions().back().text, SJ("表示できません：") + opened[0].c_str() + "\n" + SJ("エラー：") +
                                                    ShellErrorText(SE_ERR_NOASSOC));
    }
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
