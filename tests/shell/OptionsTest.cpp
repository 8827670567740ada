// The options sheet through the running program: what it shows on an empty profile, its
// pages' rules, what OK writes (in order, each switch set first, one replacement of the
// profile file) and what the views then see; Cancel and refused values write nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <string>
#include <vector>

#include "CardFormHost.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "FileDialog.h"
#include "FolderDialog.h"
#include "ItemListView.h"
#include "ListViewHost.h"
#include "Process.h"
#include "PropertyPage.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltHints.h"
#include "QueltView.h"
#include "Screenshot.h"
#include "ShellFixture.h"
#include "TextSupport.h"

namespace {

// A view that records the hints its document sends.
class HintView : public CView {
public:
    // Each hint the document sends to this view, in the order it arrives; the OK test expects
    // exactly one, kHintOptions.
    std::vector<LPARAM> hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    // Draws nothing: the view is only added to the document to hear its updates and is never
    // shown.
    void OnDraw(CDC*) override {}
};

// The id must name a combo box on the page; for any other control the cast yields nullptr.
QComboBox* ComboOf(CWnd& page, int id) {
    return qobject_cast<QComboBox*>(page.GetDlgItem(id)->GetWidget());
}

// As the user chooses a row.
void Choose(CWnd& page, int id, int row) {
    QComboBox* combo = ComboOf(page, id);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the signal is emitted by hand to run the page's handlers, such as the rule that enables
    // control 334 on the view page.
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

void Click(CWnd& page, int id) {
    // click() emits clicked and toggles a checkable button, so the page reacts as to a mouse
    // click.
    qobject_cast<QAbstractButton*>(page.GetDlgItem(id)->GetWidget())->click();
}

CString TextOf(CWnd& page, int id) {
    CString text;
    page.GetDlgItemText(id, text);
    return text;
}

// Fixture that opens the options sheet through its command and can record every profile write made
// while it runs.
class Options : public Shell {
protected:
    // The observers are cleared before the shell's own teardown, so no lambda that holds this
    // fixture or a test's locals runs after the test.
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetProfileWriteObserver(nullptr);
        Shell::TearDown();
    }
    // Opens the sheet through its command; the script gets the sheet once it shows, the other
    // dialogs (pages, choosers) go to others.
    void OpenOptions(std::function<void(CPropertySheet&)> script,
                     std::function<void(CDialog&)> others = {}) {
        // The lambda holds script and others by reference; this holds only because SendMessage
        // runs the command and the sheet before it returns and the observer is cleared right
        // after.
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            // Every dialog made during the command comes here, the pages and choosers too; only
            // the property sheet goes to the script, the rest to others when one is given.
            if (auto* sheet = dynamic_cast<CPropertySheet*>(&d))
                script(*sheet);
            else if (others)
                others(d);
        });
        Main()->SendMessage(WM_COMMAND, ID_OPTION_SETTINGS, 0);
        platform_testing::SetDialogObserver(nullptr);
    }
    // Activates the page before handing it out: the defaults test shows each page is made as it is
    // first activated, so its controls exist only after that. A refused activation is recorded as
    // a failure, but the page is still returned.
    static CPropertyPage& Page(CPropertySheet& sheet, int index) {
        EXPECT_TRUE(sheet.SetActivePage(index));
        return *sheet.GetPage(index);
    }
    // Every write of the profile, as "Section\Key"; and the writes whose switch did not hold
    // the value yet.
    void RecordWrites() {
        // A write with a null value or a non-number value is recorded in writes but not compared
        // with any switch.
        platform_testing::SetProfileWriteObserver([this](int, const CProfileStore::KeyPath& path,
                                                         std::string_view name,
                                                         const ProfileValue* value) {
            // The key is the last section of the path joined to the value's name, for example
            // System\Editor.
            const std::string key = path.back() + "\\" + std::string(name);
            writes.push_back(key);
            if (!value || value->type != ProfileValue::Number) return;
            // SwitchMember gives the program's in-memory int for that section and key, or null
            // when there is none; a number written while that int still held another value means
            // the profile was written before its switch was set.
            const int* sw = app->SwitchMember(path.back().c_str(), std::string(name).c_str());
            if (sw && *sw != static_cast<int>(value->number)) lateSwitches.push_back(key);
        });
    }
    std::vector<std::string> writes;
    std::vector<std::string> lateSwitches;
};

