// The web commands of a document (upload ID_WEB_UPLOAD, search form ID_WEB_OPEN_SEARCH_FORM, its settings ID_WEB_SEARCH_FORM_SETTINGS) sent
// through the document's routing to the export commands, against the tests' own service:
// questions through the scripted host, dialogs through the dialog observer; the bundle byte for
// byte and the temporary files it leaves (none).
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <cerrno>
#include <deque>
#include <functional>
#include <sys/stat.h>

#include "../platform_core/ProfileFixture.h"
#include "../support/TextSupport.h"
#include "Archive.h"
#include "Button.h"
#include "CheckListBox.h"
#include "CmdUI.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "ExportCommands.h"
#include "File.h"
#include "NetFileService.h"
#include "Process.h"
#include "StaticLink.h"
#include "PropertyPage.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "StandardIds.h"
#include "UploadBundle.h"
#include "WebAccount.h"
#include "WebServiceTestServer.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// m_bAutoDelete is FALSE so closing the document never deletes it; the fixture's unique_ptr, or a
// stack object in the size test, owns it.
class UploadDoc : public CQueltDoc {
public:
    UploadDoc() { m_bAutoDelete = FALSE; }
};

// The host gives the document its export commands. Each request binds the one CExportCommands to
// the asking document and returns it, so web commands sent to the document end up there.
class ExportHost : public IQueltDocHost {
public:
    // The account passed in is the one the test later reads to see what the commands stored.
    explicit ExportHost(CWebAccount& account) : commands(account) {}
    CCmdTarget* GetExportCommands(CQueltDoc& doc) override {
        commands.Bind(&doc);
        return &commands;
    }
    CExportCommands commands;
};

// The shop: four cards shown, a fifth filtered away.
constexpr const char* kShop =
    "\"name\",\"kind\",\"price\",\"A&B<\"\r\n"
    "\"n1\",\"b\",\"120\",\"x\"\r\n"
    "\"n2\",\"a\",\"80\",\"\"\r\n"
    "\"n3\",\"\",\"98\",\"y\"\r\n"
    "\"n4\",\"a\",\"7\",\"z\"\r\n"
    "\"n5\",\"c\",\"5\",\"w\"\r\n";

// The image is saved as screenshots/<name>.png under the working directory, which is created first
// if it is missing.
void Shot(CWnd& w, const char* name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    w.GetWidget()->grab().save(QStringLiteral("screenshots/%1.png").arg(QString::fromLatin1(name)));
}

