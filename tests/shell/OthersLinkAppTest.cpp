// The roads that bring cards or values in from another card file, through the running program,
// when the other member of a shared folder has put a link of theirs at the name the user gives:
// the link leads to a private file of the user's, and each road refuses it with the notice's
// words, bringing nothing in and writing nothing. Commands are sent as the menus send them,
// their dialogs answered through the dialog observer, messages through the scripted host.
#include "ShellFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <functional>
#include <map>

#include "CgiFilePage.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "DuplicateOtherDlg.h"
#include "FileDialog.h"
#include "HostServices.h"
#include "ItemPropSheet.h"
#include "KeycustArray.h"
#include "NameWalk.h"
#include "PasswordDigest.h"
#include "PropertyPage.h"
#include "PropertySheet.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "ReplaceFileDlg.h"
#include "FileWriters.h"
#include "TextSupport.h"
#include "UnprivilegedUser.h"
#include "VirtualKeys.h"

namespace {

constexpr uid_t kOther = 65534;  // "nobody"

class OthersLinkApp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        host.OnUnscripted([this](const std::string& text) { messages.push_back(text); });
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            if (dynamic_cast<CPropertyPage*>(&d)) return;
            if (auto* file = dynamic_cast<CFileDialog*>(&d)) {
                file->SetFileNameText(fileAnswer.c_str());
                d.ClickButton(IDOK);
                return;
            }
            const auto step = steps.find(id);
            if (step != steps.end()) step->second(d);
        });
        privateDir = dir + "/private";
        ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        Shell::TearDown();
    }
    std::string F(const std::string& name) const { return files + "/" + name; }
    // A private file of the user's holding the bytes, and the other user's link to it at the
    // name in the shared folder; the private file's path.
    std::string PrivateLink(const std::string& name, const std::string& bytes) {
        const std::string target = privateDir + "/" + name;
        Put(target, bytes);
        EXPECT_EQ(::chmod(target.c_str(), 0600), 0);
        EXPECT_EQ(::symlink(target.c_str(), F(name).c_str()), 0);
        EXPECT_EQ(::lchown(F(name).c_str(), kOther, kOther), 0);
        return target;
    }
    void Send(UINT id) {
        Main()->SendMessage(WM_COMMAND, id, 0);
        QApplication::processEvents();
    }
    // Every value of every open card file, and whether any is modified.
    std::string AllValues() {
        std::string all;
        for (CMDIChildWnd* child : Children()) {
            auto* doc = dynamic_cast<CQueltDoc*>(child->GetActiveDocument());
            if (!doc) continue;
            CQueltData& data = doc->GetData();
            all += CStringToUtf8(doc->GetPathName()) + (doc->IsModified() ? " modified" : "") + ":";
            for (int c = 0; c < data.GetAllCardCount(); ++c)
                for (int i = 0; i < data.GetAllCard(c)->GetCount(); ++i)
                    all += std::string(data.GetAllCard(c)->ValueView(i)) + "|";
            all += "\n";
        }
        return all;
    }

    // The content of every file in the shared folder (links not followed).
    std::string SharedBytes() const {
        std::string all;
        for (const std::string& name : Listing(files)) {
            struct stat st {};
            if (::lstat(F(name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) all += Slurp(F(name));
        }
        return all;
    }

    std::vector<std::string> messages;
    std::map<UINT, std::function<void(CDialog&)>> steps;
    std::string fileAnswer;
    std::string privateDir;
};

// Each road is given another user's link to the user's private card file: 単純追加読み込み,
// ファイル参照して置換, 他ファイルとの重複絞り込み, the choices' file chosen in the item sheet, and
// a file-reference choice with its linked items as the card file's settings name it. Each says
// why with the refusal's words; no card file changes, no file is written, and nothing of the
// private files shows anywhere.
TEST_F(OthersLinkApp, CardsFromAnotherUsersLinkAreNotBroughtInByAnyRoad) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    const std::string more = PrivateLink("more.csv", "name,note\r\nsecret,4711\r\na,4711\r\n");
    const std::string products =
        PrivateLink("products.csv", "code,NAME,価格\r\nA01,secret,4711\r\n");
    for (const char* name : {"orders.csv", "orders.qcj"})
        Put(F(name), Slurp(std::string(QUELT_FIXTURES) + "/linked/" + name));
    ASSERT_TRUE(Start({WriteFile("cards.csv", "name,note\r\na,b\r\nc,d\r\n")}));
    CQueltDoc* cards = ActiveDoc();
    ASSERT_NE(cards, nullptr);

    const struct {
        const char* road;
        std::function<void()> run;
        std::string told;
    } roads[] = {
        {"単純追加読み込み",
         [&] {
             fileAnswer = F("more.csv");
             Send(ID_FILE_APPEND_READ);
         },
         "ファイルが開けません\n" + OthersLinkRefusal(more)},
        {"ファイル参照して置換",
         [&] {
             steps[251] = [&](CDialog& d) {
                 d.SetDlgItemText(CReplaceFileDlg::kPath, F("more.csv").c_str());
                 d.ClickButton(IDOK);  // the typed name is read; the dialog stays
                 d.ClickButton(IDCANCEL);
             };
             Send(ID_CONVERT_REPLACE_FROM_FILE);
         },
         "ファイルが開けません - " + F("more.csv") + "\n" + OthersLinkRefusal(more)},
        {"他ファイルとの重複絞り込み",
         [&] {
             steps[1599] = [&](CDialog& d) {
                 d.SetDlgItemText(CDuplicateOtherDlg::kPath, F("more.csv").c_str());
                 d.ClickButton(IDOK);
             };
             Send(ID_DATA_FILTER_BY_OTHER_FILE);
         },
         "ファイルが開けません - " + F("more.csv") + "\n" + OthersLinkRefusal(more)},
        {"選択肢ファイル指定",
         [&] {
             steps[0] = [&](CDialog& d) {
                 auto& sheet = static_cast<CItemPropSheet&>(d);
                 sheet.SetActivePage(&sheet.m_typePage);
                 static_cast<CComboBox*>(sheet.m_typePage.GetDlgItem(304))->SetCurSel(1);
                 sheet.m_typePage.SendMessage(WM_COMMAND, MAKEWPARAM(304, CBN_SELCHANGE), 0);
                 sheet.m_typePage.ClickButton(215);
                 sheet.ClickButton(IDCANCEL);
             };
             steps[186] = [&](CDialog& d) {
                 fileAnswer = F("more.csv");
                 d.ClickButton(154);  // 参照
                 d.ClickButton(IDCANCEL);
             };
             auto* view = dynamic_cast<CQueltView*>(cards->FindCardView());
             ASSERT_NE(view, nullptr);
             view->FocusItem(0);
             view->SendMessage(WM_COMMAND, ID_ITEM_PROPERTIES, 0);
             QApplication::processEvents();
         },
         "参照するカードファイルを読み込めませんでした。\n" + F("more.csv") + "\n" + OthersLinkRefusal(more)},
        {"ファイル参照の選択肢と連動項目",
         [&] { ASSERT_NE(app->OpenDocumentFile(F("orders.csv").c_str()), nullptr); },
         "参照ファイルを読み込めません - " + F("products.csv") + "\n" + OthersLinkRefusal(products)},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        const std::string before = AllValues();
        const std::vector<std::string> shared = Listing(files), own = Listing(privateDir);
        messages.clear();
        steps.clear();
        r.run();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0], r.told);
        EXPECT_EQ(messages.size(), 1u);
        const std::string after = AllValues();
        EXPECT_EQ(after.find("secret"), std::string::npos) << after;
        EXPECT_EQ(after.find("4711"), std::string::npos) << after;
        EXPECT_EQ(Listing(files), shared);
        EXPECT_EQ(Listing(privateDir), own);
        if (ActiveDoc() == cards) {
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_EQ(cards->GetData().DisplayCardCount(), 2);
    EXPECT_FALSE(cards->GetData().IsFiltered());
    // The choices and the linked values show nothing of the private file, and say it no more.
    CQueltDoc* orders = ActiveDoc();
    ASSERT_NE(orders, cards);
    messages.clear();
    CQueltData& data = orders->GetData();
    EXPECT_EQ(CStringToUtf8(data.m_header.GetItemProperty(0).GetChoicesText()), "");
    EXPECT_EQ(CStringToUtf8(data.GetItemValue(0, 1, FALSE, TRUE)), "");
    EXPECT_TRUE(messages.empty());
}