TEST_F(Options, OnAnEmptyProfileTheSheetShowsTheDefaults) {
    ASSERT_TRUE(Start());
    RecordWrites();
    // The count of profile file replacements before the sheet opens; after Cancel it must be the
    // same.
    const int replaced = platform_testing::ProfileFileReplacements();
    // page, control, 'c' combo row / 'k' check / 'e' edit text / 'b' button, value, enabled
    const struct {
        int page;
        int id;
        char kind;
        int value;
        const char* text;
        // Every kind checks the enabled state; on an empty profile only 308 on the file page and
        // 134 and 136 on the last page start disabled, the same controls the enable rules test
        // switches.
        bool enabled;
    } shown[] = {
        {0, 190, 'c', 0, "", true},     {0, 333, 'c', 1, "", true},
        {0, 334, 'e', 0, "3000", true}, {0, 192, 'c', 0, "", true},
        {0, 231, 'e', 0, "8", true},    {0, 317, 'k', 0, "", true},
        {0, 316, 'k', 1, "", true},     {0, 179, 'k', 0, "", true},
        {0, 260, 'c', 0, "", true},     {0, 306, 'e', 0, "300", true},
        {0, 307, 'e', 0, "300", true},  {0, 310, 'e', 0, "500", true},
        {0, 311, 'e', 0, "300", true},  {1, 192, 'c', 0, "", true},
        {1, 193, 'c', 0, "", true},     {1, 152, 'k', 1, "", true},
        {1, 182, 'k', 0, "", true},     {1, 183, 'k', 1, "", true},
        {1, 184, 'k', 0, "", true},     {1, 185, 'k', 1, "", true},
        {1, 188, 'k', 1, "", true},     {1, 189, 'k', 1, "", true},
        {1, 190, 'k', 1, "", true},     {1, 191, 'k', 0, "", true},
        {1, 194, 'k', 1, "", true},     {1, 262, 'c', 0, "", true},
        {1, 263, 'c', 0, "", true},     {1, 186, 'k', 1, "", true},
        {1, 187, 'k', 0, "", true},     {1, 195, 'k', 1, "", true},
        {2, 185, 'k', 1, "", true},     {2, 309, 'e', 0, "qcsv", true},
        {2, 259, 'c', 1, "", true},     {2, 261, 'c', 0, "", true},
        {2, 262, 'c', 0, "", true},     {2, 308, 'e', 0, "", false},
        {2, 363, 'e', 0, "10", true},   {2, 180, 'k', 1, "", true},
        {2, 182, 'k', 0, "", true},     {2, 183, 'k', 1, "", true},
        {2, 179, 'k', 0, "", true},     {2, 184, 'k', 1, "", true},
        {2, 186, 'k', 0, "", true},     {3, 133, 'e', 0, "", true},
        {3, 179, 'k', 0, "", true},     {3, 134, 'e', 0, "", false},
        {3, 136, 'b', 0, "", false},
    };
    // Ids of every dialog made during the command, in order, the sheet as 0 and each page by its
    // template id.
    std::vector<UINT> made;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        made.push_back(id);
        // Only the sheet is scripted; the pages arrive here too and are only recorded.
        if (id != 0) return;
        auto& sheet = static_cast<CPropertySheet&>(d);
        CString title;
        sheet.GetWindowText(title);
        EXPECT_EQ(title, S("設定"));
        auto* tabs = d.GetWidget()->findChild<QTabWidget*>();
        ASSERT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(0).toStdString(), "表示設定");
        EXPECT_EQ(tabs->tabText(1).toStdString(), "動作の設定");
        EXPECT_EQ(tabs->tabText(2).toStdString(), "ファイルの設定");
        EXPECT_EQ(tabs->tabText(3).toStdString(), "外部ソフトの設定");
        for (const auto& c : shown) {
            CPropertyPage& page = Page(sheet, c.page);
            CWnd* control = page.GetDlgItem(c.id);
            ASSERT_NE(control, nullptr) << c.page << "/" << c.id;
            // Comparing with FALSE turns the BOOL into a bool that can equal the table's flag.
            EXPECT_EQ(control->IsWindowEnabled() != FALSE, c.enabled) << c.page << "/" << c.id;
            if (c.kind == 'c') {
                EXPECT_EQ(ComboOf(page, c.id)->currentIndex(), c.value) << c.id;
            }
            if (c.kind == 'k') {
                // The check state is a UINT; casting it lets it equal 0 or 1 from the table.
                EXPECT_EQ(static_cast<int>(page.IsDlgButtonChecked(c.id)), c.value)
                    << c.page << "/" << c.id;
            }
            if (c.kind == 'e') {
                EXPECT_EQ(U(TextOf(page, c.id)), c.text) << c.page << "/" << c.id;
            }
        }
        // The screenshots folder is made under the current directory if it is not there.
        QDir().mkpath(QStringLiteral("screenshots"));
        // One picture per page, named by its template id, for example options-139.png for the
        // first page.
        for (int i = 0; i < 4; ++i) {
            sheet.SetActivePage(i);
            d.GetWidget()->grab().save(
                QStringLiteral("screenshots/options-%1.png").arg(sheet.GetPage(i)->m_nIDTemplate));
        }
        d.ClickButton(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_OPTION_SETTINGS, 0);
    // The first page is made while the sheet is built, before the sheet itself is observed; the
    // other three are made as the table first activates them, and each appears once, although the
    // table returns to every page many times.
    EXPECT_EQ(made, (std::vector<UINT>{139, 0, 141, 1559, 143}));
    // Cancel writes nothing.
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(platform_testing::ProfileFileReplacements(), replaced);
}

