// The HTML export through the running program: the commands of the File menu's エクスポート › HTML
// reach the export commands through the document, their sheets through the dialog observer;
// the settings-only case, the folder question, the preview, the copies on the clipboard, pages
// never shown and the link page's parameter names; and the five pages and the CSS dialog as
// they look.
#include "ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "Button.h"
#include "CheckListBox.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "File.h"
#include "FolderDialog.h"
#include "HtmlParamPage.h"
#include "ItemProperty.h"
#include "Menu.h"
#include "MyCug.h"
#include "Process.h"
#include "PropertyPage.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "StandardIds.h"
#include "SystemCalls.h"
#include "TextSupport.h"

namespace {

void HtmlShot(CWnd& w, const char* name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    w.GetWidget()->grab().save(QStringLiteral("screenshots/%1.png").arg(QString::fromLatin1(name)));
}

class HtmlApp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        host.OnUnscripted([](const std::string&) {});  // messages: each answered with OK
        platform_testing::SetDesktopOpener([this](const CString& target) -> INT_PTR {
            opened.push_back(target.ToStdString());
            return PROGRAM_STARTED;
        });
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            if (auto* folder = dynamic_cast<CFolderDialog*>(&d)) {
                ++folderQuestions;
                if (folderAnswer.empty()) {
                    d.ClickButton(IDCANCEL);
                } else {
                    folder->SetFolderText(folderAnswer.c_str());
                    d.ClickButton(IDOK);
                }
                return;
            }
            if (dynamic_cast<CPropertyPage*>(&d)) {
                pagesMade.push_back(id);
                return;
            }
            if (id == 0 && sheetStep) {
                sheetStep(static_cast<CPropertySheet&>(d));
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
    void Open(const std::string& bytes = "\"name\",\"price\"\r\n\"a<b\",\"10\"\r\n\"c\",\"20\"\r\n") {
        ASSERT_TRUE(Start({WriteFile("shop.csv", bytes)}));
        ASSERT_NE(ActiveDoc(), nullptr);
    }
    void Send(UINT id) { Main()->SendMessage(WM_COMMAND, id, 0); }
    // The sheet's next run: the output file typed on the first page (when given), then OK.
    void OkWithFile(std::optional<std::string> file) {
        sheetStep = [file](CPropertySheet& s) {
            if (file) s.GetPage(0)->SetDlgItemText(276, file->c_str());
            s.ClickButton(IDOK);
        };
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (; seen < host.Questions().size(); ++seen) out.push_back(U(host.Questions()[seen].text));
        return out;
    }
    CQueltProperty& Settings() { return ActiveDoc()->GetData().m_property; }
    CItemProperty& Item(int i) { return ActiveDoc()->GetData().m_header.GetItemProperty(i); }
    static std::string Clipboard() {
        return QGuiApplication::clipboard()->text().toStdString();
    }

    std::function<void(CPropertySheet&)> sheetStep;
    std::function<void(UINT, CDialog&)> dialogStep;
    std::vector<UINT> pagesMade;
    std::vector<std::string> opened;
    std::string folderAnswer;
    int folderQuestions = 0;
    std::size_t seen = 0;
};

TEST_F(HtmlApp, TheSubmenuOffersTheSixCommandsEnabledInBothViews) {
    Open();
    CMenu* file = CMenu::FromHandle(Main()->GetMenuBarMenu())->GetSubMenu(0);
    Main()->OnInitMenuPopup(file, 0, FALSE);
    CMenu* out = nullptr;
    for (UINT i = 0; i < file->GetMenuItemCount(); ++i) {
        CString text;
        file->GetMenuString(i, text, MF_BYPOSITION);
        if (U(text) == "エクスポート(&K)") out = file->GetSubMenu(static_cast<int>(i));
    }
    ASSERT_NE(out, nullptr);
    CString html;
    ASSERT_GT(out->GetMenuString(0, html, MF_BYPOSITION), 0);
    EXPECT_EQ(U(html), "HTML(&H)");
    out = out->GetSubMenu(0);
    ASSERT_NE(out, nullptr);
    Main()->OnInitMenuPopup(out, 0, FALSE);
    for (UINT id : {ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS, ID_EXPORT_HTML_SAVE_TABLE, ID_EXPORT_HTML_SAVE_CARDS, ID_EXPORT_HTML_COPY_TABLE, ID_EXPORT_HTML_COPY_SELECTED, ID_EXPORT_HTML_COPY_CARDS})
        EXPECT_FALSE(out->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;

    // In the list too; its selection is what the selection copy takes.
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    QApplication::processEvents();
    auto* list = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ActiveDoc()->GetActiveView(), list);
    Main()->OnInitMenuPopup(out, 0, FALSE);
    for (UINT id : {ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS, ID_EXPORT_HTML_SAVE_TABLE, ID_EXPORT_HTML_SAVE_CARDS, ID_EXPORT_HTML_COPY_TABLE, ID_EXPORT_HTML_COPY_SELECTED, ID_EXPORT_HTML_COPY_CARDS})
        EXPECT_FALSE(out->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
    list->m_grid.MoveToCell(0, 1);
    list->m_grid.SelectBlock(0, 1, 1, 1);
    OkWithFile(std::nullopt);
    Send(ID_EXPORT_HTML_COPY_SELECTED);
    EXPECT_EQ(Clipboard(), "<tr><td>c</td><td>20</td></tr>");
}

TEST_F(HtmlApp, SettingsOnlyWithAnEmptyOutputFile) {
    Open();
    OkWithFile("");
    Send(ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS);
    EXPECT_EQ(Messages(), std::vector<std::string>{"設定の変更のみを行いました。保存を行ってください"});
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(Settings().m_property, 1);
    EXPECT_EQ(Listing(files), std::vector<std::string>{"shop.csv"});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(pagesMade, std::vector<UINT>{1553});
}

TEST_F(HtmlApp, ABareNameAsksForTheFolderOnceAndThePreviewOpensHtmlOnly) {
    Open();
    const std::string sub = files + "/site";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(sub)));
    folderAnswer = sub;
    OkWithFile("out.html");
    Send(ID_EXPORT_HTML_SAVE_TABLE);
    EXPECT_EQ(folderQuestions, 1);
    EXPECT_EQ(U(Settings().m_htmlFileName), sub + "/out.html");
    EXPECT_NE(Slurp(sub + "/out.html").find("<td>a&lt;b</td><td>10</td>"), std::string::npos)
        << Slurp(sub + "/out.html") << Messages().size();
    EXPECT_EQ(opened, std::vector<std::string>{sub + "/out.html"});
    EXPECT_FALSE(ActiveDoc()->IsModified());
    EXPECT_EQ(Settings().m_property, 1);