// Another user's link anywhere on the way is their link: the user's own everyday link ~/cur.qcsv
// to the shared D.qcsv, which the other member made a link of theirs to the user's private card
// file, and a path through the other member's link to the user's private folder. 単純追加読み込み
// tells the link with the refusal's words and brings nothing in; the card file's own open reads
// it read-only and says whose link it is.
TEST_F(OthersLinkApp, AWayThroughAnotherUsersLinkIsToldAsTheirLinkWhereverItIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    const std::string secret = PrivateLink("D.qcsv", "name,note\r\nsecret,4711\r\n");
    const std::string home = dir + "/home", cur = home + "/cur.qcsv";
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(F("D.qcsv").c_str(), cur.c_str()), 0);
    ASSERT_EQ(::symlink(privateDir.c_str(), F("sub").c_str()), 0);
    ASSERT_EQ(::lchown(F("sub").c_str(), kOther, kOther), 0);
    ASSERT_TRUE(Start({WriteFile("cards.csv", "name,note\r\na,b\r\n")}));
    CQueltDoc* cards = ActiveDoc();
    ASSERT_NE(cards, nullptr);
    for (const std::string& way : {cur, F("sub/D.qcsv")}) {
        SCOPED_TRACE(way);
        const std::string before = AllValues();
        messages.clear();
        fileAnswer = way;
        Send(ID_FILE_APPEND_READ);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "ファイルが開けません\n" + OthersLinkRefusal(secret));
        EXPECT_EQ(AllValues(), before);

        const size_t notices = host.ReadOnlyNotices().size();
        auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(way.c_str()));
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->GetData().IsReadOnly());
        ASSERT_EQ(host.ReadOnlyNotices().size(), notices + 1);
        EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlyOthersLink);
        const std::string told = CStringToUtf8(host.ReadOnlyNotices().back().message);
        EXPECT_NE(told.find("他のユーザー（nobody）が作ったリンクです。リンク先は " + secret + " です。"),
                  std::string::npos)
            << told;
        Main()->MDIGetActive()->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        ASSERT_EQ(ActiveDoc(), cards);
    }
    EXPECT_EQ(AllValues().find("4711"), std::string::npos);
}

