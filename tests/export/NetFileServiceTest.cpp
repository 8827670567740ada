// The web file service client against the tests' own service: signing, the command answers in
// every encoding and form, the transfers and their answers, and the "net:" names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../platform_core/ProfileFixture.h"
#include "../support/TextSupport.h"
#include "Clock.h"
#include "InternetSession.h"
#include "NetFileService.h"
#include "NetNames.h"
#include "WebServiceTestServer.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// SetUp sets TZ to JST-9, so GetDate formats this instant in that zone; moving the clock by two
// seconds changes both the date text and the pass.
constexpr std::time_t kFixed = 1577901845;  // 2020/01/02 03:04:05 in Japan

// Each test gets its own test server with one account, a bundle file in the profile folder and a
// fixed time zone; TearDown drops any clock a test set.
class NetService : public ProfileFixture {
protected:
    void SetUp() override {
        // tzset runs after setenv so that the C library rereads TZ before any date is formatted.
        ProfileFixture::SetUp();
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
        server.AddAccount("a@example.com", "pw");
        // The ".tmpcsv" extension is what the upload reports as "fileext", and the "queltcgi" root
        // is what the server sees as the XML root.
        bundle = dir + "/has123456.tmpcsv";
        Put(bundle, "<queltcgi>\n</queltcgi>\n" + WebServiceTestServer::Separator() + "a\r\n1\r\n" +
                        WebServiceTestServer::Separator());
    }
    void TearDown() override {
        // Without this reset, a fixed clock set by one test would leak into the next test on the
        // same process.
        platform_testing::SetClock(std::nullopt);
        ProfileFixture::TearDown();
    }
    // The default password matches the account added in SetUp, so passing anything else gives the
    // account error seen in the refusal test.
    NetFileService Service(const char* password = "pw") {
        NetFileService service(server.Base().c_str(), "");
        service.SetAccount("a@example.com", password);
        return service;
    }
    // The fields of the n-th command the service got.
    std::map<std::string, std::string> Command(std::size_t n) const {
        // Only requests to the command endpoint count, so transfers in between do not shift the
        // index; at(n) throws when fewer commands came in.
        std::vector<LoopbackHttpServer::Request> commands;
        for (const auto& r : server.Requests())
            if (r.target == "/quelt/wfsfile.php") commands.push_back(r);
        return WebServiceTestServer::FormFields(commands.at(n).body);
    }

    WebServiceTestServer server;
    std::string bundle;
};

TEST_F(NetService, ThePassIsTheDigestOfTheDigestTheDateAndTheSalt) {
    // The pass depends on the clock: the same account two seconds later gives a different digest
    // and a different date.
    platform_testing::SetClock(kFixed);
    NetFileService service = Service();
    EXPECT_EQ(service.MakePass(), "eee4ec71338014400ae54559313c9418");
    EXPECT_EQ(service.GetDate(), "2020/01/02 03:04:05");
    platform_testing::SetClock(kFixed + 2);
    EXPECT_EQ(service.MakePass(), "72581d5b053ad2762883826be38256aa");
    EXPECT_EQ(service.GetDate(), "2020/01/02 03:04:07");

    // What is sent: the date that went into the digest, in this order of fields.
    ASSERT_TRUE(service.Request("saveas", S("題名"), nullptr));
    // The body is form-encoded, so '@', '/', ':' are percent-escaped and the date's blank becomes
    // '+'; the title goes out as its multibyte bytes, percent-escaped.
    const std::string body = server.Requests().at(0).body;
    EXPECT_EQ(body, "mode=saveas&mail=a%40example.com&pass=72581d5b053ad2762883826be38256aa"
                    "&date=2020%2F01%2F02+03%3A04%3A07&title=%91%E8%96%BC");
    // The test server hands out file ids in order, so the first saveas of a test gets "wfs0001";
    // the key is 16 characters long.
    EXPECT_EQ(service.GetFileId(), "wfs0001");
    EXPECT_EQ(service.GetTitle(), S("題名"));
    EXPECT_EQ(service.GetKey().GetLength(), 16);
}

// Code 1 is the account error and code 2 the clock error: a skew of 601 seconds is refused while
// -599 is still accepted.
TEST_F(NetService, AWrongPasswordOrAClockOffByMoreThanTenMinutesIsRefused) {
    NetFileService wrong = Service("other");
    EXPECT_FALSE(wrong.Request("saveas", "t", nullptr));
    EXPECT_EQ(wrong.GetErrorCode(), 1);
    EXPECT_EQ(U(wrong.GetErrorMessage()), "アカウントが違います");
    // The skew stays on the server for later requests in this test, which is why it is set again
    // before the last request.
    server.SetClockSkew(601);
    NetFileService late = Service();
    EXPECT_FALSE(late.Request("saveas", "t", nullptr));
    EXPECT_EQ(late.GetErrorCode(), 2);
    server.SetClockSkew(-599);
    EXPECT_TRUE(Service().Request("saveas", "t", nullptr));
}

