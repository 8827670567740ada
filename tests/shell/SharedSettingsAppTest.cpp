// Names handed by a file that another account may write, through the running program: the user's
// own settings file or card file kept 0660 for a group that holds another account (as a shared
// card file's settings are). The other member may have rewritten it to name a private file of
// the user's, to be read into the folder or written over. Outside the card file's folder each
// name is asked about with its whole path (いいえ the default), and いいえ reads or writes
// nothing; inside the folder, or where the group holds the user alone, it is followed without a
// word. Commands are sent as the menus send them, dialogs answered through the dialog observer,
// messages through the scripted host (each with its default).
#include "ShellFixture.h"

#include <QApplication>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "AccessLists.h"
#include "CgiFilePage.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "JsonOutDlg.h"
#include "PropertyPage.h"
#include "Process.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "QueltData.h"
#include "RtfOutDlg.h"
#include "RtfTemplateDlg.h"
#include "StandardIds.h"
#include "TextSupport.h"
#include "UnprivilegedUser.h"

namespace {

constexpr uid_t kNobodyUid = 65534;  // "nobody"

class SharedSettingsApp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        host.OnUnscripted([this](const std::string& text) { told.push_back(text); });
        platform_testing::SetDesktopOpener(
            [](const CString&) -> INT_PTR { return PROGRAM_STARTED; });
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            if (dynamic_cast<CPropertyPage*>(&d)) return;
            const auto step = steps.find(id);
            if (step != steps.end()) step->second(d);
            d.ClickButton(IDOK);
        });
        privateDir = dir + "/private";
        ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
        const struct passwd* nobody = ::getpwuid(kNobodyUid);
        sharedGroup = nobody ? nobody->pw_gid : kNobodyUid;
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetDesktopOpener(nullptr);
        Shell::TearDown();
    }
    std::string F(const std::string& name) const { return files + "/" + name; }
    // A private file of the user's (in a folder of their own, 0600); its path.
    std::string Private(const std::string& name, const std::string& bytes) const {
        const std::string path = privateDir + "/" + name;
        Put(path, bytes);
        EXPECT_EQ(::chmod(path.c_str(), 0600), 0);
        return path;
    }
    // The user's file made 0660 for the shared group (which holds "nobody"), or for the user's
    // own group (which holds root alone).
    void Share(const std::string& path, bool withOthers) const {
        ASSERT_EQ(::chown(path.c_str(), 0, withOthers ? sharedGroup : 0), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    }
    void Send(UINT id) {
        Main()->SendMessage(WM_COMMAND, id, 0);
        QApplication::processEvents();
    }
    CQueltDoc* Open(const std::string& path) {
        auto* doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path.c_str()));
        EXPECT_NE(doc, nullptr) << path;
        QApplication::processEvents();
        return doc;
    }
    // The content of every file of the card file's name in the shared folder (card.*).
    std::string CardBytes(const std::string& card) const {
        std::string all;
        for (const std::string& name : Listing(files)) {
            struct stat st {};
            if (name.rfind(card + ".", 0) == 0 && ::lstat(F(name).c_str(), &st) == 0 &&
                S_ISREG(st.st_mode))
                all += Slurp(F(name));
        }
        return all;
    }
    static unsigned ModeOf(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    std::vector<std::string> told;
    std::map<UINT, std::function<void(CDialog&)>> steps;
    std::string privateDir;
    gid_t sharedGroup = 0;
};

const char kSharedCards[] = "name,price\r\na,10\r\n";

