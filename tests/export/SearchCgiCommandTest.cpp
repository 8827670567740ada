// The search-CGI command (ID_WEB_SEARCH_CGI) sent through the document's routing: the five-page sheet
// driven through the dialog observer, what OK stores and writes, what Cancel leaves alone, the
// CGI page's UTF-8 and conversion interplay, the item page's edits, the password placeholder,
// and the background dialog's preview by its pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <deque>
#include <functional>

#include "../platform_core/ProfileFixture.h"
#include "../shell/Screenshot.h"
#include "../support/TextSupport.h"
#include "BackDlg.h"
#include "Button.h"
#include "CmdUI.h"
#include "CommandIds.h"
#include "StandardIds.h"
#include "CgiCgiPage.h"
#include "CgiFilePage.h"
#include "CgiHtmlPage.h"
#include "CgiListPage.h"
#include "CgiSelectPage.h"
#include "CheckListBox.h"
#include "CgiItemPage.h"
#include "CgiItemPropPage.h"
#include "ColorDialog.h"
#include "ComboBox.h"
#include "ExportCommands.h"
#include "ItemProperty.h"
#include "ListBox.h"
#include "PasswordVerifier.h"
#include "PropertyPage.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "WebAccount.h"

namespace {

// Clears m_bAutoDelete so the document is destroyed only when the fixture's unique_ptr is reset in
// TearDown.
class CgiCommandDoc : public CQueltDoc {
public:
    CgiCommandDoc() { m_bAutoDelete = FALSE; }
};

// GetExportCommands binds the one CExportCommands to whichever document asks and returns it, so
// every document routed through this host shares that command object and the fixture's account.
class CgiCommandHost : public IQueltDocHost {
public:
    // The command object is built on the account it is handed; the fixture declares that account
    // before this host so it exists first.
    explicit CgiCommandHost(CWebAccount& account) : commands(account) {}
    CCmdTarget* GetExportCommands(CQueltDoc& doc) override {
        commands.Bind(&doc);
        return &commands;
    }
    CExportCommands commands;
};

// SetUp installs the test host, keeping the previous one to put back in TearDown, and opens a
// three-card comma CSV; each test queues the dialogs it expects with Expect, then runs the command
// with Send.
class SearchCgiCommand : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        previous = SetQueltDocHost(&docHost);
        doc = std::make_unique<CgiCommandDoc>();
        host.OnUnscripted([](const std::string&) {});  // messages: each answered with OK
        // Property pages reach the observer as dialogs too and are skipped, so only top-level
        // dialogs take steps. Each dialog takes the front step, checks its id and runs it. An
        // unexpected dialog fails through ASSERT_FALSE, which leaves only this lambda.
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            if (dynamic_cast<CPropertyPage*>(&d)) return;
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            EXPECT_EQ(id, step.first);
            step.second(d);
        });
        // The CSV has a header and two cards with CR LF line ends; path is kept so the OK test can
        // save back to it.
        path = dir + "/shop.csv";
        Put(path, "name,kind,price\r\nn1,a,120\r\nn2,b,98\r\n");
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    }
    void TearDown() override {
        // The observer is cleared before the queue is checked, so no late dialog can take a step;
        // any step left over is a dialog that never opened.
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_TRUE(steps.empty()) << steps.size() << " dialogs did not come";
        // The document is destroyed while the test host is still installed; the previous host is
        // restored only afterwards.
        doc.reset();
        SetQueltDocHost(previous);
        ProfileFixture::TearDown();
    }
    // Steps are matched in queue order, so they must be queued in the order the dialogs open,
    // nested dialogs included. The sheet and the colour chooser both open with id 0.
    void Expect(UINT id, std::function<void(CDialog&)> step) { steps.emplace_back(id, std::move(step)); }
    // Routes the command through the document's OnCmdMsg to the host's command object; it returns
    // only after the modal sheet and anything it opened have closed.
    void Send() { doc->OnCmdMsg(ID_WEB_SEARCH_CGI, CN_COMMAND, nullptr, nullptr); }
    // Returns only the questions asked since the previous call and advances seen: with three
    // questions held and seen at 1, it returns two and seen becomes 3.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (; seen < host.Questions().size(); ++seen) out.push_back(U(host.Questions()[seen].text));
        return out;
    }
    CQueltProperty& Settings() { return doc->GetData().m_property; }
    CItemProperty& Item(int i) { return doc->GetData().m_header.GetItemProperty(i); }
    static std::string Text(CWnd& d, int id) {
        CString s;
        d.GetDlgItemText(id, s);
        return U(s);
    }
    // Both helpers cast the control to CButton, so the id must name a button.
    static int Checked(CWnd& d, int id) { return static_cast<CButton*>(d.GetDlgItem(id))->GetCheck(); }
    static void Check(CWnd& d, int id, int on) { static_cast<CButton*>(d.GetDlgItem(id))->SetCheck(on); }
    // Picks a line of a combo box or a list box as the user does (the page hears of it).
    static void Choose(CWnd& d, int id, int index, bool list = false) {
        if (list)
            static_cast<CListBox*>(d.GetDlgItem(id))->SetCurSel(index);
        else
            static_cast<CComboBox*>(d.GetDlgItem(id))->SetCurSel(index);
        // SetCurSel sends no notification, so WM_COMMAND is sent by hand: control id in the low
        // word, selection-change code in the high word, and the control's handle as lParam.
        const UINT code = list ? LBN_SELCHANGE : CBN_SELCHANGE;
        d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
    }
    static void Shot(CWnd& w, const char* name) {
        // Pending events are processed first so the widget has painted before it is captured.
        QApplication::processEvents();
        SaveScreenshot(w.GetWidget(), name);
    }
    // Checks only for existence, in the fixture's directory, through access with F_OK.
    bool Exists(const char* name) { return ::access((dir + "/" + name).c_str(), F_OK) == 0; }

    CWebAccount account;
    // Must come after account: members are initialised in declaration order and this one takes
    // account in its constructor.
    CgiCommandHost docHost{account};
    IQueltDocHost* previous = nullptr;
    std::unique_ptr<CgiCommandDoc> doc;
    std::string path;
    // Pairs of expected dialog id and the action run on that dialog, consumed from the front.
    std::deque<std::pair<UINT, std::function<void(CDialog&)>>> steps;
    // How many of the host's questions Messages has already handed out.
    std::size_t seen = 0;
};