// Another user's link to the user's private card file, opened by each road to the document's
// open: 開く, the command line of a first start, the recent-file list and a dropped file. A file
// that opens is told as a read-only notice alone, an empty one too (and no save writes through
// the link); one whose name is replaced while it is read, or that cannot be read, is told only
// why it did not open; a cancelled read password tells nothing.
TEST_F(OthersLinkApp, AnotherUsersLinkOpenedByAnyRoadIsToldOnlyAsWhatBecameOfIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    const auto stop = [&] {
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    };
    const struct {
        const char* name;
        std::function<void(const std::string& path)> open;
    } roads[] = {
        {"開く",
         [&](const std::string& path) {
             ASSERT_TRUE(Start());
             fileAnswer = path;
             Send(ID_FILE_OPEN);
         }},
        {"command line", [&](const std::string& path) { ASSERT_TRUE(Start({path.c_str()})); }},
        {"recent files",
         [&](const std::string& path) {
             GetProfileStore().WriteProfileString("Recent File List", "File1", path.c_str());
             ASSERT_TRUE(Start());
             Send(ID_FILE_MRU_FILE1);
         }},
        {"dropped",
         [&](const std::string& path) {
             ASSERT_TRUE(Start());
             QMimeData dropped;
             dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
             QWidget* main = Main()->GetWidget();
             const QPoint at = main->rect().center();
             QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
             QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(main, &enter);
             QApplication::sendEvent(main, &drop);
             QApplication::processEvents();
         }},
    };
    const std::string cards = "a\r\n1\r\n";
    const struct {
        const char* name;
        std::string bytes;
        const char* why;  // why it did not open; nullptr: no box at all
        bool opens;
    } cases[] = {
        {"D", cards, nullptr, true},
        {"E", "", nullptr, true},
        {"R", cards, "読み込む間にファイル名の指すものが入れ替わったため、読み込みません。", false},
        {"U", std::string("\xFF\xFE" "a\0\r\0\n\0", 8), "UTF-16で書かれたファイルは読み込めません。", false},
        {"P", cards, nullptr, false},
    };
    steps[247] = [](CDialog& d) { d.ClickButton(IDCANCEL); };  // the read password
    int n = 0;
    for (const auto& road : roads) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.name) + " " + c.name);
            const std::string name = c.name + std::to_string(++n), card = name + ".qcsv";
            if (c.name == std::string("P")) {
                // The settings file beside the link's name asks for a read password.
                Put(F(card), cards);
                CQueltData data;
                ASSERT_EQ(data.LoadFile(F(card).c_str(), 0, 0), 1);
                data.m_property.m_readPass = PasswordDigest("right");
                data.m_property.m_property = 1;
                data.SavePropertyFile(F(card).c_str());
                ASSERT_EQ(::unlink(F(card).c_str()), 0);
            }
            const std::string target = PrivateLink(card, c.bytes);
            // The name is replaced once the card file is open, while the settings beside it
            // are read (they are read once before, for the window to open).
            const bool replaced = c.name == std::string("R");
            if (replaced) {
                Put(F(name + ".qcj"), "{\"prop\":{\"IsFirstLineItem\":1}}\r\n");
                Put(F(name + "-other.qcsv"), cards);
            }
            bool cardOpen = false;
            platform_testing::SetBetweenLookAndOpen([&](const std::string& walked) {
                if (!replaced) return;
                if (walked == F(card)) cardOpen = true;
                if (cardOpen && walked == F(name + ".qcj"))
                    ::rename(F(name + "-other.qcsv").c_str(), F(card).c_str());
            });
            messages.clear();
            const std::size_t before = host.ReadOnlyNotices().size();
            road.open(F(card));
            platform_testing::SetBetweenLookAndOpen(nullptr);
            if (!app) continue;
            std::vector<std::string> told;
            if (c.why) told.push_back("ファイルが開けません - " + F(card) + "\n" + c.why);
            EXPECT_EQ(messages, told);
            const std::vector<CScriptedHost::Notice> notices(
                host.ReadOnlyNotices().begin() + static_cast<std::ptrdiff_t>(before),
                host.ReadOnlyNotices().end());
            CQueltDoc* doc = ActiveDoc();
            if (c.opens && doc) {
                EXPECT_TRUE(doc->GetData().IsReadOnly());
                EXPECT_EQ(notices.size(), 1u);
                if (!notices.empty()) {
                    EXPECT_EQ(notices[0].mode, kReadOnlyOthersLink);
                    EXPECT_EQ(CStringToUtf8(notices[0].path), F(card));
                    const std::string notice = CStringToUtf8(notices[0].message);
                    EXPECT_NE(notice.find("（nobody）が作ったリンクです。リンク先は " + target + " です。"),
                              std::string::npos)
                        << notice;
                }
                // A changed card is not saved through the link.
                doc->GetData().WritableCardAt(0)->SetValue(0, "changed");
                doc->SetModifiedFlag(TRUE);
                Send(ID_FILE_SAVE);
                EXPECT_EQ(Slurp(target), c.bytes);
                struct stat st {};
                EXPECT_TRUE(::lstat(F(card).c_str(), &st) == 0 && S_ISLNK(st.st_mode));
                doc->SetModifiedFlag(FALSE);
            } else {
                EXPECT_EQ(doc != nullptr, c.opens);
                EXPECT_TRUE(notices.empty()) << CStringToUtf8(notices[0].message);
            }
            stop();
        }
    }
}