    // Cancelled, the bare name stays and is taken from the card file's folder.
    folderAnswer.clear();
    OkWithFile("bare.html");
    Send(ID_EXPORT_HTML_SAVE_TABLE);
    EXPECT_EQ(folderQuestions, 2);
    EXPECT_EQ(U(Settings().m_htmlFileName), "bare.html");
    EXPECT_NE(Slurp(files + "/bare.html").find("<table>"), std::string::npos);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), files + "/bare.html");

    // Not a page: written, not opened.
    OkWithFile(files + "/page.sh");
    Send(ID_EXPORT_HTML_SAVE_TABLE);
    EXPECT_NE(Slurp(files + "/page.sh").find("<table>"), std::string::npos);
    EXPECT_EQ(opened.size(), 2u);
}

// The other member of a shared folder wrote the card file's settings file, presetting the list
// template: a link of theirs to the user's private file beside the card file, or the private
// file itself by its path outside the folder. The user presses OK in the pre-filled sheet: the
// link is refused with the notice's words, the far file is asked about with its whole path, and
// no byte of the private file reaches the page.
TEST_F(HtmlApp, APresetTemplateOnAnotherUsersLinkOrOutsideTheFolderIsNotReadUnasked) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another user take privilege to make";
    constexpr uid_t kOther = 65534;  // "nobody"
    const std::string privateDir = dir + "/private", secret = privateDir + "/secret.html";
    ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    Put(secret, "<p>secret 4711</p>%%HTML%%");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const std::string link = files + "/tpl.html", page = files + "/out.html";
    ASSERT_EQ(::symlink(secret.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
    const struct {
        const char* what;
        std::string preset;
        std::string told;  // in the message or question
    } cases[] = {
        {"a link of theirs", "tpl.html", OthersLinkRefusal(secret)},
        {"a file outside the folder", secret, "\n" + secret + "\n読み込みますか？"},
    };
    ASSERT_TRUE(Start());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string card = "shop" + std::to_string(++n);
        const std::string settings = files + "/" + card + ".qcj";
        Put(settings, "{\"prop\": {\"HtmlListTemplate\": \"" + c.preset + "\"}}\n");
        ASSERT_EQ(::chown(settings.c_str(), kOther, kOther), 0);
        ASSERT_NE(app->OpenDocumentFile(WriteFile(card + ".csv", "\"name\",\"price\"\r\n\"a\",\"10\"\r\n")),
                  nullptr);
        Messages();
        OkWithFile(page);
        Send(ID_EXPORT_HTML_SAVE_TABLE);
        std::string all;
        for (const std::string& m : Messages()) all += m + "\n";
        EXPECT_NE(all.find(c.told), std::string::npos) << all;
        EXPECT_EQ(Slurp(page).find("secret"), std::string::npos) << Slurp(page);
    }
}