// Each case scripts one answer at the command endpoint and runs one saveas on a fresh service. A
// non-numeric error keeps code 0 but still uses the message. A missing message is built from the
// code. The text is read in UTF-8 or EUC-JP when declared, otherwise as multibyte. An empty,
// non-XML, wrong-root, 500, redirect or 3 MiB answer all give code 0 and the "no information"
// text.
TEST_F(NetService, AnswersInEveryEncodingAndForm) {
    const std::string noInfo = "127.0.0.1 からの情報が取得できませんでした。";
    const struct {
        Reply reply;
        bool ok;
        int code;
        std::string message;  // UTF-8
    } cases[] = {
        {Reply{200, {}, "<wfs><error>5</error><errormes>no</errormes></wfs>"}, false, 5, "no"},
        {Reply{200, {}, "<wfs><error>7</error></wfs>"},
         false, 7, "127.0.0.1 からエラー（コード 7）が返されました。"},
        {Reply{200, {}, "<wfs><error>x</error><errormes>m</errormes></wfs>"}, false, 0, "m"},
        {Reply{200, {}, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><wfs><error>1</error>"
                        "<errormes>\xE6\x8B\x92\xE5\x90\xA6</errormes></wfs>"},
         false, 1, "拒否"},
        {Reply{200, {}, "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><wfs><error>1</error>"
                        "<errormes>\xB5\xF1\xC8\xDD</errormes></wfs>"},
         false, 1, "拒否"},
        {Reply{200, {}, "<wfs><error>1</error><errormes>\x8B\x91\x94\xDB</errormes></wfs>"},
         false, 1, "拒否"},
        {Reply{200, {}, ""}, false, 0, noInfo},
        {Reply{200, {}, "not xml at all"}, false, 0, noInfo},
        {Reply{200, {}, "<html><body>wfs</body></html>"}, false, 0, noInfo},
        {Reply{500, {}, "<wfs><key>k</key></wfs>"}, false, 0, noInfo},
        {Reply{302, {"Location: /elsewhere"}, "<wfs/>"}, false, 0, noInfo},
        {Reply{200, {}, std::string(3u << 20, 'x')}, false, 0, noInfo},
        {Reply{200, {}, "<wfs><date>D</date><key>K</key><title>T</title><fileid>F</fileid></wfs>"},
         true, 0, ""},
    };
    for (const auto& c : cases) {
        server.Script("/quelt/wfsfile.php", c.reply);
        // The HTTP layer's own message comes first where the exchange failed.
        if (c.reply.body.size() > (1u << 20)) host.Answer(IDOK);
        NetFileService service = Service();
        // Comparing with FALSE turns the BOOL into bool; the first 80 bytes of the body name the
        // failing case.
        EXPECT_EQ(service.Request("saveas", "t", nullptr) != FALSE, c.ok) << c.reply.body.substr(0, 80);
        EXPECT_EQ(service.GetErrorCode(), c.code) << c.reply.body.substr(0, 80);
        EXPECT_EQ(U(service.GetErrorMessage()), c.message) << c.reply.body.substr(0, 80);
        // The date, key and file id are read only from a successful answer.
        if (c.ok) {
            EXPECT_EQ(service.GetDate(), "D");
            EXPECT_EQ(service.GetKey(), "K");
            EXPECT_EQ(service.GetFileId(), "F");
        }
    }
}

TEST_F(NetService, AFileElementKeepsTitleAndIdAndDeepNestingIsSurvived) {
    // Title and fileid inside a nested file element are not taken: the values passed to Request
    // are kept, and only the top-level key is read.
    server.Script("/quelt/wfsfile.php",
                  Reply{200, {}, "<wfs><key>K</key><file><title>X</title><fileid>Y</fileid></file></wfs>"});
    NetFileService service = Service();
    ASSERT_TRUE(service.Request("save", "mine", "id7"));
    EXPECT_EQ(service.GetTitle(), "mine");
    EXPECT_EQ(service.GetFileId(), "id7");
    EXPECT_EQ(service.GetKey(), "K");

    std::string deep = "<wfs>";
    // Ten thousand nested elements must not bring the process down; the result of this request is
    // not checked.
    for (int i = 0; i < 10000; ++i) deep += "<a>";
    for (int i = 0; i < 10000; ++i) deep += "</a>";
    server.Script("/quelt/wfsfile.php", Reply{200, {}, deep + "<fileid>Z</fileid></wfs>"});
    NetFileService nested = Service();
    nested.Request("saveas", "t", nullptr);  // a result, whichever
    SUCCEED();
}