class WebUpload : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
        // TMPDIR points into the test's own directory, so every temporary file the upload makes
        // lands where Listing(temp) can see it. The checks that the listing is empty depend on
        // this.
        temp = dir + "/tmp";
        ::mkdir(temp.c_str(), 0700);
        ::setenv("TMPDIR", temp.c_str(), 1);
        // The previous host is kept so TearDown can put it back after the document is gone.
        previous = SetQueltDocHost(&docHost);
        doc = std::make_unique<UploadDoc>();
        server.AddAccount("a@example.com", "pw");
        // Every command request goes to the loopback test server unless a test clears or changes
        // this address.
        Store().WriteProfileString("System", "WebServiceSite", server.Base().c_str());
        account.m_strID = "a@example.com";
        account.SetPassword("pw");
        host.OnUnscripted([](const std::string&) {});  // messages: each answered with OK
        // Property pages are only recorded. Every other dialog must match the next queued step in
        // order, and its id is checked before the step's action runs.
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            if (dynamic_cast<CPropertyPage*>(&d)) {
                pagesShown.push_back(id);
                return;
            }
            // An ASSERT inside the lambda only leaves the lambda. The failure is still recorded,
            // and the dialog is left without a button press.
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            EXPECT_EQ(id, step.first);
            step.second(d);
        });
        // Targets are recorded instead of launched, and each call reports PROGRAM_STARTED.
        platform_testing::SetDesktopOpener([this](const CString& target) -> INT_PTR {
            opened.push_back(target.ToStdString());
            return PROGRAM_STARTED;
        });
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetDesktopOpener(nullptr);
        // This switches off any injected write failure a test may have left on, before the next
        // test writes.
        platform_testing::FailWritesAfter(-1, 0);
        // A step still queued means a dialog the test expected never appeared.
        EXPECT_TRUE(steps.empty()) << steps.size() << " dialogs did not come";
        ::unsetenv("TMPDIR");
        // The document is destroyed while its host is still installed; only then is the previous
        // host restored.
        doc.reset();
        SetQueltDocHost(previous);
        ProfileFixture::TearDown();
    }
    void Expect(UINT id, std::function<void(CDialog&)> step) { steps.emplace_back(id, std::move(step)); }
    // The upload dialog, closed with a button (its fields checked when given).
    void ExpectUploadDialog(int button, const char* title = nullptr, const char* fileId = nullptr) {
        // A null title or file id skips that check, while "" checks that the field is empty.
        // Controls 188 and 106 are the fields compared.
        Expect(1569, [=](CDialog& d) {
            CString shown;
            if (title) {
                d.GetDlgItemText(188, shown);
                EXPECT_EQ(U(shown), title);
            }
            if (fileId) {
                d.GetDlgItemText(106, shown);
                EXPECT_EQ(U(shown), fileId);
            }
            d.ClickButton(button);
        });
    }
    // Opens the shop (or given bytes) as a document.
    void Open(const std::string& bytes = kShop, const std::string& name = "shop.csv") {
        path = dir + "/" + name;
        Put(path, bytes);
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    }
    // The command enters through the document's own routing, so it reaches the export commands
    // only through the host.
    BOOL Send(UINT id) { return doc->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    // The messages since the last call, in UTF-8.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        // seen only moves forward, so each call returns just the questions asked since the
        // previous call.
        for (; seen < host.Questions().size(); ++seen) out.push_back(U(host.Questions()[seen].text));
        return out;
    }
    CQueltProperty& Settings() { return doc->GetData().m_property; }

    WebServiceTestServer server;
    CWebAccount account;
    ExportHost docHost{account};
    IQueltDocHost* previous = nullptr;
    // Made once the test's profile is in place (card data reads the profile when made).
    std::unique_ptr<UploadDoc> doc;
    std::string temp, path;
    std::deque<std::pair<UINT, std::function<void(CDialog&)>>> steps;
    std::vector<std::string> opened;
    std::vector<UINT> pagesShown;
    std::size_t seen = 0;
};

const std::vector<std::string> kDone = {"アップロードが終了しました"};