// The search CGI's form-page template, typed by the user or preset in a settings file that the
// other member wrote: a link of theirs to the user's private file is refused with the notice's
// words (the CGI is written all the same), and the private file itself, named outside the card
// file's folder, is asked about with its whole path before anything is written: the default
// answer reads it not and writes neither file. No byte of it reaches the folder.
TEST_F(OthersLinkApp, TheSearchCgiTemplateOnAnotherUsersLinkOrOutsideTheFolderIsNotReadUnasked) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another user take privilege to make";
    const std::string secret = PrivateLink("tpl.html", "<p>secret 4711</p>%%QUELT_FORM%%");
    const struct {
        const char* what;
        std::string typed;   // into the sheet's template field
        std::string preset;  // in the other user's settings file
        std::string told;    // in the message or the question
        bool cgiWritten;
    } cases[] = {
        {"typed, a link of theirs", "tpl.html", "", OthersLinkRefusal(secret), true},
        {"preset, a link of theirs", "", "tpl.html", OthersLinkRefusal(secret), true},
        {"preset, a file outside the folder", "", secret, "\n" + secret + "\n読み込みますか？", false},
    };
    ASSERT_TRUE(Start());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string card = "search" + std::to_string(++n);
        if (!c.preset.empty()) {
            const std::string settings = F(card + ".qcj");
            Put(settings, "{\"prop\": {\"CgiHtmlTemplate\": \"" + c.preset + "\", \"CgiHtmlFile\": \"" +
                              card + ".html\", \"CgiFile\": \"" + card + ".cgi\"}}\n");
            ASSERT_EQ(::chown(settings.c_str(), kOther, kOther), 0);
        }
        ASSERT_NE(app->OpenDocumentFile(WriteFile(card + ".csv", "name,price\r\na,10\r\n")), nullptr);
        messages.clear();
        steps[0] = [&](CDialog& d) {
            CPropertyPage& page = *static_cast<CPropertySheet&>(d).GetPage(0);
            if (!c.typed.empty()) {
                page.SetDlgItemText(CCgiFilePage::kHtmlFile, (card + ".html").c_str());
                page.SetDlgItemText(CCgiFilePage::kCgiFile, (card + ".cgi").c_str());
                page.SetDlgItemText(CCgiFilePage::kTemplate, c.typed.c_str());
            }
            d.ClickButton(IDOK);
        };
        Send(ID_WEB_SEARCH_CGI);
        std::string all;
        for (const std::string& m : messages) all += m + "\n";
        EXPECT_NE(all.find(c.told), std::string::npos) << all;
        EXPECT_EQ(all.find("作成が完了しました"), std::string::npos) << all;
        const std::string written = SharedBytes();
        EXPECT_EQ(written.find("secret 4711"), std::string::npos);
        EXPECT_EQ(::access(F(card + ".cgi").c_str(), F_OK) == 0, c.cgiWritten);
        EXPECT_EQ(::access(F(card + ".html").c_str(), F_OK), -1);
    }
}