// Each road by which a file's content names a file to read: an HTML template in the JSON
// settings and in the archive settings the program made, the file of a file-reference choice
// with its linked items (saved afterwards), a folder of pictures, and an RTF template path in a
// card's value. Each name is given outside the folder by a file the other member may write, in
// the folder by that file, and outside the folder by a file of the user's own group.
TEST_F(SharedSettingsApp, NamesToReadFromAFileOthersMayWriteAreAskedAboutOutsideTheFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other groups and users take privilege to make";
    struct Road {
        const char* what;
        std::string name;   // of the file (or folder) named
        std::string bytes;  // its content, private
        // Writes the card file and the file that hands the name; returns the path of the latter.
        std::function<std::string(const std::string& card, const std::string& named)> make;
        // Runs the road on the card file; whether the named content was taken.
        std::function<bool(const std::string& card)> run;
    };
    const auto listPage = [&](const std::string& card) {
        Open(F(card + ".csv"));
        Send(ID_EXPORT_HTML_SAVE_TABLE);
        return Slurp(F(card + ".html")).find("secret 4711") != std::string::npos;
    };
    const Road roads[] = {
        {"an HTML template in the JSON settings", "tpl.html", "<p>secret 4711</p>%%HTML%%",
         [&](const std::string& card, const std::string& named) {
             WriteFile(card + ".csv", kSharedCards);
             Put(F(card + ".qcj"), "{\"prop\": {\"HtmlListTemplate\": \"" + named +
                                       "\", \"HtmlFileName\": \"" + F(card + ".html") + "\"}}\n");
             return F(card + ".qcj");
         },
         listPage},
        {"an HTML template in the archive settings", "tpl.html", "<p>secret 4711</p>%%HTML%%",
         [&](const std::string& card, const std::string& named) {
             const CString path = WriteFile(card + ".csv", kSharedCards);
             CQueltData made;
             EXPECT_EQ(made.LoadFile(path, 0, 0), 1);
             made.m_property.m_htmlListTemplate = CString(named);
             made.m_property.m_htmlFileName = CString(F(card + ".html"));
             made.m_property.m_property = 1;
             EXPECT_EQ(made.SaveFile(path, 0, 0, 0), 1);
             EXPECT_TRUE(::access(F(card + ".qcv").c_str(), F_OK) == 0);
             return F(card + ".qcv");
         },
         listPage},
        {"a choices file with its linked items", "products.csv",
         "code,NAME,価格\r\nA01,secret4711,120\r\n",
         [&](const std::string& card, const std::string& named) {
             Put(F(card + ".csv"), Slurp(std::string(QUELT_FIXTURES) + "/linked/orders.csv"));
             std::string json = Slurp(std::string(QUELT_FIXTURES) + "/linked/orders.qcj");
             json.replace(json.find("\"products.csv\""), 14, "\"" + named + "\"");
             Put(F(card + ".qcj"), json);
             return F(card + ".qcj");
         },
         [&](const std::string& card) {
             CQueltDoc* doc = Open(F(card + ".csv"));
             CQueltData& data = doc->GetData();
             const std::string value = U(data.GetItemValue(0, 1, FALSE, TRUE));
             const std::string choices = U(data.m_header.GetItemProperty(0).GetChoicesText());
             Send(ID_FILE_SAVE);
             EXPECT_EQ(value.empty(), choices.find("A01") == std::string::npos) << choices;
             return value == "secret4711";
         }},
        {"a folder of pictures", "a.png", "secret 4711",
         [&](const std::string& card, const std::string& named) {
             WriteFile(card + ".csv", "name,pic\r\na,a.png\r\n");
             const std::string folder = named.substr(0, named.rfind('/'));
             Put(F(card + ".qcj"),
                 "{\"prop\": {\"IsFirstLineItem\": 1, \"Property\": 1, \"ItemProps\": "
                 "[{\"IsView\": 1}, "
                 "{\"IsView\": 1, \"Type\": 2, \"PreviewItem\": 1, \"PreviewDir\": \"" +
                     folder + "\"}]}}\n");
             return F(card + ".qcj");
         },
         [&](const std::string& card) {
             CQueltDoc* doc = Open(F(card + ".csv"));
             return !doc->GetData().GetPreviewFilePath(0, 1, CString(files)).IsEmpty();
         }},
        {"an RTF template typed into a shared card", "tpl.rtf", "{\\rtf1 secret 4711}",
         [&](const std::string& card, const std::string& named) {
             WriteFile(card + ".csv", "name,tpl\r\na," + named + "\r\n");
             Put(F(card + ".qcj"),
                 "{\"prop\": {\"IsFirstLineItem\": 1, \"Property\": 1, \"ItemProps\": "
                 "[{\"IsView\": 1}, {\"IsView\": 1, \"Options\": 2}]}}\n");
             return F(card + ".csv");
         },
         [&](const std::string& card) {
             Open(F(card + ".csv"));
             steps[CRtfTemplateDlg::IDD] = [&, card](CDialog& d) {
                 d.SetDlgItemText(CRtfTemplateDlg::kOutput, F(card + ".rtf").c_str());
             };
             Send(ID_EXPORT_RTF_TEMPLATE);
             return Slurp(F(card + ".rtf")).find("secret 4711") != std::string::npos;
         }},
    };
    enum Where { OutsideShared, InsideShared, OutsideOwnGroup };
    int n = 0;
    ASSERT_TRUE(Start());
    for (const Road& road : roads) {
        for (const Where where : {OutsideShared, InsideShared, OutsideOwnGroup}) {
            SCOPED_TRACE(std::string(road.what) + (where == OutsideShared ? ", outside, shared"
                                                   : where == InsideShared
                                                       ? ", inside, shared"
                                                       : ", outside, own group"));
            const std::string card = "c" + std::to_string(++n);
            const std::string secret = Private(road.name, road.bytes);
            std::string named = secret;
            if (where == InsideShared) {
                named = F(card + "-" + road.name);
                Put(named, road.bytes);
                if (road.name == "a.png") Put(F("a.png"), road.bytes);
            }
            const std::string source = road.make(card, named);
            Share(source, where != OutsideOwnGroup);
            told.clear();
            steps.clear();
            const bool taken = road.run(card);
            if (where != OutsideShared) {
                EXPECT_TRUE(told.empty()) << told[0];
                EXPECT_TRUE(taken);
                continue;
            }
            // Asked once, with the whole path of what is named and why; the default reads nothing.
            const std::string shown = road.name == "a.png" ? privateDir : secret;
            EXPECT_EQ(told.size(), 1u);
            const std::string asked = told.empty() ? std::string() : told[0];
            EXPECT_NE(asked.find(" はグループ（"), std::string::npos) << asked;
            EXPECT_NE(asked.find("）の他のユーザーも書き込めるものです。"), std::string::npos)
                << asked;
            EXPECT_NE(asked.find("\n" + shown + "\n読み込みますか？"), std::string::npos) << asked;
            EXPECT_FALSE(taken);
            EXPECT_EQ(CardBytes(card).find("secret"), std::string::npos) << CardBytes(card);
        }
    }
}