TEST_F(WebUpload, ANeverSavedDocumentIsRefusedAndNoAddressStopsEveryCommand) {
    // The new-file dialog: one item, then OK.
    Expect(110, [](CDialog& d) {
        d.SetDlgItemText(124, "name");
        d.ClickButton(103);
        d.ClickButton(IDOK);
    });
    // Creating the document brings up the new-file dialog that the step above fills.
    ASSERT_TRUE(doc->OnNewDocument());
    // A document never saved to disk is refused with a message, and nothing is sent.
    EXPECT_TRUE(Send(ID_WEB_UPLOAD));
    EXPECT_EQ(Messages(), std::vector<std::string>{"一度ディスクへの保存を行ってください。"});
    EXPECT_FALSE(IsCommandEnabled(doc.get(), ID_WEB_OPEN_SEARCH_FORM));  // no file id

    Open();
    // With no site address, each command below gives the same message, opens nothing and makes no
    // request.
    Store().WriteProfileString("System", "WebServiceSite", "");
    Settings().m_netFileID = "wfs9";
    EXPECT_TRUE(IsCommandEnabled(doc.get(), ID_WEB_OPEN_SEARCH_FORM));
    Send(ID_WEB_UPLOAD);
    Send(ID_WEB_OPEN_SEARCH_FORM);
    EXPECT_EQ(Messages(), std::vector<std::string>(2, "Webサービスのアドレスが設定されていません"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebUpload, ANewUploadSavesFirstStoresTheFileIdAndOpensItsSearchForm) {
    Open();
    doc->GetData().WritableCardAt(0)->SetValue(0, "new");
    doc->SetModifiedFlag();
    // A first upload shows the file name as title and an empty file id.
    ExpectUploadDialog(IDOK, "shop.csv", "");
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Messages(), kDone);
    // The test server hands out wfs0001 as the first id.
    EXPECT_EQ(Settings().m_netFileID, "wfs0001");
    EXPECT_TRUE(doc->IsModified());  // the id is to be saved
    EXPECT_EQ(Settings().m_property, 1);
    // The bundle held the file as saved, with the edit.
    const std::string onDisk = Slurp(path);
    EXPECT_NE(onDisk.find("\"new\""), std::string::npos);
    ASSERT_EQ(server.Uploads().size(), 1u);
    const auto upload = server.Uploads()[0];
    ASSERT_GE(upload.parts.size(), 2u);
    // The second part of the upload equals the file on disk, edit included, so the save finished
    // before the bundle was made.
    EXPECT_EQ(upload.parts[1], onDisk);
    EXPECT_EQ(upload.fields.at("fileext"), "tmpcsv");
    EXPECT_EQ(WebServiceTestServer::FormFields(server.Requests().at(0).body).at("title"),
              "shop.csv");
    // The temporary bundle is removed once the upload ends.
    EXPECT_TRUE(Listing(temp).empty());

    // The search form of the new file, as one argument to the desktop's opener.
    ASSERT_TRUE(IsCommandEnabled(doc.get(), ID_WEB_OPEN_SEARCH_FORM));
    Send(ID_WEB_OPEN_SEARCH_FORM);
    // The id is passed in the "a" query parameter of the search form address.
    EXPECT_EQ(opened, std::vector<std::string>{server.Base() + "/quelt/quelt.php?a=wfs0001"});
    Settings().m_netFileID = "a&b=c d";
    Send(ID_WEB_OPEN_SEARCH_FORM);
    // Query escaping: "&" becomes %26, "=" becomes %3D and the space becomes "+".
    EXPECT_EQ(opened.back(), server.Base() + "/quelt/quelt.php?a=a%26b%3Dc+d");

    // Saved, then uploaded again: the same file is replaced.
    Settings().m_netFileID = "wfs0001";
    // With an id stored, the dialog shows it, and the upload replaces that file instead of making
    // a new one.
    ExpectUploadDialog(IDOK, "shop.csv", "wfs0001");
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Messages(), kDone);
    // The document left modified by the first upload is saved before bundling, so it ends
    // unmodified.
    EXPECT_FALSE(doc->IsModified());
    const auto commands = server.Requests();
    // The command request with mode "save" and the file id comes just before the upload itself.
    const auto save = WebServiceTestServer::FormFields(commands.at(commands.size() - 2).body);
    EXPECT_EQ(save.at("mode"), "save");
    EXPECT_EQ(save.at("fileid"), "wfs0001");
    EXPECT_EQ(server.Uploads().back().path, "/wfsupdate");
    EXPECT_EQ(server.Uploads().back().fields.at("fileid"), "wfs0001");
    EXPECT_TRUE(Listing(temp).empty());
}

TEST_F(WebUpload, ASaveThatFailsStopsTheUploadBeforeAnythingIsSent) {
    Open();
    doc->GetData().WritableCardAt(0)->SetValue(0, "new");
    doc->SetModifiedFlag();
    // From the first byte on, every write fails with ENOSPC, so the save before bundling cannot
    // succeed.
    platform_testing::FailWritesAfter(0, ENOSPC);
    ExpectUploadDialog(IDOK);
    Send(ID_WEB_UPLOAD);
    platform_testing::FailWritesAfter(-1, 0);
    const auto said = Messages();
    EXPECT_FALSE(said.empty());
    for (const std::string& s : said) EXPECT_NE(s, kDone[0]);
    EXPECT_TRUE(doc->IsModified());
    // The card file is still byte for byte the original, so the failed save did not damage it.
    EXPECT_EQ(Slurp(path), kShop);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(Settings().m_netFileID, "");
    EXPECT_TRUE(Listing(temp).empty());
}