TEST_F(Options, ThePagesEnableRulesAndHelp) {
    // FileNewMode 1 is written before the start, so the file page shows 185 unchecked.
    Store().WriteProfileInt("System", "FileNewMode", 1);
    ASSERT_TRUE(Start());
    std::vector<std::string> opened;
    // Help goes to the desktop opener; this one records the target and reports PROGRAM_STARTED
    // instead of starting anything.
    platform_testing::SetDesktopOpener([&](const CString& target) -> INT_PTR {
        opened.push_back(target.ToStdString());
        return PROGRAM_STARTED;
    });
    // A help folder with an index and one topic page; every help shown must open the topic page,
    // never the index.
    const std::string help = dir + "/help";
    QDir().mkpath(QString::fromStdString(help));
    Put(help + "/index.html", "index");
    Put(help + "/topic-102.html", "102");
    app->m_strHelpFilePath = help.c_str();
    OpenOptions([&](CPropertySheet& sheet) {
        CPropertyPage& view = Page(sheet, 0);
        // Rows 0, 2, 1, 0: 334 is enabled only while row 1 is chosen, and going back to row 0
        // disables it again.
        for (int row : {0, 2, 1, 0}) {
            Choose(view, 333, row);
            EXPECT_EQ(view.GetDlgItem(334)->IsWindowEnabled() != FALSE, row == 1) << row;
        }
        sheet.ClickButton(IDHELP);
        CPropertyPage& file = Page(sheet, 2);
        EXPECT_FALSE(file.IsDlgButtonChecked(185));  // FileNewMode 1: no item dialog
        // Row 1 of 262 enables the folder field 308 and row 0 disables it again.
        Choose(file, 262, 1);
        EXPECT_TRUE(file.GetDlgItem(308)->IsWindowEnabled());
        Choose(file, 262, 0);
        EXPECT_FALSE(file.GetDlgItem(308)->IsWindowEnabled());
        // This click opens nothing, which is why four help clicks give three entries.
        sheet.ClickButton(IDHELP);  // the file page has no help of its own
        CPropertyPage& shell = Page(sheet, 3);
        // 179 switches 134 and 136 on and off together; both start disabled.
        Click(shell, 179);
        EXPECT_TRUE(shell.GetDlgItem(134)->IsWindowEnabled());
        EXPECT_TRUE(shell.GetDlgItem(136)->IsWindowEnabled());
        Click(shell, 179);
        EXPECT_FALSE(shell.GetDlgItem(134)->IsWindowEnabled());
        EXPECT_FALSE(shell.GetDlgItem(136)->IsWindowEnabled());
        sheet.ClickButton(IDHELP);
        // Only activates the first page, so the last help click asks for that page's help.
        Page(sheet, 1);
        sheet.ClickButton(IDHELP);
        sheet.ClickButton(IDCANCEL);
    });
    platform_testing::SetDesktopOpener(nullptr);
    // Three opens, all of the same topic page: from the view page, the last page and the second
    // page.
    EXPECT_EQ(opened, std::vector<std::string>(3, help + "/topic-102.html"));
}