// Each output name that a settings file (or a card's value) presets, where the other member may
// have written it to name a file of the user's outside the folder: JSON出力, RTF出力, HTML
// 表形式で保存, the search CGI and its form page, and the RTF template output's file from a
// card's value. Each is asked about with the whole path; いいえ writes nothing, and the user's
// file keeps its bytes and its mode. A name the user types instead, a preset one inside the
// folder, and one from a file of the user's own group are written without a word.
TEST_F(SharedSettingsApp, OutputNamesFromAFileOthersMayWriteAreAskedAboutBeforeWriting) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other groups and users take privilege to make";
    enum Given { PresetOutside, TypedOutside, PresetInside, PresetOwnGroup };
    const struct {
        const char* what;
        UINT command;
        // The settings' members that name the output (the name given in place of %s).
        std::string members;
        Given given;
        UINT dialog = 0;  // where the output name is typed: the dialog, or 0 for the sheet's page
        int edit = 0;
        bool fromCard = false;  // the name is a card's value; the card file is the shared file
    } cases[] = {
        {"JSON出力", ID_EXPORT_JSON, "\"JsonFileName\": \"%s\"", PresetOutside},
        {"JSON出力, typed", ID_EXPORT_JSON, "\"JsonFileName\": \"%s\"", TypedOutside,
         CJsonOutDlg::IDD, CJsonOutDlg::kFile},
        {"JSON出力, inside", ID_EXPORT_JSON, "\"JsonFileName\": \"%s\"", PresetInside},
        {"JSON出力, own group", ID_EXPORT_JSON, "\"JsonFileName\": \"%s\"", PresetOwnGroup},
        {"RTF出力", ID_EXPORT_RTF, "\"RtfOutFile\": \"%s\"", PresetOutside},
        {"RTF出力, typed", ID_EXPORT_RTF, "\"RtfOutFile\": \"%s\"", TypedOutside, CRtfOutDlg::IDD,
         CRtfOutDlg::kFile},
        {"HTML 表形式で保存", ID_EXPORT_HTML_SAVE_TABLE, "\"HtmlFileName\": \"%s\"", PresetOutside},
        {"HTML 表形式で保存, typed", ID_EXPORT_HTML_SAVE_TABLE, "\"HtmlFileName\": \"%s\"",
         TypedOutside, 0, 276},
        {"検索CGI作成's CGI", ID_WEB_SEARCH_CGI, "\"CgiFile\": \"%s\", \"CgiHtmlFile\": \"s.html\"",
         PresetOutside},
        {"検索CGI作成's form page", ID_WEB_SEARCH_CGI,
         "\"CgiHtmlFile\": \"%s\", \"CgiFile\": \"s.cgi\"", PresetOutside},
        {"検索CGI作成's form page, typed", ID_WEB_SEARCH_CGI,
         "\"CgiHtmlFile\": \"%s\", \"CgiFile\": \"s.cgi\"", TypedOutside, 0,
         CCgiFilePage::kHtmlFile},
        {"RTF埋め込み出力's file from a card", ID_EXPORT_RTF_TEMPLATE, "", PresetOutside, 0, 0,
         true},
    };
    Put(F("t.rtf"), "{\\rtf1 filled}");
    ASSERT_TRUE(Start());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string card = "o" + std::to_string(++n);
        const std::string victim = Private("victim" + std::to_string(n) + ".txt", "mine");
        const std::string preset = c.given == PresetInside ? F(card + ".out") : victim;
        const std::string typed = privateDir + "/typed" + std::to_string(n) + ".out";
        std::string source;
        if (c.fromCard) {
            source = U(WriteFile(card + ".csv", "name,out\r\na," + preset + "\r\n"));
            Put(F(card + ".qcj"),
                "{\"prop\": {\"IsFirstLineItem\": 1, \"Property\": 1, \"ItemProps\": "
                "[{\"IsView\": 1}, {\"IsView\": 1, \"Options\": 4}]}}\n");
        } else {
            WriteFile(card + ".csv", kSharedCards);
            std::string members = c.members;
            members.replace(members.find("%s"), 2, preset);
            source = F(card + ".qcj");
            Put(source, "{\"prop\": {" + members + "}}\n");
        }
        Share(source, c.given != PresetOwnGroup);
        Open(F(card + ".csv"));
        steps.clear();
        steps[CRtfTemplateDlg::IDD] = [&](CDialog& d) {
            d.SetDlgItemText(CRtfTemplateDlg::kTemplate, F("t.rtf").c_str());
        };
        if (c.given == TypedOutside && c.dialog) {
            steps[c.dialog] = [&](CDialog& d) { d.SetDlgItemText(c.edit, typed.c_str()); };
        } else if (c.given == TypedOutside) {
            steps[0] = [&](CDialog& d) {
                static_cast<CPropertySheet&>(d).GetPage(0)->SetDlgItemText(c.edit, typed.c_str());
            };
        }
        const std::vector<std::string> before = Listing(files), own = Listing(privateDir);
        told.clear();
        Send(c.command);
        std::string all;
        for (const std::string& m : told) all += m + "\n";
        if (c.given != PresetOutside) {
            EXPECT_EQ(all.find("書き込みますか？"), std::string::npos) << all;
            const std::string written = Slurp(c.given == TypedOutside ? typed : preset);
            EXPECT_FALSE(written.empty());
            EXPECT_NE(written, "mine");
            if (c.given == TypedOutside) {
                EXPECT_EQ(Slurp(victim), "mine");
            }
            continue;
        }
        EXPECT_EQ(told.size(), 1u) << all;
        const std::string asked = told.empty() ? std::string() : told[0];
        EXPECT_EQ(
            asked.rfind(
                (c.fromCard ? "カードファイル " : "設定ファイル ") + source + " はグループ（", 0),
            0u)
            << asked;
        EXPECT_NE(asked.find("\n" + victim + "\n書き込みますか？"), std::string::npos) << asked;
        EXPECT_EQ(Slurp(victim), "mine");
        EXPECT_EQ(ModeOf(victim), 0600u);
        EXPECT_EQ(Listing(privateDir), own);
        EXPECT_EQ(Listing(files), before);
    }
}