// The card template that the other member's settings file names outside the folder, for the
// list with a page for each card: the user is asked once for the whole export, and with yes
// every card page is filled from it.
TEST_F(HtmlApp, ACardTemplateOutsideTheFolderIsAskedAboutOnceForAllTheCardPages) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another user take privilege to make";
    const std::string elsewhere = dir + "/elsewhere", tpl = elsewhere + "/card.html";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    Put(tpl, "<p>from the template</p>%%HTML%%");
    const std::string settings = files + "/shop.qcj";
    Put(settings, "{\"prop\": {\"HtmlCardTemplate\": \"" + tpl + "\"}}\n");
    ASSERT_EQ(::chown(settings.c_str(), 65534, 65534), 0);
    Open("\"name\",\"price\"\r\n\"a\",\"10\"\r\n\"b\",\"20\"\r\n\"c\",\"30\"\r\n");
    Messages();
    host.Answer(IDYES);  // a second question would get the default, no
    OkWithFile(files + "/out.html");
    Send(ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS);
    const std::vector<std::string> told = Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("\n" + tpl + "\n読み込みますか？"), std::string::npos) << told[0];
    for (const char* page : {"/out-card0001.html", "/out-card0002.html", "/out-card0003.html"})
        EXPECT_NE(Slurp(files + page).find("from the template"), std::string::npos) << page;
}

// HTML 出力 with its preview on a desktop that has nothing to show pages with: the user is told
// which page and why, whether the opener gives up at once or after a while, and what the opener
// writes stays off the program's standard error.
TEST_F(HtmlApp, WithNothingToShowThePageTheUserIsToldWhichAndWhyAndStandardErrorStaysQuiet) {
    Open();
    platform_testing::SetDesktopOpener(nullptr);
    const std::string bin = files + "/bin";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(bin)));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string chatter = "i=0; while [ $i -lt 17 ]; do echo \"xdg-open: no method $i\" >&2; "
                                "echo \"xdg-open: out $i\"; i=$((i + 1)); done; ";
    const struct {
        std::string script;
        INT_PTR reason;
    } cases[] = {
        {chatter + "exit 3", SE_ERR_NOASSOC},
        {"sleep 2; " + chatter + "exit 3", SE_ERR_NOASSOC},
        {"sleep 2; exit 4", SE_ERR_OPENFAILED},
    };
    // The program's standard output and error, caught in a file while the opener runs.
    const std::string caught = files + "/caught";
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Put(bin + "/xdg-open", "#!/bin/sh\n" + c.script + "\n");
        ::chmod((bin + "/xdg-open").c_str(), 0755);
        ::setenv("PATH", (bin + ":" + path).c_str(), 1);
        const std::string page = files + "/page" + std::to_string(++n) + ".html";
        OkWithFile(page);
        std::fflush(nullptr);
        const int savedOut = ::dup(1), savedErr = ::dup(2);
        const int into = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(into, 1);
        ::dup2(into, 2);
        Send(ID_EXPORT_HTML_SAVE_TABLE);
        std::vector<std::string> told;
        for (int i = 0; i < 250 && told.empty(); ++i) {
            QTest::qWait(20);
            told = Messages();
        }
        ::dup2(savedOut, 1);
        ::dup2(savedErr, 2);
        ::close(savedOut);
        ::close(savedErr);
        ::close(into);
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_NE(Slurp(page).find("<table>"), std::string::npos) << "the page is written";
        EXPECT_EQ(told, std::vector<std::string>{"表示できません：" + page + "\nエラー：" +
                                                 U(ShellErrorText(c.reason))});
        EXPECT_EQ(Slurp(caught).find("xdg-open"), std::string::npos) << Slurp(caught);
    }
}

TEST_F(HtmlApp, AFailingFileKeepsTheOldOneAndReports) {
    Open();
    Put(files + "/old.html", "old page");
    OkWithFile(files + "/old.html");
    platform_testing::FailWritesAfter(20, ENOSPC);
    Send(ID_EXPORT_HTML_SAVE_TABLE);
    platform_testing::FailWritesAfter(-1, 0);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("old.html\nディスクがいっぱいです。"), std::string::npos) << messages[0];
    EXPECT_EQ(Slurp(files + "/old.html"), "old page");
    EXPECT_TRUE(opened.empty());
}