// The copy of a card file whose reading lost characters holds them as '?' in its search form:
// each upload asks once before anything is sent; Cancel, the default, sends nothing.
TEST_F(WebUpload, EachUploadOfCardsThatLostCharactersAsksOnce) {
    Open("name\r\nok\r\n😀\r\n𠮷田\r\n", "lost.csv");
    ASSERT_TRUE(doc->GetData().IsReadOnly());
    const std::string question =
        "lost.csv（UTF-8）には、QUELTで扱えない文字が2文字あります（最初は3行目）。"
        "保存するとこれらの文字が失われます。保存しますか？";
    ExpectUploadDialog(IDOK);
    // The scripted host answers the next question with Cancel; after that, no request may reach
    // the server.
    host.Answer(IDCANCEL);
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Messages(), std::vector<std::string>{question});
    EXPECT_TRUE(server.Requests().empty());
    for (int k = 0; k < 2; ++k) {
        ExpectUploadDialog(IDOK);
        host.Answer(IDOK);
        Send(ID_WEB_UPLOAD);
        // Each upload asks again; a question answered once does not silence it.
        EXPECT_EQ(Messages(), (std::vector<std::string>{question, kDone[0]}));
        doc->SetModifiedFlag(FALSE);  // the new file id, kept unsaved
    }
    // Two uploads: the cancelled first try sent nothing.
    EXPECT_EQ(server.Uploads().size(), 2u);
    EXPECT_TRUE(Listing(temp).empty());
}

TEST_F(WebUpload, TransfersGoToTheTransferHostWhenOneIsSet) {
    // The transfer host accepts anything with "0\nok".
    LoopbackHttpServer transfer(
        [](const LoopbackHttpServer::Request&) { return Reply{200, {}, "0\nok"}; });
    // The stored value has a leading space and a trailing slash, yet the target is exactly
    // "/wfsupload", so the value is trimmed before use.
    Store().WriteProfileString("System", "WebServiceTransfer", (" " + transfer.Base() + "/").c_str());
    Open();
    ExpectUploadDialog(IDOK);
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Messages(), kDone);
    EXPECT_EQ(Settings().m_netFileID, "wfs0001");
    ASSERT_EQ(transfer.Requests().size(), 1u);
    EXPECT_EQ(transfer.Requests()[0].target, "/wfsupload");
    // Only the command goes to the site; the file went to the transfer host.
    ASSERT_EQ(server.Requests().size(), 1u);  // the command alone
    EXPECT_EQ(server.Requests()[0].target, "/quelt/wfsfile.php");
}

TEST_F(WebUpload, DeclinedRefusedAndUnansweredUploadsKeepTheFileId) {
    Open();
    // The server now puts this text as a question while the file is saved. Answering No stops the
    // upload before any file is sent, and the closing message still appears.
    server.saveasMessage = S("規約に同意しますか？").ToStdString();
    host.Answer(IDNO);
    ExpectUploadDialog(IDOK);
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"規約に同意しますか？", "アップロードを中止しました",
                                                     "アップロードが終了しました"}));
    EXPECT_EQ(Settings().m_netFileID, "");
    EXPECT_TRUE(server.Uploads().empty());
    server.saveasMessage.clear();

    // A wrong password yields the server's account error and no new id.
    account.SetPassword("wrong");
    ExpectUploadDialog(IDOK);
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"アカウントが違います", "アップロードが終了しました"}));
    EXPECT_EQ(Settings().m_netFileID, "");

    account.SetPassword("pw");
    // An empty transfer reply is reported as no answer from the host. The id stays empty and the
    // document stays unmodified.
    server.transferReply = "";
    ExpectUploadDialog(IDOK);
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"127.0.0.1 から応答がありませんでした。",
                                                     "アップロードが終了しました"}));
    EXPECT_EQ(Settings().m_netFileID, "");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(Listing(temp).empty());
}