// A folder shared with the group by its default access list (setfacl -d -m g:GROUP:rwx), the
// other usual way to share one: each new file gets the group's entry, while its owning group
// stays the user's own. The other member rewrites the user's settings file there (as that
// account, which the list lets write it) to name a private template, a private file of choices
// with a linked item, and a private output outside the folder: each is asked about with its
// whole path, and the default いいえ reads and writes nothing. The user's own settings file
// without a list, in a folder of their own, is followed as before without a word.
TEST_F(SharedSettingsApp, ASettingsFileTheGroupMayWriteThroughItsAccessListIsAskedAbout) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other groups and users take privilege to make";
    // The other member reaches the shared folder through the test's folder.
    ASSERT_EQ(::chmod(dir.c_str(), 0711), 0);
    const std::string share = dir + "/share", own = dir + "/own";
    const std::string group = std::to_string(sharedGroup);
    ASSERT_EQ(::mkdir(share.c_str(), 0755), 0);
    ASSERT_TRUE(SetAccessList(share, "g:" + group + ":rwx", true));
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    const struct group* entry = ::getgrgid(sharedGroup);
    const std::string groupName = entry ? entry->gr_name : group;
    struct Road {
        const char* what;
        std::string name, bytes;  // the private file named, and its content
        // The card file's files in the folder, and the settings naming the private file.
        std::function<std::string(const std::string& card, const std::string& named)> settings;
        // Runs the road on the card file; whether the private file was read or written.
        std::function<bool(const std::string& card, const std::string& named)> run;
        const char* question;
    };
    const Road roads[] = {
        {"a template", "tpl.html", "<p>secret 4711</p>%%HTML%%",
         [](const std::string& card, const std::string& named) {
             Put(card + ".csv", kSharedCards);
             return "{\"prop\": {\"HtmlListTemplate\": \"" + named + "\", \"HtmlFileName\": \"" +
                    card + ".html\"}}\n";
         },
         [&](const std::string& card, const std::string&) {
             Open(card + ".csv");
             Send(ID_EXPORT_HTML_SAVE_TABLE);
             return Slurp(card + ".html").find("secret 4711") != std::string::npos;
         },
         "読み込みますか？"},
        {"a file of choices with a linked item", "products.csv",
         "code,NAME,価格\r\nA01,secret4711,120\r\n",
         [](const std::string& card, const std::string& named) {
             Put(card + ".csv", Slurp(std::string(QUELT_FIXTURES) + "/linked/orders.csv"));
             std::string json = Slurp(std::string(QUELT_FIXTURES) + "/linked/orders.qcj");
             json.replace(json.find("\"products.csv\""), 14, "\"" + named + "\"");
             return json;
         },
         [&](const std::string& card, const std::string&) {
             CQueltDoc* doc = Open(card + ".csv");
             const std::string value = U(doc->GetData().GetItemValue(0, 1, FALSE, TRUE));
             Send(ID_FILE_SAVE);
             const std::string saved = Slurp(card + ".csv") + Slurp(card + ".qcj");
             EXPECT_EQ(value.empty(), saved.find("secret") == std::string::npos) << saved;
             return value == "secret4711";
         },
         "読み込みますか？"},
        {"an output outside the folder", "v-list.json", "mine",
         [](const std::string& card, const std::string& named) {
             Put(card + ".csv", kSharedCards);
             return "{\"prop\": {\"JsonFileName\": \"" + named + "\"}}\n";
         },
         [&](const std::string& card, const std::string& named) {
             Open(card + ".csv");
             Send(ID_EXPORT_JSON);
             EXPECT_EQ(ModeOf(named), 0600u);
             return Slurp(named) != "mine";
         },
         "書き込みますか？"},
    };
    ASSERT_TRUE(Start());
    int n = 0;
    for (const Road& road : roads) {
        for (const bool shared : {true, false}) {
            SCOPED_TRACE(std::string(road.what) + (shared ? ", shared by the list" : ", own"));
            const std::string folder = shared ? share : own;
            const std::string card = folder + "/c" + std::to_string(++n);
            const std::string named = Private(std::to_string(n) + road.name, road.bytes);
            const std::string settings = road.settings(card, named);
            const std::string source = card + ".qcj";
            if (shared) {
                // The user's file, which the group's entry lets the other member rewrite.
                Put(source, "{}\n");
                ASSERT_TRUE(AsOtherMember([&] {
                    const int fd = ::open(source.c_str(), O_WRONLY | O_TRUNC);
                    const bool written = fd >= 0 && ::write(fd, settings.data(), settings.size()) ==
                                                        static_cast<ssize_t>(settings.size());
                    return ::close(fd) == 0 && written;
                }));
            } else {
                Put(source, settings);
            }
            ASSERT_EQ(Slurp(source), settings);
            const std::vector<std::string> before = Listing(folder), mine = Listing(privateDir);
            told.clear();
            const bool taken = road.run(card, named);
            if (!shared) {
                for (const std::string& m : told)
                    EXPECT_EQ(m.find("ますか？"), std::string::npos) << m;
                EXPECT_TRUE(taken);
                continue;
            }
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].rfind("設定ファイル " + source + " はグループ（" + groupName +
                                        "）の他のユーザーも書き込めるものです。",
                                    0),
                      0u)
                << told[0];
            EXPECT_NE(told[0].find("\n" + named + "\n" + road.question), std::string::npos)
                << told[0];
            EXPECT_FALSE(taken);
            EXPECT_EQ(Listing(privateDir), mine);
            if (road.question == std::string("書き込みますか？")) {
                EXPECT_EQ(Listing(folder), before);
            }
        }
    }
}