TEST_F(SearchCgiCommand, CancelChangesNothingAndWritesNoFile) {
    // A copy of the settings before the command, so the Cancel path can be compared field by
    // field.
    const CQueltProperty before = Settings();
    Expect(0, [&](CDialog& sheet) {
        auto& s = static_cast<CPropertySheet&>(sheet);
        ASSERT_EQ(s.GetPageCount(), 5);
        CString caption;
        sheet.GetWindowText(caption);
        EXPECT_EQ(U(caption), "検索CGI作成");
        // A saved file's name stands in for the empty card-file setting.
        EXPECT_EQ(Text(*s.GetPage(0), CCgiFilePage::kCsvFile), "shop.csv");
        // Edits on pages 0, 2 and 3 are made before Cancel so the checks below show that none of
        // them is stored.
        s.GetPage(0)->SetDlgItemText(CCgiFilePage::kCgiFile, "other.cgi");
        s.SetActivePage(2);
        Check(*s.GetPage(2), CCgiCgiPage::kQueltLink, 0);
        s.SetActivePage(3);
        Check(*s.GetPage(3), CCgiItemPropPage::kSelect, 1);
        sheet.ClickButton(IDCANCEL);
    });
    Send();
    EXPECT_EQ(Settings().m_cgiFile, before.m_cgiFile);
    EXPECT_EQ(Settings().m_cgiCsvFilePath, "");
    EXPECT_EQ(Settings().m_property, 0);
    EXPECT_EQ(Item(0).m_isCgiSelect, 0);
    // The fallback 7 is returned only if Cancel wrote nothing under this profile key.
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "CgiQueltLink", 7), 7u);
    EXPECT_FALSE(Exists("search.cgi") || Exists("search.html") || Exists("other.cgi"));
    EXPECT_TRUE(Messages().empty());

    // A file never saved has no name to offer.
    Expect(110, [](CDialog& d) {
        d.SetDlgItemText(124, "name");
        d.ClickButton(103);
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(doc->OnNewDocument());
    Expect(0, [&](CDialog& sheet) {
        EXPECT_EQ(Text(*static_cast<CPropertySheet&>(sheet).GetPage(0), CCgiFilePage::kCsvFile), "");
        sheet.ClickButton(IDCANCEL);
    });
    Send();
}

TEST_F(SearchCgiCommand, OkStoresThePagesAndWritesBothFiles) {
    // With m_cgiJcode at 1 the conversion combo opens on index 1, as checked on the CGI page.
    Settings().m_cgiJcode = 1;
    Expect(0, [&](CDialog& sheet) {
        auto& s = static_cast<CPropertySheet&>(sheet);
        Shot(*s.GetPage(0), "cgi-page-1547");
        s.GetPage(0)->SetDlgItemText(CCgiFilePage::kCgiFile, "find.cgi");
        s.SetActivePage(1);
        Shot(*s.GetPage(1), "cgi-page-1548");
        s.GetPage(1)->SetDlgItemText(CCgiHtmlPage::kResultTitle, S("結果"));
        Check(*s.GetPage(1), CCgiHtmlPage::kNoResultStyle, 1);

        s.SetActivePage(2);
        CPropertyPage& cgi = *s.GetPage(2);
        Shot(cgi, "cgi-page-1549");
        EXPECT_EQ(Text(cgi, CCgiCgiPage::kPassword), "");
        EXPECT_EQ(static_cast<CComboBox*>(cgi.GetDlgItem(CCgiCgiPage::kJcode))->GetCurSel(), 1);
        // UTF-8 turns the conversion off after its message; a conversion clears UTF-8 again.
        cgi.ClickButton(CCgiCgiPage::kUtf8);
        EXPECT_EQ(Checked(cgi, CCgiCgiPage::kUtf8), 1);
        EXPECT_EQ(static_cast<CComboBox*>(cgi.GetDlgItem(CCgiCgiPage::kJcode))->GetCurSel(), 0);
        Choose(cgi, CCgiCgiPage::kJcode, 2);
        EXPECT_EQ(Checked(cgi, CCgiCgiPage::kUtf8), 0);
        // UTF-8 is switched on a second time, so it ends on with conversion 0; each switch-on
        // raises the same message, giving the two identical messages checked after Send.
        cgi.ClickButton(CCgiCgiPage::kUtf8);
        cgi.SetDlgItemText(CCgiCgiPage::kPageMax, "20");
        cgi.SetDlgItemText(CCgiCgiPage::kPassword, "open sesame");
        Check(cgi, CCgiCgiPage::kQueltLink, 0);
        Check(cgi, CCgiCgiPage::kKeyword, 1);

        // Item A, then B, then A again: both keep their edits.
        s.SetActivePage(3);
        CPropertyPage& items = *s.GetPage(3);
        Shot(items, "cgi-page-1598");
        EXPECT_EQ(static_cast<CListBox*>(items.GetDlgItem(CCgiItemPropPage::kItems))->GetCount(), 3);
        // The link combo has one line more than the item list (4 against 3), so index 3 is its
        // last line.
        EXPECT_EQ(static_cast<CComboBox*>(items.GetDlgItem(CCgiItemPropPage::kLinkItem))->GetCount(), 4);
        Check(items, CCgiItemPropPage::kSelect, 1);
        Choose(items, CCgiItemPropPage::kLinkItem, 3);
        // Changing the shown item swaps in that item's own settings: item 1 shows Select
        // unchecked, and going back to item 0 shows Select checked and link 3 again.
        Choose(items, CCgiItemPropPage::kItems, 1, true);
        EXPECT_EQ(Checked(items, CCgiItemPropPage::kSelect), 0);
        Check(items, CCgiItemPropPage::kListView, 0);
        Choose(items, CCgiItemPropPage::kItems, 0, true);
        EXPECT_EQ(Checked(items, CCgiItemPropPage::kSelect), 1);
        EXPECT_EQ(static_cast<CComboBox*>(items.GetDlgItem(CCgiItemPropPage::kLinkItem))->GetCurSel(), 3);
        Choose(items, CCgiItemPropPage::kItems, 2, true);
        Check(items, CCgiItemPropPage::kItemView, 0);  // stored by OK while it is the one shown
        s.SetActivePage(4);
        Shot(*s.GetPage(4), "cgi-page-1560");
        sheet.ClickButton(IDOK);
    });
    Send();
    // The two UTF-8 messages come from the two switch-ons; the last message is the completion
    // notice, sent after both files are written.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "UTF8指定時にはCSVファイルもUTF8にする必要があります（[ファイル]-[このファイルのプロパティ]）",
                              "UTF8指定時にはCSVファイルもUTF8にする必要があります（[ファイル]-[このファイルのプロパティ]）",
                              "CGIとHTMLファイルの作成が完了しました"}));
    CQueltProperty& p = Settings();
    EXPECT_EQ(p.m_cgiFile, "find.cgi");
    // The empty card-file setting takes the opened file's name.
    EXPECT_EQ(p.m_cgiCsvFilePath, "shop.csv");
    EXPECT_EQ(U(p.m_cgiTitle), "結果");
    EXPECT_EQ(p.IsCgiNoResultStyle(), 1);
    EXPECT_EQ(p.IsCgiKeywordSearch(), 1);
    EXPECT_EQ(p.m_cgiPageMax, 20);
    EXPECT_EQ(p.m_cgiStrCode, 1);
    EXPECT_EQ(p.m_cgiJcode, 0);
    EXPECT_TRUE(IsPasswordVerifier(p.m_cgiPassword));
    EXPECT_EQ(p.m_property, 1);
    // The fallback 1 cannot be returned, so 0 shows OK wrote the unchecked link setting.
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "CgiQueltLink", 1), 0u);
    EXPECT_EQ(Item(0).m_isCgiSelect, 1);
    EXPECT_EQ(Item(0).m_cgiLinkItem, 3);
    EXPECT_EQ(Item(1).m_isCgiListView, 0);
    EXPECT_EQ(Item(2).m_isCgiItemView, 0);
    const std::string cgi = Slurp(dir + "/find.cgi");
    EXPECT_NE(cgi.find("$cgititle = '結果';"), std::string::npos);
    EXPECT_EQ(cgi.find("open sesame"), std::string::npos);
    EXPECT_TRUE(Exists("search.html"));
    // Saved with the card file: the settings file holds the verifier, never the password.
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    // Saving the CSV also writes the settings file shop.qcv beside it.
    const std::string settings = Slurp(dir + "/shop.qcv");
    EXPECT_NE(settings.find(p.m_cgiPassword.ToStdString()), std::string::npos);
    EXPECT_EQ(settings.find("open sesame"), std::string::npos);

    // Again: the placeholder stands for the kept verifier; left alone it keeps it, emptied it
    // removes the protection.
    const CString verifier = p.m_cgiPassword;
    Expect(0, [&](CDialog& sheet) {
        auto& s = static_cast<CPropertySheet&>(sheet);
        s.SetActivePage(2);
        // The stored verifier is never shown; the page shows the placeholder in its place.
        EXPECT_EQ(Text(*s.GetPage(2), CCgiCgiPage::kPassword), CCgiCgiPage::kPlaceholder);
        sheet.ClickButton(IDOK);
    });
    Send();
    EXPECT_EQ(p.m_cgiPassword, verifier);
    Expect(0, [&](CDialog& sheet) {
        auto& s = static_cast<CPropertySheet&>(sheet);
        s.SetActivePage(2);
        s.GetPage(2)->SetDlgItemText(CCgiCgiPage::kPassword, "");
        sheet.ClickButton(IDOK);
    });
    Send();
    EXPECT_EQ(p.m_cgiPassword, "");
}