TEST_F(Options, TheChoosersFillTheirFields) {
    ASSERT_TRUE(Start());
    // The folder every folder chooser answers with.
    const std::string plugins = dir + "/plugins";
    QDir().mkpath(QString::fromStdString(plugins));
    std::vector<std::string> seen;
    // Answers each chooser with OK: a folder chooser with the plugins folder, a file chooser with
    // /bin/sh; each records its title and start folder, a file chooser also its first filter.
    const auto chooser = [&](CDialog& d) {
        if (auto* folder = dynamic_cast<CFolderDialog*>(&d)) {
            seen.push_back(U(folder->GetTitle()) + " at " + U(folder->GetStartFolder()));
            folder->SetFolderText(plugins.c_str());
            d.ClickButton(IDOK);
        } else if (auto* file = dynamic_cast<CFileDialog*>(&d)) {
            CString title;
            d.GetWindowText(title);
            seen.push_back(U(title) + " at " + file->m_ofn.lpstrInitialDir + " " +
                           U(file->Filters().at(0).description) + " " +
                           U(file->Filters().at(0).patterns));
            file->SetFileNameText("/bin/sh");
            d.ClickButton(IDOK);
        }
    };
    OpenOptions(
        [&](CPropertySheet& sheet) {
            CPropertyPage& file = Page(sheet, 2);
            // Row 1 enables 308, and /tmp typed there is where the folder chooser starts.
            Choose(file, 262, 1);
            file.SetDlgItemText(308, "/tmp");
            Click(file, 154);
            EXPECT_EQ(U(TextOf(file, 308)), plugins);
            CPropertyPage& shell = Page(sheet, 3);
            // With the editor field empty the editor chooser starts at /usr/bin; the second one
            // starts at /bin, the folder of the /bin/sh it put in the field.
            Click(shell, 135);
            EXPECT_EQ(U(TextOf(shell, 133)), "/bin/sh");
            Click(shell, 135);  // now from the editor's own folder
            // 179 on enables 134 and 136, so the plugin folder chooser can start from /opt typed
            // in 134.
            Click(shell, 179);
            shell.SetDlgItemText(134, "/opt");
            Click(shell, 136);
            EXPECT_EQ(U(TextOf(shell, 134)), plugins);
            // Cancel ends the sheet, so the chosen values are only seen in the fields.
            sheet.ClickButton(IDCANCEL);
        },
        chooser);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "フォルダ選択 at /tmp", "エディタの設定 at /usr/bin 全てのﾌｧｲﾙ(*) *",
                        "エディタの設定 at /bin 全てのﾌｧｲﾙ(*) *", "プラグインフォルダ at /opt"}));
}