// A relative output name that the other member's settings preset stands in the card file's
// folder, whatever folder the program was started from: each road asks with that whole path,
// いいえ writes nothing anywhere, and はい writes there, never in the working folder.
TEST_F(SharedSettingsApp, ARelativePresetOutputNameIsTheCardFoldersAndShownWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other groups and users take privilege to make";
    const struct {
        const char* what;
        UINT command;
        std::string members;  // the out/ name given in place of %s
    } roads[] = {
        {"JSON出力", ID_EXPORT_JSON, "\"JsonFileName\": \"%s\""},
        {"RTF出力", ID_EXPORT_RTF, "\"RtfOutFile\": \"%s\""},
        {"HTML 表形式で保存", ID_EXPORT_HTML_SAVE_TABLE, "\"HtmlFileName\": \"%s\""},
        {"HTML カード形式で保存", ID_EXPORT_HTML_SAVE_CARDS, "\"HtmlFileName\": \"%s\""},
        {"検索CGI作成's CGI", ID_WEB_SEARCH_CGI, "\"CgiFile\": \"%s\", \"CgiHtmlFile\": \"s.html\""},
        {"検索CGI作成's form page", ID_WEB_SEARCH_CGI,
         "\"CgiHtmlFile\": \"%s\", \"CgiFile\": \"s.cgi\""},
    };
    // The program works in a folder of the user's own that has an out/ folder too.
    const std::string cwd = std::filesystem::current_path();
    const std::string work = dir + "/work";
    ASSERT_EQ(::mkdir(work.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((work + "/out").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(F("out").c_str(), 0770), 0);
    ASSERT_EQ(::chdir(work.c_str()), 0);
    ASSERT_TRUE(Start());
    int n = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        const std::string card = "r" + std::to_string(++n);
        const std::string name = "out/" + card + ".out";
        WriteFile(card + ".csv", kSharedCards);
        std::string members = road.members;
        members.replace(members.find("%s"), 2, name);
        Put(F(card + ".qcj"), "{\"prop\": {" + members + "}}\n");
        Share(F(card + ".qcj"), true);
        Open(F(card + ".csv"));
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(answer);
            const std::size_t before = host.Questions().size();
            if (answer == IDYES) host.Answer(IDYES);
            Send(road.command);
            std::vector<std::string> asked;  // about writing
            for (std::size_t k = before; k < host.Questions().size(); ++k) {
                const std::string text = U(host.Questions()[k].text);
                if (text.find("書き込みますか？") != std::string::npos) asked.push_back(text);
            }
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_NE(asked[0].find("\n" + F(name) + "\n書き込みますか？"), std::string::npos)
                << asked[0];
            EXPECT_EQ(::access(F(name).c_str(), F_OK) == 0, answer == IDYES);
            EXPECT_TRUE(Listing(work + "/out").empty());
        }
        EXPECT_EQ(host.PendingAnswers(), 0);
    }
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

// A relative folder of pictures that the other member's settings give is the card file's folder's
// too: it is asked about with that whole path, いいえ shows no picture, and はい the one there,
// never the one of the same name in the program's working folder.
TEST_F(SharedSettingsApp, ARelativePictureFolderIsTheCardFoldersAndShownWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other groups and users take privilege to make";
    const std::string cwd = std::filesystem::current_path();
    const std::string work = dir + "/work";
    ASSERT_EQ(::mkdir(work.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((work + "/pics").c_str(), 0700), 0);
    Put(work + "/pics/a.png", "secret 4711");
    ASSERT_EQ(::mkdir(F("pics").c_str(), 0770), 0);
    Put(F("pics/a.png"), "shared");
    ASSERT_EQ(::chdir(work.c_str()), 0);
    ASSERT_TRUE(Start());
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        const std::string card = answer == IDYES ? "yes" : "no";
        WriteFile(card + ".csv", "name,pic\r\na,a.png\r\n");
        Put(F(card + ".qcj"),
            "{\"prop\": {\"IsFirstLineItem\": 1, \"Property\": 1, \"ItemProps\": [{\"IsView\": 1}, "
            "{\"IsView\": 1, \"Type\": 2, \"PreviewItem\": 1, \"PreviewDir\": \"pics\"}]}}\n");
        Share(F(card + ".qcj"), true);
        const std::size_t before = host.Questions().size();
        if (answer == IDYES) host.Answer(IDYES);
        CQueltDoc* doc = Open(F(card + ".csv"));
        ASSERT_NE(doc, nullptr);
        const std::string shown = U(doc->GetData().GetPreviewFilePath(0, 1, CString(files.c_str())));
        ASSERT_EQ(host.Questions().size(), before + 1);
        const std::string asked = U(host.Questions().back().text);
        EXPECT_NE(asked.find("\n" + F("pics") + "\n読み込みますか？"), std::string::npos) << asked;
        EXPECT_EQ(shown, answer == IDYES ? F("pics/a.png") : "");
    }
    EXPECT_EQ(host.PendingAnswers(), 0);
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

}  // namespace