// The CGI reads comma CSV. When it is to read a TAB card file by its name, the user is told so,
// and how to save a comma CSV, before anything is written: no writes nothing, yes goes on. (A
// comma CSV file is told nothing: see above.)
TEST_F(SearchCgiCommand, ATabCardFileTheCgiIsToReadIsToldOfBeforeAnythingIsWritten) {
    const std::string tsv = dir + "/roster.tsv";
    Put(tsv, "head\tgroup\r\nA\t1\r\nB\t2\r\n");
    ASSERT_TRUE(doc->OnOpenDocument(tsv.c_str()));
    Expect(0, [](CDialog& sheet) { sheet.ClickButton(IDOK); });
    // IDNO is queued for the TAB question; since only one message follows, the completion notice
    // never comes.
    host.Answer(IDNO);
    Send();
    std::vector<std::string> told = Messages();
    ASSERT_EQ(told.size(), 1u);
    for (const char* part : {"このファイル（roster.tsv）はTAB区切りのファイルですが、検索CGIはカンマ区切りのCSVファイルを読みます。",
                             "[ファイル]-[名前を付けて保存]で「ｶﾝﾏ区切りﾌｧｲﾙ(*.qcsv;*.csv)」を選んで保存したファイル",
                             "このまま作成しますか？"})
        EXPECT_NE(told[0].find(part), std::string::npos) << part << "\n" << told[0];
    EXPECT_FALSE(Exists("search.cgi") || Exists("search.html"));

    // The flag starts true, so the check fails if the question is never seen; when it is seen it
    // records whether either file already exists at that moment.
    bool writtenFirst = true;
    host.OnUnscripted([&](const std::string& text) {
        if (text.find("カンマ区切り") != std::string::npos) writtenFirst = Exists("search.cgi") || Exists("search.html");
    });
    // No answer is queued this time, so the question goes to the unscripted handler above and the
    // command goes on to write both files.
    Expect(0, [](CDialog& sheet) { sheet.ClickButton(IDOK); });
    Send();
    told = Messages();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("TAB区切り"), std::string::npos);
    EXPECT_EQ(told[1], "CGIとHTMLファイルの作成が完了しました");
    EXPECT_FALSE(writtenFirst);
    EXPECT_TRUE(Exists("search.cgi") && Exists("search.html"));
}