TEST_F(WebUpload, AMissingAccountIsAskedForAndCancelEndsTheUpload) {
    Open();
    CWebAccount none;
    ExportHost noAccount(none);
    // This host has an empty account. The fixture's host is restored at the end of the test,
    // because TearDown restores only the host from before SetUp.
    SetQueltDocHost(&noAccount);
    ExpectUploadDialog(IDOK);
    // The account dialog opens with empty fields; cancelling it ends the upload after the message,
    // with no request made.
    Expect(1566, [](CDialog& d) {
        CString id, password;
        d.GetDlgItemText(348, id);
        d.GetDlgItemText(377, password);
        EXPECT_EQ(id, "");
        EXPECT_EQ(password, "");
        d.ClickButton(IDCANCEL);
    });
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Messages(), std::vector<std::string>{"アカウントの設定がされていません"});
    EXPECT_TRUE(server.Requests().empty());

    ExpectUploadDialog(IDOK);
    // Filling in the account lets the same upload go on and finish.
    Expect(1566, [](CDialog& d) {
        Shot(d, "dialog-1566");
        d.SetDlgItemText(348, "a@example.com");
        d.SetDlgItemText(377, "pw");
        d.ClickButton(IDOK);
    });
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"アカウントの設定がされていません",
                                                     "アップロードが終了しました"}));
    // The dialog wrote the ID and password into the account this host was given.
    EXPECT_EQ(none.m_strID, "a@example.com");
    EXPECT_EQ(none.GetPassword(), "pw");
    EXPECT_EQ(Settings().m_netFileID, "wfs0001");
    // The ID went to the profile; the password went nowhere but memory (no secret store here).
    EXPECT_EQ(Store().GetProfileString("System", "WebID", ""), "a@example.com");
    // Neither the card file nor the profile file holds the password text.
    EXPECT_EQ(Slurp(this->path).find("pw\""), std::string::npos);
    EXPECT_EQ(Slurp(dir + "/quelt/profile.json").find("\"pw\""), std::string::npos);
    SetQueltDocHost(&docHost);
}

TEST_F(WebUpload, TheUploadDialogResetCountsEvenWhenCancelledATitleEditDoesNot) {
    Open();
    Settings().m_netFileID = "wfs7";
    Settings().m_title = S("古い題");
    // A cancelled dialog drops the title edit and changes nothing.
    Expect(1569, [](CDialog& d) {
        Shot(d, "dialog-1569");
        d.SetDlgItemText(188, "edited");
        d.ClickButton(IDCANCEL);
    });
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Settings().m_netFileID, "wfs7");
    EXPECT_EQ(Settings().m_title, S("古い題"));
    EXPECT_FALSE(doc->IsModified());

    Expect(1569, [](CDialog& d) {
        // Button 259 clears the file id field. This clearing is kept even though the dialog is
        // then cancelled, and it marks the document modified.
        d.ClickButton(259);
        CString id;
        d.GetDlgItemText(106, id);
        EXPECT_EQ(id, "");
        d.ClickButton(IDCANCEL);
    });
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Settings().m_netFileID, "");
    EXPECT_EQ(Settings().m_title, S("古い題"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Settings().m_property, 1);
    EXPECT_TRUE(server.Requests().empty());

    // The document's own title typed back: the stored title stays, the upload uses the typed.
    doc->SetModifiedFlag(FALSE);
    // Typing the document's own name as title leaves the stored title as it was, while the upload
    // request carries the typed text.
    Expect(1569, [](CDialog& d) {
        d.SetDlgItemText(188, "shop.csv");
        d.ClickButton(IDOK);
    });
    Send(ID_WEB_UPLOAD);
    EXPECT_EQ(Settings().m_title, S("古い題"));
    EXPECT_EQ(WebServiceTestServer::FormFields(server.Requests().at(0).body).at("title"),
              "shop.csv");
}