// Forty card pages over a device that fails: the export stops at the first page it cannot
// write, says once how many pages were written and why, and leaves the list page as it was.
TEST_F(HtmlApp, ACardPageThatCannotBeWrittenStopsTheExportWithOneMessage) {
    std::string cards = "\"name\",\"price\"\r\n";
    for (int i = 1; i <= 40; ++i) cards += "\"c" + std::to_string(100 + i) + "\",\"" + std::to_string(1000 + i) + "\"\r\n";
    Open(cards);
    // A clean run tells the size of one card page (all are the same size).
    OkWithFile(files + "/measure.html");
    Send(ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS);
    ASSERT_EQ(Messages(), std::vector<std::string>{});
    const long long page = static_cast<long long>(Slurp(files + "/measure-card0004.html").size());
    ASSERT_GT(page, 0);
    opened.clear();

    using platform_testing::FaultPlan;
    const struct {
        const char* device;
        std::function<void()> arm;
    } devices[] = {
        // The fourth write fails, once.
        {"one failing write", [] { platform_testing::SetFaultPlan(FaultPlan{sys_io::Call::Write, 4, ENOSPC, false}); }},
        // The disk is full from the middle of the fourth page on.
        {"full disk", [page] { platform_testing::FailWritesAfter(3 * page + page / 2, ENOSPC); }},
    };
    int run = 0;
    for (const auto& d : devices) {
        SCOPED_TRACE(d.device);
        const std::string dir = files + "/run" + std::to_string(++run);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
        Put(dir + "/list.html", "old list");
        sheetStep = [&](CPropertySheet& s) {
            s.GetPage(0)->SetDlgItemText(276, (dir + "/list.html").c_str());
            s.ClickButton(IDOK);
            d.arm();  // after the sheet has stored its settings
        };
        Send(ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS);
        platform_testing::ClearFaultPlan();
        platform_testing::FailWritesAfter(-1, 0);
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("カード別ページ 40 件のうち 3 件を書き込んだところで中止しました。"
                                    "一覧表のページは書き換えていません。\n",
                                    0),
                  0u)
            << messages[0];
        EXPECT_NE(messages[0].find(":" + dir + "/list-card0004.html\nディスクがいっぱいです。"), std::string::npos)
            << messages[0];
        EXPECT_EQ(Slurp(dir + "/list.html"), "old list");
        EXPECT_EQ(Listing(dir), (std::vector<std::string>{"list-card0001.html", "list-card0002.html",
                                                          "list-card0003.html", "list.html"}));
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(HtmlApp, CopiesOfTheSelectedCardAndOfTheWholeList) {
    Open();
    CUIntArray cards;
    ASSERT_EQ(ActiveDoc()->GetSelectedCards(cards), 1);
    ASSERT_EQ(cards[0], 0u);
    OkWithFile(std::nullopt);
    Send(ID_EXPORT_HTML_COPY_SELECTED);
    EXPECT_EQ(Clipboard(), "<tr><td>a&lt;b</td><td>10</td></tr>");
    OkWithFile(std::nullopt);
    Send(ID_EXPORT_HTML_COPY_CARDS);
    EXPECT_EQ(Clipboard(), "<table>\r\n<tr><td>name</td><td>a&lt;b</td>\r\n</tr>\r\n"
                           "<tr><td>price</td><td>10</td>\r\n</tr>\r\n</table>\r\n");
    OkWithFile(std::nullopt);
    Send(ID_EXPORT_HTML_COPY_TABLE);
    EXPECT_EQ(Clipboard(), "<table>\r\n<tr><th>name</th><th>price</th></tr>\r\n"
                           "<tr><td>a&lt;b</td><td>10</td></tr>\r\n<tr><td>c</td><td>20</td></tr>\r\n</table>\r\n");
    // The copy sheets show the mark-up page without the styling controls and no file page.
    EXPECT_EQ(pagesMade, (std::vector<UINT>{1554, 1554, 1554}));
}

TEST_F(HtmlApp, APageNeverShownKeepsItsFlagsAndAShownOneStoresThem) {
    Open();
    Item(0).m_isHtmlListView = 0;
    OkWithFile(files + "/l.html");
    Send(ID_EXPORT_HTML_SAVE_TABLE);
    EXPECT_EQ(Item(0).m_isHtmlListView, 0);
    EXPECT_EQ(Item(1).m_isHtmlListView, 1);

    sheetStep = [](CPropertySheet& s) {
        s.GetPage(0)->SetDlgItemText(276, "");
        ASSERT_TRUE(s.SetActivePage(3));  // the card items
        auto* items = static_cast<CCheckListBox*>(s.GetPage(3)->GetDlgItem(161));
        ASSERT_EQ(items->GetCount(), 2);
        EXPECT_EQ(items->GetCheck(0), 1);
        items->SetCheck(1, 0);
        s.ClickButton(IDOK);
    };
    Send(ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS);
    EXPECT_EQ(Item(0).m_isHtmlCardView, 1);
    EXPECT_EQ(Item(1).m_isHtmlCardView, 0);
    EXPECT_EQ(Item(0).m_isHtmlListView, 0);
}

TEST_F(HtmlApp, ParameterNamesChangedStayChangedWhenTheSheetIsCancelled) {
    Open();
    Item(1).m_htmlLinkName = "p";
    ASSERT_FALSE(ActiveDoc()->IsModified());
    sheetStep = [this](CPropertySheet& s) {
        ASSERT_TRUE(s.SetActivePage(3));  // the link page of ID_EXPORT_HTML_SAVE_TABLE
        auto* page = static_cast<CHtmlParamPage*>(s.GetPage(3));
        ASSERT_EQ(page->m_list.GetItemCount(), 2);
        EXPECT_EQ(U(page->m_list.GetItemText(1, 1)), "p");
        // Nothing selected: nothing happens.
        page->SendMessage(WM_COMMAND, 341, 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        page->m_list.SelectItem(1);
        host.Answer(IDOK);
        page->SendMessage(WM_COMMAND, 341, 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{"priceのパラメータを削除しますか？"});
        EXPECT_EQ(U(page->m_list.GetItemText(1, 1)), "");
        page->SendMessage(WM_COMMAND, 341, 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{"この項目にパラメータは設定されていません"});
        // New names through the input dialog, shown in the list at once.
        page->m_list.SelectItem(0);
        dialogStep = [](UINT id, CDialog& d) {
            EXPECT_EQ(id, 102u);
            CString prompt, text;
            d.GetDlgItemText(105, prompt);
            EXPECT_EQ(U(prompt), "nameをパラメータとしてリンク先に渡す場合、そのパラメータ名を入力してください。");
            d.SetDlgItemText(104, "q,r");
            d.ClickButton(IDOK);
        };
        page->SendMessage(WM_COMMAND, 344, 0);
        dialogStep = nullptr;
        s.ClickButton(IDCANCEL);
    };
    Send(ID_EXPORT_HTML_SAVE_TABLE);
    EXPECT_EQ(Item(1).m_htmlLinkName, "");
    EXPECT_EQ(Item(0).m_htmlLinkName, "q,r");
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(Settings().m_property, 1);
    EXPECT_EQ(Listing(files), std::vector<std::string>{"shop.csv"});
}

TEST_F(HtmlApp, TheFivePagesAndTheCssDialogAsTheyLook) {
    Open();
    Item(1).m_align = 2;
    sheetStep = [](CPropertySheet& s) {
        CString caption;
        s.GetWindowText(caption);
        EXPECT_EQ(U(caption), "HTML出力 - 一覧表");
        ASSERT_EQ(s.GetPageCount(), 5);
        const char* names[] = {"html-file-page", "html-markup-page", "html-list-items", "html-card-items",
                               "html-link-page"};
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(s.SetActivePage(i));
            QApplication::processEvents();
            HtmlShot(s, names[i]);
        }
        EXPECT_EQ(s.GetDlgItem(ID_APPLY_NOW), nullptr);
        s.ClickButton(IDCANCEL);
    };
    Send(ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS);
    EXPECT_EQ(pagesMade, (std::vector<UINT>{1553, 1554, 1555, 1556, 1560}));

    std::string list, card;
    dialogStep = [&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 256u);
        CString text;
        d.GetDlgItemText(402, text);
        list = U(text);
        d.GetDlgItemText(403, text);
        card = U(text);
        QApplication::processEvents();
        HtmlShot(d, "html-css-dialog");
        d.ClickButton(401);
        d.ClickButton(IDCANCEL);
    };
    Send(ID_EXPORT_HTML_TEMPLATE_CSS);
    EXPECT_NE(list.find("table.QueltList td:nth-child(2) {\r\n\ttext-align: right;\r\n}"), std::string::npos);
    EXPECT_NE(card.find("table.Quelt tr:nth-child(2) td:last-child {\r\n\ttext-align: right;\r\n}"), std::string::npos);
    card.erase(std::remove(card.begin(), card.end(), '\r'), card.end());
    EXPECT_EQ(Clipboard(), card);
}

}  // namespace