// A picture item whose folder the other member's settings file names: outside the card file's
// folder the user is asked once, with the folder's whole path, before any picture of it is
// read, and on the default answer no picture is taken from it; the card file's own folder is
// followed without a word.
TEST_F(OthersLinkApp, APictureFolderNamedByAnotherUsersSettingsOutsideTheFolderIsAskedAboutOnce) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another user take privilege to make";
    Put(privateDir + "/a.png", "secret 4711");
    const struct {
        const char* what;
        std::string folder;
        size_t questions;
    } cases[] = {
        {"outside the folder", privateDir, 1},
        {"the card file's folder", files, 0},
    };
    ASSERT_TRUE(Start());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string card = "pics" + std::to_string(++n);
        const std::string settings = F(card + ".qcj");
        Put(settings, "{\"prop\": {\"IsFirstLineItem\": 1, \"Property\": 1, \"ItemProps\": [{\"IsView\": 1}, "
                      "{\"IsView\": 1, \"Type\": 2, \"PreviewItem\": 1, \"PreviewDir\": \"" +
                          c.folder + "\"}]}}\n");
        ASSERT_EQ(::chown(settings.c_str(), kOther, kOther), 0);
        messages.clear();
        ASSERT_NE(app->OpenDocumentFile(WriteFile(card + ".csv", "name,pic\r\na,a.png\r\nb,a.png\r\n")),
                  nullptr);
        CQueltDoc* doc = ActiveDoc();
        auto* view = dynamic_cast<CQueltView*>(doc->FindCardView());
        ASSERT_NE(view, nullptr);
        view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);  // the next card shows its picture too
        QApplication::processEvents();
        const std::string shown = CStringToUtf8(doc->GetData().GetPreviewFilePath(1, 1, files.c_str()));
        ASSERT_EQ(messages.size(), c.questions);
        if (c.questions) {
            EXPECT_NE(messages[0].find("\n" + c.folder + "\n読み込みますか？"), std::string::npos)
                << messages[0];
            EXPECT_EQ(shown, "");
        } else {
            EXPECT_EQ(shown, files + "/a.png");
        }
    }
}