TEST_F(WebUpload, TheBundleByteForByte) {
    Open();
    CQueltData& data = doc->GetData();
    // The XML below follows these settings: item 0 gets list="0", item 2 gets form="0", and items
    // 1 and 3 get select lists.
    data.m_property.m_cgiPageMax = 20;
    data.m_property.SetCgiNoAll(1);
    data.m_header.GetItemProperty(0).m_isCgiListView = 0;
    data.m_header.GetItemProperty(1).m_isCgiSelect = 1;
    data.m_header.GetItemProperty(2).m_isCgiItemView = 0;
    CItemProperty& choice = data.m_header.GetItemProperty(3);
    choice.m_isCgiSelect = 1;
    choice.m_type = CItemProperty::kTypeChoice;
    choice.m_optionArray.Add("x");
    choice.m_optionArray.Add("<y>");
    // Filtering out n5 leaves four shown cards. Item 1's select list is built from their distinct
    // non-empty kinds, a and b, so n5's "c" is absent.
    data.SetFindCondition(0, CQueltData::kFindNotEqual, "n5", 0);
    ASSERT_EQ(data.FilterMatching(), 4);

    // Item 2 gets numeric="1" because every price is a number. Item 3 lists its choice options,
    // and "&", "<" and ">" are escaped in names and options.
    const std::string xml =
        "<queltcgi>\n<pagemax>20</pagemax>\n<noall>1</noall>\n<items>\n"
        "<item no=\"0\" list=\"0\">\n<name>name</name>\n</item>\n"
        "<item no=\"1\">\n<name>kind</name>\n<select>\n"
        "\t<selectitem>a</selectitem>\n\t<selectitem>b</selectitem>\n</select>\n</item>\n"
        "<item no=\"2\" form=\"0\" numeric=\"1\">\n<name>price</name>\n</item>\n"
        "<item no=\"3\">\n<name>A&amp;B&lt;</name>\n<select>\n"
        "\t<selectitem>x</selectitem>\n\t<selectitem>&lt;y&gt;</selectitem>\n</select>\n</item>\n"
        "</items>\n</queltcgi>\n";
    const std::string separator =
        "\n------------VGHWW-DQELANUZ-bmdddyyenuaiq5ukzrcrn94pwcbu--------------\n";
    // The size test below counts on this 71-byte length, twice per bundle.
    ASSERT_EQ(separator.size(), 71u);
    const std::string bundle = dir + "/bundle";
    // No settings file: the bundle ends after the second separator.
    EXPECT_FALSE(WriteUploadBundle(data, path.c_str(), bundle.c_str()));
    EXPECT_EQ(Slurp(bundle), xml + separator + kShop + separator);

    // A settings file still holding a clear CGI password goes with a verifier in its place;
    // the file on disk keeps it.
    data.m_property.m_cgiPassword = "s3cret-pass";
    data.m_property.m_property = 1;
    // The settings file is saved as shop.qcv beside the card file, holding the password in clear
    // text.
    ASSERT_TRUE(data.SavePropertyFile(path.c_str()));
    const std::string qcv = Slurp(dir + "/shop.qcv");
    ASSERT_NE(qcv.find("s3cret-pass"), std::string::npos);
    EXPECT_TRUE(WriteUploadBundle(data, path.c_str(), bundle.c_str()));
    const std::string written = Slurp(bundle);
    const std::string head = xml + separator + kShop + separator;
    ASSERT_EQ(written.compare(0, head.size(), head), 0);
    const std::string sent = written.substr(head.size());
    EXPECT_EQ(sent.find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(Slurp(dir + "/shop.qcv"), qcv);
    CQueltProperty back;
    // The part after the second separator is loaded as a property archive to check what was sent.
    CMemFile file(std::vector<unsigned char>(sent.begin(), sent.end()));
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
    // The clear password is replaced by a pbkdf2-sha256 verifier, while other settings such as the
    // page max come through.
    EXPECT_EQ(back.m_cgiPassword.Left(14), "pbkdf2-sha256$");
    EXPECT_EQ(back.m_cgiPageMax, 20);
}

TEST_F(WebUpload, ABundleOfAMillionBytesIsRefusedOneByteLessGoes) {
    // One item "a" whose values are not numbers: the XML is 115 bytes.
    const std::string xml =
        "<queltcgi>\n<pagemax>0</pagemax>\n<noall>0</noall>\n<items>\n<item no=\"0\">\n"
        "<name>a</name>\n</item>\n</items>\n</queltcgi>\n";
    ASSERT_EQ(xml.size(), 115u);
    for (const std::size_t total : {999999u, 1000000u}) {
        // For 999999: card = 999999 − 115 − 142 = 999742 bytes. The x run is 999742 − 5 − 4 =
        // 999733, which fills 5 + 1 + 999733 + 3 = 999742.
        const std::size_t card = total - xml.size() - 2 * 71;
        const std::string header = "\"a\"\r\n";
        const std::string bytes = header + "\"" + std::string(card - header.size() - 4, 'x') + "\"\r\n";
        ASSERT_EQ(bytes.size(), card);
        // A separate document per size, on the stack; the fixture's doc is not used here.
        UploadDoc sized;
        path = dir + "/sized" + std::to_string(total) + ".csv";
        Put(path, bytes);
        ASSERT_TRUE(sized.OnOpenDocument(path.c_str()));
        ExpectUploadDialog(IDOK);
        sized.OnCmdMsg(ID_WEB_UPLOAD, CN_COMMAND, nullptr, nullptr);
        if (total == 999999u) {
            EXPECT_EQ(Messages(), kDone);
            ASSERT_EQ(server.Uploads().size(), 1u);
            EXPECT_EQ(server.Uploads()[0].file.size(), total);
        } else {
            EXPECT_EQ(Messages(), std::vector<std::string>{
                                      "サイズ制限：1MB以上のファイルはアップロードできません"});
            // The count stays at 1 from the 999999 pass; the million-byte bundle never went out.
            EXPECT_EQ(server.Uploads().size(), 1u);
        }
        EXPECT_TRUE(Listing(temp).empty());
    }
}

TEST_F(WebUpload, ABundleNotWrittenWholeStopsTheUploadAndLeavesNothing) {
    Open();
    // The card file gone from the disk.
    ::unlink(path.c_str());
    ExpectUploadDialog(IDOK);
    Send(ID_WEB_UPLOAD);
    auto said = Messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(path), std::string::npos);
    EXPECT_TRUE(Listing(temp).empty());

    // A full disk part-way.
    Put(path, kShop);
    // Writes fail after 100 bytes, part-way through the bundle. The message names the .tmpcsv
    // file, nothing is sent, and the partial file is removed.
    platform_testing::FailWritesAfter(100, ENOSPC);
    ExpectUploadDialog(IDOK);
    Send(ID_WEB_UPLOAD);
    platform_testing::FailWritesAfter(-1, 0);
    said = Messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(".tmpcsv"), std::string::npos);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Listing(temp).empty());
}