TEST_F(Options, OkWritesEveryValueInOrderWithItsSwitchAndTheDocumentShowsThem) {
    // Answers the new-file dialog so the start leaves a document open.
    AnswerNewFileWith("項目１");
    ASSERT_TRUE(Start());
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    HintView hints;
    // The recording view is added to the document here and removed right after the sheet, before
    // it goes out of scope, so the document never keeps a pointer to it.
    doc->AddView(&hints);
    RecordWrites();
    const int replaced = platform_testing::ProfileFileReplacements();
    OpenOptions([&](CPropertySheet& sheet) {
        CPropertyPage& view = Page(sheet, 0);
        // 231 takes 20, which ends as View\MaxTate 20; row 2 of 190 ends as View\Card 2.
        view.SetDlgItemText(231, "20");
        Choose(view, 190, 2);
        Click(view, 179);
        Choose(view, 260, 1);
        CPropertyPage& proc = Page(sheet, 1);
        Choose(proc, 263, 2);
        Choose(proc, 192, 1);
        Click(proc, 185);
        Click(proc, 188);
        CPropertyPage& file = Page(sheet, 2);
        // Spaces and leading dots are trimmed, so "  ..csv " is stored as csv and becomes the
        // default extension.
        file.SetDlgItemText(309, "  ..csv ");
        // 185 on the file page starts checked under FileNewMode 0; clicking it stores FileNewMode
        // 1.
        Click(file, 185);
        // 363 takes 5, stored as System\MRU 5, inside the range 0 to 10 the refused test shows.
        file.SetDlgItemText(363, "5");
        CPropertyPage& shell = Page(sheet, 3);
        shell.SetDlgItemText(133, "/usr/bin/vi");
        sheet.ClickButton(IDOK);
    });
    doc->RemoveView(&hints);

    // OK writes every value of all four pages in this fixed order, unchanged ones too.
    EXPECT_EQ(writes, (std::vector<std::string>{"System\\Editor",
                                                "System\\SusiePlugin",
                                                "System\\UseSusiePlugin",
                                                "View\\Card",
                                                "System\\ListAutoWidth",
                                                "System\\ListAutoWidthCell",
                                                "View\\MaxTate",
                                                "View\\CalcComma",
                                                "View\\ItemPosMode",
                                                "View\\PreviewHeight",
                                                "View\\PreviewWidth",
                                                "View\\HtmlHeight",
                                                "View\\HtmlWidth",
                                                "System\\CalcNull",
                                                "View\\EditEdge",
                                                "System\\NoEnterSingle",
                                                "System\\Item",
                                                "System\\SelectSet",
                                                "System\\ListDirect",
                                                "System\\CardAdd",
                                                "System\\HistorySort",
                                                "System\\DefaultIme",
                                                "System\\CursorMove",
                                                "System\\CursorRightMove",
                                                "System\\IniCursor",
                                                "System\\ListEnter",
                                                "System\\SingleInstance",
                                                "System\\IncreSearch",
                                                "System\\ComboInit",
                                                "System\\FocusSkip",
                                                "System\\QuartAlert",
                                                "System\\SelectInit",
                                                "System\\GridCombobox",
                                                "System\\FileNewMode",
                                                "System\\IniFileMode",
                                                "System\\XMLSaveCode",
                                                "System\\IniFolderMode",
                                                "System\\IniFolder",
                                                "System\\DefaultExt",
                                                "System\\SharedFile",
                                                "System\\MsCsvIn",
                                                "System\\NoCalcSave",
                                                "System\\Backup",
                                                "System\\QuartCheck",
                                                "System\\MRU",
                                                "System\\ReadProgress"}));
    // gtest evaluates the streamed message only on failure, so front() is called only when the
    // list has entries.
    EXPECT_TRUE(lateSwitches.empty()) << lateSwitches.front();
    // All the writes of one OK replace the profile file once.
    EXPECT_EQ(platform_testing::ProfileFileReplacements(), replaced + 1);  // one batch
    EXPECT_EQ(Profile("View", "MaxTate", 0), 20);
    EXPECT_EQ(Profile("View", "Card", 0), 2);
    EXPECT_EQ(Profile("System", "ListEnter", 0), 2);
    EXPECT_EQ(Profile("System", "SingleInstance", 1), 0);
    EXPECT_EQ(Profile("System", "FileNewMode", 0), 1);
    EXPECT_EQ(Profile("System", "MRU", 0), 5);
    EXPECT_EQ(ProfileText("System", "DefaultExt"), "csv");
    EXPECT_EQ(ProfileText("System", "Editor"), "/usr/bin/vi");
    EXPECT_EQ(Profile("System", "CursorMove", 0), 1);  // unchanged values are written as well
    // The switches, as the views read them.
    EXPECT_EQ(GetCardFormHost().Switches().maxTate, 20);
    EXPECT_EQ(GetCardFormHost().Switches().card, 2);
    EXPECT_EQ(GetListViewHost().GetListEnter(), 2);
    EXPECT_EQ(GetListViewHost().GetListDirect(), 1);
    EXPECT_EQ(app->m_nSingleInstance, 0);
    EXPECT_EQ(app->GetDefaultExt(), "csv");
    // The active document, refreshed once.
    EXPECT_EQ(hints.hints, std::vector<LPARAM>{kHintOptions});
    EXPECT_EQ(doc->GetData().m_calcComma, 1);
    EXPECT_EQ(doc->GetData().m_calcNull, 1);
    auto* pane = dynamic_cast<CItemListView*>(doc->FindItemListView());
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->GetIncreSearch());
}