TEST_F(SearchCgiCommand, BackgroundDialogPreviewsAndChoosesColours) {
    // Text colour and top margin are set so the checks after OK show that choosing a background
    // leaves them alone.
    Settings().m_cgiHtmlBody.m_textColor = "00FF00";
    Settings().m_cgiHtmlBody.m_topMargin = "7";
    Expect(0, [&](CDialog& sheet) {
        auto& s = static_cast<CPropertySheet&>(sheet);
        s.SetActivePage(1);
        // Each click opens a background dialog; the two CBackDlg steps queued next handle them in
        // this order.
        s.GetPage(1)->ClickButton(CCgiHtmlPage::kBackground);  // then Cancel
        s.GetPage(1)->ClickButton(CCgiHtmlPage::kBackground);  // then red and OK
        sheet.ClickButton(IDOK);
    });
    Expect(CBackDlg::IDD, [&](CDialog& d) {
        d.SetDlgItemText(CBackDlg::kBackground, "123456");
        d.ClickButton(IDCANCEL);
    });
    Expect(CBackDlg::IDD, [&](CDialog& d) {
        // The first dialog's typed value was cancelled, so the second opens with an empty
        // background.
        EXPECT_EQ(Text(d, CBackDlg::kBackground), "");
        QApplication::processEvents();
        QImage image = d.GetDlgItem(CBackDlg::kPreview)->GetWidget()->grab().toImage();
        EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
        Shot(d, "cgi-back-109");
        // This click opens the colour chooser inside this step, so the chooser's step is queued
        // after this one; it sets red before the click returns.
        d.ClickButton(CBackDlg::kChooseFirst);
        EXPECT_EQ(Text(d, CBackDlg::kBackground), "FF0000");
        QApplication::processEvents();
        image = d.GetDlgItem(CBackDlg::kPreview)->GetWidget()->grab().toImage();
        EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(255, 0, 0));
        d.ClickButton(IDOK);
    });
    Expect(0, [&](CDialog& d) {  // the colour chooser
        auto& chooser = static_cast<CColorDialog&>(d);
        // The chooser starts at black.
        EXPECT_EQ(chooser.m_cc.rgbResult, RGB(0, 0, 0));
        chooser.SetCurrentColor(RGB(255, 0, 0));
        d.ClickButton(IDOK);
    });
    Send();
    EXPECT_EQ(Settings().m_cgiHtmlBody.m_backgroundColor, "FF0000");
    EXPECT_EQ(Settings().m_cgiHtmlBody.m_textColor, "00FF00");
    EXPECT_EQ(Settings().m_cgiHtmlBody.m_topMargin, "7");
    EXPECT_NE(Slurp(dir + "/search.html").find("background-color: #FF0000"), std::string::npos);
}