TEST_F(WebUpload, SearchFormSettingsStoreWithoutMarkingTheDocumentModified) {
    Open();
    CQueltData& data = doc->GetData();
    data.m_header.GetItemProperty(1).m_isCgiSelect = 1;
    // Cancel: nothing changes.
    Expect(0, [](CDialog& d) { d.ClickButton(IDCANCEL); });
    Send(ID_WEB_SEARCH_FORM_SETTINGS);
    EXPECT_EQ(Settings().m_property, 0);

    Expect(0, [](CDialog& sheet) {
        Shot(sheet, "sheet-search-form");
        auto& s = static_cast<CPropertySheet&>(sheet);
        ASSERT_EQ(s.GetPageCount(), 4);
        CString caption;
        sheet.GetWindowText(caption);
        EXPECT_EQ(U(caption), "検索フォーム設定");
        CPropertyPage* page = s.GetPage(0);
        page->SetDlgItemText(386, "25");
        page->SetDlgItemText(191, "https://example.com/");
        static_cast<CButton*>(page->GetDlgItem(385))->SetCheck(1);
        // Nothing left as a search item: the warning, and the flags all the same.
        s.SetActivePage(1);
        auto* items = static_cast<CCheckListBox*>(s.GetPage(1)->GetDlgItem(1000));
        ASSERT_EQ(items->GetCount(), 4);
        for (int i = 0; i < 4; ++i) items->SetCheck(i, 0);
        s.SetActivePage(2);
        auto* selects = static_cast<CCheckListBox*>(s.GetPage(2)->GetDlgItem(1000));
        EXPECT_EQ(selects->GetCheck(0), 0);
        // Page 2 starts from the stored select flags: only item 1 was set above.
        EXPECT_EQ(selects->GetCheck(1), 1);
        selects->SetCheck(3, 1);
        Shot(*s.GetPage(2), "page-1550");
        sheet.ClickButton(IDOK);
    });
    Send(ID_WEB_SEARCH_FORM_SETTINGS);
    EXPECT_EQ(Messages(), std::vector<std::string>{"最低一つは検索項目が必要です"});
    EXPECT_EQ(Settings().m_cgiPageMax, 25);
    EXPECT_EQ(Settings().m_cgiHtmlReturnUrl, "https://example.com/");
    EXPECT_EQ(Settings().IsCgiNoAll(), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.m_header.GetItemProperty(i).m_isCgiItemView, 0) << i;
        EXPECT_EQ(data.m_header.GetItemProperty(i).m_isCgiSelect, i == 1 || i == 3) << i;
        EXPECT_EQ(data.m_header.GetItemProperty(i).m_isCgiListView, 1) << i;  // never shown
    }
    EXPECT_EQ(Settings().m_property, 1);
    EXPECT_FALSE(doc->IsModified());
    // Pages are reported as they are shown. Each sheet shows page 1571 first, then 1552 and 1550
    // when the test activates them, so four in all.
    EXPECT_EQ(pagesShown, (std::vector<UINT>{1571, 1571, 1552, 1550}));
}