TEST_F(Options, RefusedValuesKeepThePageOpenAndWriteNothing) {
    // 40 lies outside the range 0 to 10 of the MRU field, so the sheet shows it and refuses OK
    // until it is changed.
    Store().WriteProfileInt("System", "MRU", 40);  // edited by hand
    ASSERT_TRUE(Start());
    RecordWrites();
    const struct {
        int page;
        int id;
        const char* typed;
        const char* says;
    } cases[] = {
        {0, 231, "0", "1 から 100 までの整数を入力してください。"},
        {0, 231, "101", "1 から 100 までの整数を入力してください。"},
        {2, 363, "11", "0 から 10 までの整数を入力してください。"},
        {2, 363, "", "0 から 10 までの整数を入力してください。"},  // the hand-edited 40 is shown
        {2, 309, "../x", "拡張子に使えない文字が含まれています"},
        {2, 309, "a\\b", "拡張子に使えない文字が含まれています"},
        {2, 309, "a\tb", "拡張子に使えない文字が含まれています"},
    };
    for (const auto& c : cases) {
        // One message is answered for each refused case.
        host.Answer(IDOK);
        OpenOptions([&](CPropertySheet& sheet) {
            CPropertyPage& page = Page(sheet, c.page);
            // The MRU case with nothing typed leaves the field as shown, holding the stored 40.
            if (c.id == 363 && !*c.typed) {
                EXPECT_EQ(U(TextOf(page, 363)), "40");
            } else {
                page.SetDlgItemText(c.id, c.typed);
            }
            // A refused value keeps the sheet open on the page that holds it; Cancel then closes
            // it without writing.
            sheet.ClickButton(IDOK);
            EXPECT_TRUE(sheet.IsWindowVisible()) << c.typed;
            EXPECT_EQ(sheet.GetActiveIndex(), c.page);
            sheet.ClickButton(IDCANCEL);
        });
        ASSERT_FALSE(host.Questions().empty());
        EXPECT_EQ(U(host.Questions().back().text), c.says) << c.typed;
    }
    // Exactly one message per case, so no refusal is told twice.
    EXPECT_EQ(host.Questions().size(), std::size(cases));
    EXPECT_TRUE(writes.empty());
    // A Japanese extension whose second byte is a backslash is no path.
    OpenOptions([&](CPropertySheet& sheet) {
        // A byte-by-byte check for a backslash would refuse this extension; it is stored
        // unchanged.
        Page(sheet, 2).SetDlgItemText(309, S("表"));
        // 363 is set to 10 because the stored 40 would still refuse the OK.
        Page(sheet, 2).SetDlgItemText(363, "10");
        sheet.ClickButton(IDOK);
    });
    EXPECT_EQ(ProfileText("System", "DefaultExt"), S("表"));
}