TEST_F(SearchCgiCommand, CheckListPagesWarnWhenNothingIsCheckedAndTakeTheFlagsAllTheSame) {
    // The three check-list pages are driven alone in a sheet of their own, not through the
    // command; each gets two names flagged 1.
    CCgiListPage lists;
    CCgiSelectPage selects;
    CCgiItemPage items;
    CCgiCheckListPage* const pages[] = {&lists, &selects, &items};
    for (CCgiCheckListPage* page : pages)
        for (const char* name : {"a", "b"}) {
            page->m_names.Add(name);
            page->m_flags.Add(1);
        }
    Expect(0, [&](CDialog& sheet) {
        auto& s = static_cast<CPropertySheet&>(sheet);
        for (int page = 0; page < 3; ++page) {
            s.SetActivePage(page);
            // Every page's check list is control 1000, and both of its lines are unchecked.
            auto* list = static_cast<CCheckListBox*>(s.GetPage(page)->GetDlgItem(1000));
            for (int i = 0; i < 2; ++i) list->SetCheck(i, 0);
        }
        Shot(*s.GetPage(2), "cgi-page-1552");
        sheet.ClickButton(IDOK);
    });
    // The sheet is built after Expect so the step is queued before DoModal opens it.
    CPropertySheet sheet("lists");
    for (CCgiCheckListPage* page : pages) sheet.AddPage(page);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The select page has no warning: choices may all be text.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"最低一つは検索リストに表示する項目が必要です", "最低一つは検索項目が必要です"}));
    // The warnings do not keep OK from storing the flags: every page's flags end at 0, including
    // those of the pages that warned.
    for (CCgiCheckListPage* page : pages)
        for (int i = 0; i < 2; ++i) EXPECT_EQ(page->m_flags[i], 0);
}

}  // namespace