TEST_F(NetService, AnUploadAsksAboutTheMessageAndTransfersWithTheAnswersKeyAndDate) {
    // The message set here comes back in the saveas answer and is shown as a yes/no question; IDNO
    // makes the upload stop before any transfer.
    server.saveasMessage = S("公開しますか？").ToStdString();
    host.Answer(IDNO);
    NetFileService declined = Service();
    EXPECT_FALSE(declined.Upload(bundle.c_str(), "t"));
    EXPECT_EQ(U(declined.GetErrorMessage()), "アップロードを中止しました");
    EXPECT_EQ(U(host.Questions().back().text), "公開しますか？");
    EXPECT_EQ(host.Questions().back().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(server.Uploads().empty());

    host.Answer(IDYES);
    platform_testing::SetClock(kFixed);
    // A 30-second skew makes the answer's date differ from the signing date. The transfer must use
    // the answer's date, and Command(1) is this service's saveas, because Command(0) was the
    // declined one.
    server.SetClockSkew(30);  // the answer's date differs from the signing date
    NetFileService service = Service();
    ASSERT_TRUE(service.Upload(bundle.c_str(), "t")) << U(service.GetErrorMessage());
    ASSERT_EQ(server.Uploads().size(), 1u);
    const auto upload = server.Uploads()[0];
    EXPECT_EQ(upload.path, "/wfsupload");
    EXPECT_EQ(upload.fields.at("mail"), "a@example.com");
    EXPECT_EQ(upload.fields.at("date"), server.Date());
    EXPECT_NE(upload.fields.at("date"), Command(1).at("date"));
    EXPECT_EQ(upload.fields.at("key"), service.GetKey().ToStdString());
    // The declined upload's saveas already took "wfs0001", so this upload gets the second id.
    EXPECT_EQ(upload.fields.at("fileid"), "wfs0002");
    // "pub" is sent only with a new upload; the update test checks that it is missing there.
    EXPECT_EQ(upload.fields.at("pub"), "1");
    EXPECT_EQ(upload.fields.at("fileext"), "tmpcsv");
    EXPECT_EQ(upload.filename, "wfs.txt");
    EXPECT_EQ(upload.xmlRoot, "queltcgi");
    EXPECT_EQ(service.GetFileId(), "wfs0002");

    // An empty message goes straight on.
    server.saveasMessage.clear();
    EXPECT_TRUE(Service().Upload(bundle.c_str(), "t"));
    // Two questions were asked by the two earlier uploads; the empty message adds none.
    EXPECT_EQ(host.Questions().size(), 2u);
}

TEST_F(NetService, AnUpdateSendsTheFileIdAndAFailedTransferIsNoSuccess) {
    NetFileService first = Service();
    ASSERT_TRUE(first.Upload(bundle.c_str(), "t"));
    NetFileService update = Service();
    // SetFromNetPath takes the file id and the title from a "net:" name, so Update needs no
    // further arguments.
    update.SetFromNetPath("net:" + first.GetFileId() + ";t");
    ASSERT_TRUE(update.Update(bundle.c_str())) << U(update.GetErrorMessage());
    // The update's command is the second one, after the first upload's saveas.
    EXPECT_EQ(Command(1).at("mode"), "save");
    EXPECT_EQ(Command(1).at("fileid"), "wfs0001");
    EXPECT_EQ(Command(1).at("title"), "t");
    const auto upload = server.Uploads().back();
    EXPECT_EQ(upload.path, "/wfsupdate");
    EXPECT_EQ(upload.fields.at("fileid"), "wfs0001");
    EXPECT_EQ(upload.fields.count("pub"), 0u);

    // Someone else's file.
    server.AddAccount("b@example.com", "pw2");
    NetFileService other(server.Base().c_str(), "");
    other.SetAccount("b@example.com", "pw2");
    // A file id that belongs to another account is refused with code 4.
    EXPECT_FALSE(other.Update(bundle.c_str(), "t", "wfs0001"));
    EXPECT_EQ(other.GetErrorCode(), 4);

    // A transfer refused by status, or answered with nothing, fails.
    server.Script("/wfsupdate", Reply{500, {}, "0\n"});
    NetFileService refused = Service();
    EXPECT_FALSE(refused.Update(bundle.c_str(), "t", "wfs0001"));
    EXPECT_EQ(U(refused.GetErrorMessage()), "127.0.0.1 へファイルを送れませんでした。");
    server.Script("/wfsupdate", Reply{200, {}, ""});
    NetFileService silent = Service();
    EXPECT_FALSE(silent.Update(bundle.c_str(), "t", "wfs0001"));
    EXPECT_EQ(U(silent.GetErrorMessage()), "127.0.0.1 から応答がありませんでした。");
}

// The first line is the code and the rest is the message, cut of blanks only at its end. With no
// line feed, the whole answer is the message and the result is success. A non-numeric code counts
// as 0. An empty or blank answer gives -1. A nonzero code with no message gets a built message.
TEST(TransferReply, TheCodeLineAndTheMessage) {
    const struct {
        const char* reply;
        bool ok;
        int code;
        const char* message;
    } cases[] = {
        {"0\nuploaded", true, 0, "uploaded"},
        {"3\nrefused", false, 3, "refused"},
        {"0  \n  kept blanks  \t", true, 0, "  kept blanks"},
        {"0", true, 0, "0"},  // no line feed: no code text, the whole answer is the message
        {"3", true, 0, "3"},
        {"0\r\nok\r\n", true, 0, "ok"},
        {"12\r\nline one\nline two\n", false, 12, "line one\nline two"},
        {"x\nnot a number", true, 0, "not a number"},
        {"", false, -1, "127.0.0.1 から応答がありませんでした。"},
        {" \r\n", false, -1, "127.0.0.1 から応答がありませんでした。"},
        // A refusal without a message says its code, as a command's error does.
        {"5\n", false, 5, "127.0.0.1 からエラー（コード 5）が返されました。"},
        {"5 \r\n \r\n", false, 5, "127.0.0.1 からエラー（コード 5）が返されました。"},
    };
    for (const auto& c : cases) {
        // Port 1 is never contacted: only SetTransferReply and ParseTransferReply run.
        NetFileService service("http://127.0.0.1:1", "");
        service.SetTransferReply(c.reply);
        EXPECT_EQ(service.ParseTransferReply() != FALSE, c.ok) << c.reply;
        EXPECT_EQ(service.GetErrorCode(), c.code) << c.reply;
        EXPECT_EQ(U(service.GetErrorMessage()), c.message) << c.reply;
    }
}

TEST(NetAddress, ASiteAsTypedEndsWithNeitherBlankNorSlash) {
    // Trimmed and then cut at its final '/', "https://h /" kept a blank that no address may hold.
    for (const char* typed : {" https://wfs.example.com/ ", "https://wfs.example.com /", "https://wfs.example.com/ /"})
        EXPECT_EQ(NetFileService::NormalizeAddress(typed), "https://wfs.example.com") << typed;
    // The account page is the normalized site with "/wfs/" added.
    EXPECT_EQ(NetFileService::AccountPageAddress("https://wfs.example.com / "), "https://wfs.example.com/wfs/");
}

// "net:" is matched in any case. The id runs up to the first ';' and the title is everything after
// it. Only an empty id followed by ';' is a new name, and a name without ';' has neither id nor
// title. The title is taken after the first ';' even in names that are not net names. A multibyte
// title whose trail byte is 0x5C is kept whole.
TEST(NetNames, TitleAndFileId) {
    const struct {
        const char* name;
        bool net, fresh;
        const char* id;
        const char* title;
    } cases[] = {
        {"net:;My cards", true, true, "", "My cards"},
        {"net:wfs7;My cards", true, false, "wfs7", "My cards"},
        {"net:wfs7;a;b;c", true, false, "wfs7", "a;b;c"},
        {"net:wfs7", true, false, "", ""},
        {"net:", true, false, "", ""},
        {"NET:x;y", true, false, "x", "y"},
        {"\"net:;t\"", false, false, "", "t\""},
        {"/home/a/net:;x.qcsv", false, false, "", "x.qcsv"},
        {"net:id;\x95\x5C", true, false, "id", "\x95\x5C"},
    };
    for (const auto& c : cases) {
        // Each of the four functions is checked on every name, and the name is printed with any
        // failure.
        EXPECT_EQ(IsNetPath(c.name), c.net) << c.name;
        EXPECT_EQ(IsNewNetPath(c.name), c.fresh) << c.name;
        EXPECT_EQ(GetNetPathFileId(c.name), c.id) << c.name;
        EXPECT_EQ(GetNetPathTitle(c.name), c.title) << c.name;
    }
}

}  // namespace