TEST_F(Options, OkWithoutADocumentWritesTheProfileAndTheSwitchesOnly) {
    Store().WriteProfileInt("System", "IniFileMode", 2);  // nothing opens at start
    ASSERT_TRUE(Start());
    ASSERT_EQ(ActiveDoc(), nullptr);
    OpenOptions([&](CPropertySheet& sheet) {
        Page(sheet, 0).SetDlgItemText(231, "3");
        sheet.ClickButton(IDOK);
    });
    // With no document open, the switch in the program and the profile value still take the new 3.
    EXPECT_EQ(app->m_nMaxTate, 3);
    EXPECT_EQ(Profile("View", "MaxTate", 0), 3);
}

TEST_F(Options, SwitchingThePluginsOnLoadsTheirFolderAtOnceAndAtTheNextStart) {
    ASSERT_TRUE(Start());
    // Turns 179 only when its state differs from on, then types the folder and presses OK.
    const auto setPlugins = [&](bool on, const char* folder) {
        OpenOptions([&](CPropertySheet& sheet) {
            CPropertyPage& shell = Page(sheet, 3);
            if ((shell.IsDlgButtonChecked(179) != 0) != on) Click(shell, 179);
            shell.SetDlgItemText(134, folder);
            sheet.ClickButton(IDOK);
        });
    };
    // Switching the plugins on loads this folder at once.
    setPlugins(true, "/opt/spi");
    // When the plugins were already on, OK loads nothing new, and the list keeps only /opt/spi.
    setPlugins(true, "/opt/other");  // already on: the next start takes the new folder
    // Switching them off leaves the loaded list as it is and stores 0.
    setPlugins(false, "/opt/other");
    EXPECT_EQ(app->pluginFolders, std::vector<CString>{"/opt/spi"});
    // The default 9 tells a missing key apart from the stored 0.
    EXPECT_EQ(Profile("System", "UseSusiePlugin", 9), 0);

    setPlugins(true, "/opt/other");
    Main()->DestroyWindow();
    app.reset();
    // A new program read from the same profile loads only the folder stored last.
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->pluginFolders, std::vector<CString>{"/opt/other"});
}

}  // namespace