// In a folder the group may write without the sticky bit, any member may rename the user's
// names: the other member moved the user's link share/mine.qcsv (to the user's private card
// file) onto the shared card file's name, Q.qcsv. The link stands where they put it, and is told
// as theirs: 単純追加読み込み refuses it and brings nothing in, and the card file's own open reads
// it read-only and says why. The user's link in a folder of their own, in a sticky folder of the
// system's and in a folder of the user's private group is followed without a word.
TEST_F(OthersLinkApp, TheUsersLinkMovedInAFolderTheGroupMayWriteIsToldAsTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "folders of other groups take privilege to make";
    const struct passwd* nobody = ::getpwuid(kOther);
    const gid_t shared = nobody ? nobody->pw_gid : kOther;
    const struct group* entry = ::getgrgid(shared);
    const std::string groupName = entry ? entry->gr_name : std::to_string(shared);
    // The other member reaches the shared folder through the test's folder.
    ASSERT_EQ(::chmod(dir.c_str(), 0711), 0);
    const struct {
        const char* what;
        std::string folder;
        unsigned mode;
        gid_t group;
        bool theirs;
    } cases[] = {
        {"moved in a folder the group may write", "share", 0770, shared, true},
        {"in a folder of the user's own", "home", 0700, 0, false},
        {"in a sticky folder of the system's", "tmp", 01777, 0, false},
        {"in a folder of the user's private group", "upg", 02775, 0, false},
    };
    ASSERT_TRUE(Start({WriteFile("cards.csv", "name,note\r\na,b\r\n")}));
    CQueltDoc* cards = ActiveDoc();
    ASSERT_NE(cards, nullptr);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.group == 0 && (c.mode & S_IWGRP) && CFileWriters::GroupHoldsOthers(0)) continue;
        const std::string secret = "secret" + std::to_string(++n);
        const std::string target = privateDir + "/" + secret + ".qcsv";
        Put(target, "name,note\r\n" + secret + ",4711\r\n");
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        const std::string folder = dir + "/" + c.folder;
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        const std::string mine = folder + "/mine.qcsv", name = folder + "/Q.qcsv";
        ASSERT_EQ(::symlink(target.c_str(), mine.c_str()), 0);
        if (c.theirs) {
            ASSERT_TRUE(
                AsOtherMember([&] { return std::rename(mine.c_str(), name.c_str()) == 0; }));
        } else {
            ASSERT_EQ(std::rename(mine.c_str(), name.c_str()), 0);
        }
        const std::string words =
            "このファイル名は、グループ（" + groupName +
            "）の他のユーザーも書き込めるフォルダーにあるリンクです。リンク先は " + target +
            " です。";

        messages.clear();
        fileAnswer = name;
        Send(ID_FILE_APPEND_READ);
        const std::string appended = AllValues();
        if (c.theirs) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "ファイルが開けません\n" + words +
                                       "リンク先の内容を取り込まないよう、読み込みません。");
            EXPECT_EQ(appended.find(secret), std::string::npos) << appended;
        } else {
            EXPECT_TRUE(messages.empty()) << messages[0];
            EXPECT_NE(appended.find(secret), std::string::npos) << appended;
        }

        const size_t notices = host.ReadOnlyNotices().size();
        auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(name.c_str()));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetData().IsReadOnly(), c.theirs);
        ASSERT_EQ(host.ReadOnlyNotices().size(), notices + (c.theirs ? 1 : 0));
        if (c.theirs) {
            EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlyOthersLink);
            const std::string told = CStringToUtf8(host.ReadOnlyNotices().back().message);
            EXPECT_EQ(told.rfind(words, 0), 0u) << told;
        }
        Main()->MDIGetActive()->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        ASSERT_EQ(ActiveDoc(), cards);
    }
}

// The key file that start-up reads, named in the settings, is another user's link to the
// user's private key file: start-up says why it reads none, with the refusal's words as the key
// dialog's load does, and takes none of its bindings.
TEST_F(OthersLinkApp, AKeyFileAtAnotherUsersLinkIsToldAtStartUp) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    const std::string target = privateDir + "/keys.key";
    {
        CKeycustArray secret;
        secret.AddBinding(VK_F1 + 2, 0, 0, 0, ID_FILE_PRINT);
        ASSERT_TRUE(secret.Save(target.c_str()));
    }
    ASSERT_EQ(::symlink(target.c_str(), F("keys.key").c_str()), 0);
    ASSERT_EQ(::lchown(F("keys.key").c_str(), kOther, kOther), 0);
    // The save noted its file as the last one used, which start-up would take first.
    GetProfileStore().WriteProfileString("System", "Keycust", "");
    GetProfileStore().WriteProfileString("System", "KeycustFile", F("keys.key").c_str());
    ASSERT_TRUE(Start());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "読み込めません - " + F("keys.key") + "\n" + OthersLinkRefusal(target));
    EXPECT_NE(app->GetKeys().FindCommand(VK_F1 + 2, 0, 0, 0), ID_FILE_PRINT);
}

}  // namespace