TEST_F(WebUpload, TheAccountLinkOpensTheSitesAccountPageAndTheAddressIsChecked) {
    std::vector<std::string> links;
    platform_testing::SetLinkOpener([&](const CString& target) -> INT_PTR {
        links.push_back(target.ToStdString());
        return PROGRAM_STARTED;
    });
    Expect(1566, [&](CDialog& d) {
        CWnd* link = d.GetDlgItem(347);
        ASSERT_NE(link, nullptr);
        // With the default site, the link opens the site's "/wfs/" page; with the address cleared,
        // the second click gives the message instead.
        QTest::mouseClick(link->GetWidget(), Qt::LeftButton);
        d.SetDlgItemText(378, "");
        QTest::mouseClick(link->GetWidget(), Qt::LeftButton);
        // Only http and https addresses are taken; a refused one keeps the dialog open.
        d.SetDlgItemText(378, "ftp://example.com");
        // An ftp address is refused with a message and the dialog stays open, so the next edit and
        // OK still apply.
        d.ClickButton(IDOK);
        d.SetDlgItemText(378, " https://files.example.com/ ");
        d.ClickButton(IDOK);
    });
    CWebAccount other;
    EXPECT_TRUE(CExportCommands::EditAccount(other, FALSE));
    platform_testing::SetLinkOpener(nullptr);
    EXPECT_EQ(links, std::vector<std::string>{server.Base() + "/wfs/"});
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Webサービスのアドレスが設定されていません",
                              "Webサービスのアドレスは http または https で始めてください"}));
    // The accepted address is stored without its surrounding spaces and trailing slash.
    EXPECT_EQ(Store().GetProfileString("System", "WebServiceSite", ""), "https://files.example.com");
    // The ID field was never filled, so an empty WebID is stored.
    EXPECT_EQ(Store().GetProfileString("System", "WebID", "x"), "");
}

}  // namespace