// The card form's values as "入力エリアの境界を3D表示する" says: the sunken 3D edge when it is on, a
// flat line when it is off, on one-line and multi-line values alike.
namespace {

// The colours along a widget's border, at the middle of each side, and of the ring inside it.
struct EdgeRing {
    // Colours of the outer border pixels at the middle of each side, then of the pixels one step
    // inside.
    QRgb top, left, bottom, right, innerTop, innerLeft, innerBottom, innerRight;
};

EdgeRing EdgeRingOf(QWidget* w) {
    const QImage image = w->grab().toImage();
    // For a 100 by 20 widget: x is 50, y is 10, r is 99 and b is 19.
    const int x = image.width() / 2, y = image.height() / 2;
    const int r = image.width() - 1, b = image.height() - 1;
    return {image.pixel(x, 0),     image.pixel(0, y),     image.pixel(x, b),     image.pixel(r, y),
            image.pixel(x, 1),     image.pixel(1, y),     image.pixel(x, b - 1), image.pixel(r - 1, y)};
}

// Dark above and to the left, light below and to the right, two pixels deep.
bool IsSunkenEdge(const EdgeRing& g) {
    // The outer ring is dark at top and left and lighter at bottom and right; the inner ring
    // follows the same pattern in other colours, so the edge is two pixels deep.
    return g.top == g.left && g.bottom == g.right && qGray(g.top) < qGray(g.bottom) &&
           g.innerTop == g.innerLeft && g.innerBottom == g.innerRight &&
           qGray(g.innerTop) < qGray(g.innerBottom) && g.innerTop != g.top;
}

// One line of one colour all round, the inside different from it.
bool IsFlatEdge(const EdgeRing& g) {
    // All four outer pixels share one colour, the four inner pixels share another.
    return g.top == g.left && g.top == g.bottom && g.top == g.right && g.innerTop != g.top &&
           g.innerTop == g.innerBottom && g.innerLeft == g.innerRight && g.innerTop == g.innerLeft;
}

class ValueEdges : public Shell {
protected:
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        Shell::TearDown();
    }
    // The card form is pane (0, 1) of the first child's splitter; null when no child is open or it
    // is no card frame.
    CQueltView* CardForm() {
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    // Switches the option through the view page of the options and OK.
    void SetOption(bool on) {
        // Only the sheet is handled; 316 on the view page is clicked only when its state differs
        // from on, then OK applies it.
        platform_testing::SetDialogObserver([on](UINT, CDialog& d) {
            auto* sheet = dynamic_cast<CPropertySheet*>(&d);
            if (!sheet) return;
            sheet->SetActivePage(0);
            auto* check = qobject_cast<QAbstractButton*>(sheet->GetPage(0)->GetDlgItem(316)->GetWidget());
            if (check->isChecked() != on) check->click();
            d.ClickButton(IDOK);
        });
        Main()->SendMessage(WM_COMMAND, ID_OPTION_SETTINGS, 0);
        platform_testing::SetDialogObserver(nullptr);
        // Lets pending repaints run before the values are grabbed.
        QApplication::processEvents();
    }
};

TEST_F(ValueEdges, TheOptionDrawsTheValuesSunkenOrFlat) {
    // Two items: the first a one-line value, the second right-aligned, which is an edit of a
    // single line of its own kind.
    ASSERT_TRUE(Start({WriteFile("cards.csv", "name,price\r\nabc,100\r\n")}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    // Right alignment on the second item makes its value a single-line QLineEdit, which the loop
    // checks next to the multi-line first value.
    doc->m_data.m_header.GetItemProperty(1).m_align = 2;
    // On, off, then on again checks both changes and that the sunken edge comes back.
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        SetOption(on);
        CQueltView* form = CardForm();
        ASSERT_NE(form, nullptr);
        // The value controls are taken after every change, as the form may have rebuilt them.
        QWidget* text = form->m_pValues[0]->GetWidget();
        QWidget* line = form->m_pValues[1]->GetWidget();
        ASSERT_NE(qobject_cast<QPlainTextEdit*>(text), nullptr);
        ASSERT_NE(qobject_cast<QLineEdit*>(line), nullptr);
        // The screenshot's result is not checked; the edges are tested from fresh grabs below.
        SaveScreenshot(form->GetWidget(), on ? "edit-edge-sunken" : "edit-edge-flat");
        for (QWidget* value : {text, line}) {
            const EdgeRing ring = EdgeRingOf(value);
            // Each value must match exactly one of the two edge patterns, the one the option asks
            // for.
            EXPECT_EQ(IsSunkenEdge(ring), on) << value->metaObject()->className();
            EXPECT_EQ(IsFlatEdge(ring), !on) << value->metaObject()->className();
        }
    }
}

}  // namespace
