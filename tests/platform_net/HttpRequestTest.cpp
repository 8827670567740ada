// The web file service's HTTP client against the tests' loopback server, on the bytes the server
// recorded: the form encoding, the multipart body with its declared length, the status rule,
// redirects, time-outs, https and what the client refuses.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/TextSupport.h"
#include "HttpRequest.h"
#include "InternetSession.h"
#include "LoopbackHttpServer.h"
#include "ScriptedHost.h"

namespace {

using Reply = LoopbackHttpServer::Reply;
using Request = LoopbackHttpServer::Request;

// Each test gets a fresh temporary directory for upload files and a scripted host that fails the
// test on any message not answered in advance.
class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
        char tmpl[] = "/tmp/quelt-http-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Tests that expect a message queue host.Answer first. Any other message is a test
        // failure.
        host.OnUnscripted(
            [](const std::string& text) { ADD_FAILURE() << "unexpected message: " << text; });
    }
    // Restores the transfer limits and clears the trust file, because both are process-wide
    // settings that would leak into later tests.
    void TearDown() override {
        platform_testing::SetInternetLimits(DefaultInternetLimits(InternetUse::Transfer),
                                            InternetUse::Transfer);
        platform_testing::SetInternetTrustFile("");
        std::filesystem::remove_all(dir);
    }
    // Writes the bytes in binary mode so none are changed, and returns the full path.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The messages shown since the last call, in UTF-8.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (; seen < host.Questions().size(); ++seen) out.push_back(U(host.Questions()[seen].text));
        return out;
    }
    // Status bar texts, converted to UTF-8 for comparison.
    std::vector<std::string> Statuses() const {
        std::vector<std::string> out;
        for (const CString& s : host.StatusTexts()) out.push_back(U(s));
        return out;
    }

    std::string dir;
    CScriptedHost host;
    std::size_t seen = 0;
};

// The multipart body the client must send: each field as four lines, the file head, the file,
// the tail.
std::string Multipart(const std::string& boundary,
                      const std::vector<std::pair<std::string, std::string>>& fields,
                      const std::string& file) {
    // Fields come first, in the order added, each as its own part with the value unencoded.
    std::string body;
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"\r\n\r\n" + value + "\r\n";
    // The file part always names the field "file" and the file "wfs.txt", whatever the real file
    // is called.
    body += "--" + boundary +
            "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"wfs.txt\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n";
    // The closing delimiter adds "--" after the boundary and is followed by two line ends.
    return body + file + "\r\n--" + boundary + "--\r\n\r\n";
}

// Letters, digits and "_.-" pass unchanged, and a space becomes "+". Every other byte, including
// "%", "~" and each byte above 0x7F, becomes %XX in upper-case hex. An empty value stays empty.
TEST(HttpRequestEncoding, FormValuesAreEncodedByteByByte) {
    const struct {
        const char* value;
        const char* sent;
    } cases[] = {
        {"a b", "a+b"},
        {"x&y=z", "x%26y%3Dz"},
        {"\x82\xA0", "%82%A0"},
        {"Az09_.-", "Az09_.-"},
        {"\xB1", "%B1"},  // a half-width katakana is a byte above 0x7F all the same
        {"100%/~+", "100%25%2F%7E%2B"},
        {"\r\n", "%0D%0A"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpRequest::UrlEncode(c.value), c.sent) << c.value;
    // Names go as they are; the pairs are joined by "&".
    HttpRequest request("http://127.0.0.1:1/");
    EXPECT_EQ(request.BuildQuery(), "");
    // AddParam returns the new field's index. A repeated name is added again, not replaced, and an
    // empty value still gives "name=".
    EXPECT_EQ(request.AddParam("mode", "saveas"), 0);
    EXPECT_EQ(request.AddParam("t", "a b"), 1);
    EXPECT_EQ(request.AddParam("t", ""), 2);
    EXPECT_EQ(request.BuildQuery(), "mode=saveas&t=a+b&t=");
}

// One PostForm sends exactly one POST whose body is the joined query, with a Content-Length
// instead of chunking.
TEST_F(HttpRequestTest, AFormIsOnePostOfItsEncodedFields) {
    LoopbackHttpServer server([](const Request&) { return Reply{200, {}, "<wfs>ok</wfs>\r\n"}; });
    HttpRequest request((server.Base() + "/quelt/wfsfile.php").c_str());
    request.AddParam("mode", "saveas");
    // The title is given as S's bytes, and the body below shows each of its bytes percent-encoded
    // with the space as "+".
    request.AddParam("title", S("表 & 題").GetString());
    ASSERT_TRUE(request.PostForm());
    EXPECT_EQ(request.GetReply(), "<wfs>ok</wfs>\r\n");
    ASSERT_EQ(server.Requests().size(), 1u);
    const Request r = server.Requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/quelt/wfsfile.php");
    EXPECT_EQ(r.body, "mode=saveas&title=%95%5C+%26+%91%E8");
    EXPECT_EQ(r.Values("Content-Length"), std::vector<std::string>{std::to_string(r.body.size())});
    EXPECT_EQ(r.Values("Content-Type"),
              std::vector<std::string>{"application/x-www-form-urlencoded"});
    EXPECT_EQ(r.Values("Accept"), std::vector<std::string>{"text/*"});
    EXPECT_EQ(r.Values("User-Agent"), std::vector<std::string>{"Mozilla/4.0*"});
    EXPECT_EQ(r.Values("Cache-Control"), std::vector<std::string>{"no-cache"});
    EXPECT_TRUE(r.Values("Transfer-Encoding").empty());
    EXPECT_TRUE(r.Values("Expect").empty());
    // The request line must be the very first line of the raw request.
    EXPECT_EQ(r.raw.rfind("POST /quelt/wfsfile.php HTTP/1.1\r\n", 0), 0u);
    // The blank line ending the headers comes directly before the body, with nothing in between.
    EXPECT_EQ(r.raw.substr(r.raw.size() - r.body.size() - 4), "\r\n\r\n" + r.body);

    // No field: an empty body.
    HttpRequest empty((server.Base() + "/quelt/wfsfile.php").c_str());
    ASSERT_TRUE(empty.PostForm());
    EXPECT_EQ(server.Requests().at(1).body, "");
    EXPECT_EQ(server.Requests().at(1).Values("Content-Length"), std::vector<std::string>{"0"});
    EXPECT_TRUE(Statuses().empty());  // a form counts nothing in the status bar
}

// Each case posts a file, with any fields, and checks the exact body, its declared length and the
// status texts shown.
TEST_F(HttpRequestTest, AMultipartBodyCarriesTheFieldsAndTheFileWithItsLengthDeclared) {
    LoopbackHttpServer server([](const Request&) { return Reply{200, {}, "0\nok"}; });
    std::string pattern;
    // 5000 bytes cycling through 0 to 250 put every one of those byte values, CR and LF included,
    // into the file.
    for (int i = 0; i < 5000; ++i) pattern += static_cast<char>(i % 251);
    const struct {
        std::string file;
        std::vector<std::pair<std::string, std::string>> fields;
        std::vector<std::string> statuses;
    } cases[] = {
        {"", {}, {"アップロード終了"}},
        {pattern,
         {},
         {"アップロード：2048 バイト", "アップロード：4096 バイト", "アップロード：5000 バイト",
          "アップロード終了"}},
        // Fields go unencoded, a Japanese value as its code page 932 bytes.
        {"abc",
         {{"mail", "a@example.com"}, {"title", "\x95\x5C a&b"}},
         {"アップロード：3 バイト", "アップロード終了"}},
    };
    for (const auto& c : cases) {
        // The statuses are read from a host made for this case, so texts from earlier cases do not
        // mix in.
        CScriptedHost caseHost;
        const std::string path = Write("bundle.tmpcsv", c.file);
        HttpRequest request((server.Base() + "/wfsupload").c_str());
        for (const auto& [name, value] : c.fields) request.AddParam(name.c_str(), value.c_str());
        ASSERT_TRUE(request.PostFile(path.c_str()));
        EXPECT_EQ(request.GetReply(), "0\nok");
        const Request r = server.Requests().back();
        // When neither the fields nor the file contain the default boundary, that boundary is the
        // one used.
        const std::string expected = Multipart("-1fe3956c646c57", c.fields, c.file);
        EXPECT_EQ(r.body, expected);
        EXPECT_EQ(r.Values("Content-Length"),
                  std::vector<std::string>{std::to_string(expected.size())});
        EXPECT_EQ(r.Values("Content-Type"),
                  std::vector<std::string>{"multipart/form-data; boundary=-1fe3956c646c57"});
        EXPECT_TRUE(r.Values("Transfer-Encoding").empty());
        EXPECT_TRUE(r.Values("Expect").empty());
        // Progress appears every 2048 bytes and once more at the total, then the end text. For
        // example, 5000 bytes give 2048, 4096, 5000. An empty file shows only the end text.
        std::vector<std::string> statuses;
        for (const CString& s : caseHost.StatusTexts()) statuses.push_back(U(s));
        EXPECT_EQ(statuses, c.statuses);
    }
}

// If the default boundary turns up in the data, the client must pick another that appears in
// neither the fields nor the file.
TEST_F(HttpRequestTest, ABoundaryFoundInTheFileOrAFieldIsReplacedByOneFoundInNeither) {
    LoopbackHttpServer server([](const Request&) { return Reply{200, {}, "0\n"}; });
    // The boundary split over two of the pieces the file is searched in.
    const std::string file = std::string(8190, 'x') + "--1fe3956c646c57--";
    // Pass 0 hides the boundary in the file, and pass 1 hides it in a field value.
    for (int inField = 0; inField < 2; ++inField) {
        HttpRequest request((server.Base() + "/wfsupload").c_str());
        request.AddParam("mail", inField ? "a-1fe3956c646c57" : "a@example.com");
        const std::string path = Write("b.tmpcsv", inField ? "plain" : file);
        ASSERT_TRUE(request.PostFile(path.c_str()));
        // The boundary actually used is read back from the request, then checked against the
        // header and the rebuilt body.
        const std::string boundary = request.GetBoundary().ToStdString();
        EXPECT_NE(boundary, "-1fe3956c646c57");
        EXPECT_EQ((inField ? std::string("plain") : file).find(boundary), std::string::npos);
        const Request r = server.Requests().back();
        EXPECT_EQ(r.Values("Content-Type"),
                  std::vector<std::string>{"multipart/form-data; boundary=" + boundary});
        EXPECT_EQ(r.body, Multipart(boundary,
                                    {{"mail", inField ? "a-1fe3956c646c57" : "a@example.com"}},
                                    inField ? "plain" : file));
    }
}

// Only 200 to 299 count as success. Any other status, a redirect included, returns false with an
// empty reply and no message.
TEST_F(HttpRequestTest, StatusesAboveTwoNinetyNineAndRedirectsFailSilently) {
    // Captured by reference, so each loop step changes what the server answers next.
    int status = 200;
    LoopbackHttpServer server([&](const Request& r) {
        if (r.target == "/moved") return Reply{302, {"Location: /quelt/wfsfile.php"}, "moved"};
        return Reply{status, {}, "<wfs/>"};
    });
    const std::string url = server.Base() + "/quelt/wfsfile.php";
    for (int s : {200, 299}) {
        status = s;
        HttpRequest request(url.c_str());
        EXPECT_TRUE(request.PostForm()) << s;
        EXPECT_EQ(request.GetReply(), "<wfs/>");
    }
    for (int s : {300, 404, 500}) {
        status = s;
        HttpRequest request(url.c_str());
        EXPECT_FALSE(request.PostForm()) << s;
        EXPECT_EQ(request.GetReply(), "");
    }
    HttpRequest moved((server.Base() + "/moved").c_str());
    EXPECT_FALSE(moved.PostForm());
    EXPECT_EQ(moved.GetReply(), "");
    // The last recorded request is the 302 itself, so the Location was not requested.
    EXPECT_EQ(server.Requests().back().target, "/moved");  // never followed
    // 2 successes, 3 failures and 1 redirect make 6 requests.
    EXPECT_EQ(server.Requests().size(), 6u);
    EXPECT_TRUE(Messages().empty());
}

// Each failing exchange must return false with an empty reply, show the error message once, and
// finish within 5 seconds.
TEST_F(HttpRequestTest, FailedExchangesSayErrorAndLeaveNoReply) {
    LoopbackHttpServer server([](const Request& r) {
        if (r.target == "/silent") return Reply{200, {}, "", true};
        if (r.target == "/slow") return Reply{200, {}, "late", false, 3000};
        if (r.target == "/cut") return Reply{200, {}, std::string(4000, 'x'), false, 0, 100};
        if (r.target == "/huge") return Reply{200, {}, std::string(10u << 20, 'x')};
        return Reply{200, {}, std::string(1u << 20, 'x')};
    });
    InternetLimits limits = DefaultInternetLimits(InternetUse::Transfer);
    // A 300 ms stall limit keeps the silent and slow cases short. The limit is reset in TearDown.
    limits.stallTimeoutMs = 300;
    platform_testing::SetInternetLimits(limits, InternetUse::Transfer);
    HttpRequest limit((server.Base() + "/limit").c_str());
    EXPECT_TRUE(limit.PostForm());
    // A 1 MiB reply is accepted whole, while /huge at 10 MiB must fail.
    EXPECT_EQ(limit.GetReply().GetLength(), 1 << 20);  // a reply of 1 MiB is read whole
    // (The server answers one request at a time: the slow one comes last.)
    for (const char* target : {"/silent", "/cut", "/huge", "/slow"}) {
        // The answer is queued before each request, so the expected error message is taken by the
        // script instead of failing the test.
        host.Answer(IDOK);
        const auto start = std::chrono::steady_clock::now();
        HttpRequest request((server.Base() + target).c_str());
        EXPECT_FALSE(request.PostForm()) << target;
        EXPECT_EQ(request.GetReply(), "") << target;
        EXPECT_EQ(Messages(), std::vector<std::string>{"エラー"}) << target;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << target;
    }
}

// Plain http is allowed only to the name "localhost" or loopback addresses. Other hosts fail with
// a message before anything is sent.
TEST_F(HttpRequestTest, PlainHttpGoesToThisMachineOnlyAndBadAddressesAreNamed) {
    LoopbackHttpServer server([](const Request&) { return Reply{200, {}, "0\n"}; });
    // The resolver would take "quelt.localhost" to this machine, but only the name "localhost"
    // and loopback addresses count: it is refused before anything is sent.
    const std::string port = std::to_string(server.Port());
    for (const std::string& url : {std::string("http://example.invalid/quelt/wfsfile.php"),
                                  "http://quelt.localhost:" + port + "/quelt/wfsfile.php"}) {
        host.Answer(IDOK);
        HttpRequest away(url.c_str());
        EXPECT_FALSE(away.PostForm()) << url;
        EXPECT_EQ(Messages(), std::vector<std::string>{"エラー"}) << url;
    }
    // Neither refused address reached the server, not even the one that resolves to this machine.
    EXPECT_TRUE(server.Requests().empty());

    // An ftp address fails as unparseable, and the message names the address.
    host.Answer(IDOK);
    HttpRequest ftp("ftp://127.0.0.1/x");
    EXPECT_FALSE(ftp.PostForm());
    EXPECT_EQ(Messages(), std::vector<std::string>{"ftp://127.0.0.1/xの解析に失敗しました"});

    // A file that cannot be opened: nothing is sent and nothing said.
    HttpRequest missing((server.Base() + "/wfsupload").c_str());
    EXPECT_FALSE(missing.PostFile((dir + "/missing").c_str()));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Messages().empty());
}

// Over https, the test authority's certificate is rejected until it is set as the trust file.
TEST_F(HttpRequestTest, HttpsNeedsTheTestAuthorityToBeTrusted) {
    LoopbackHttpServer server([](const Request& r) { return Reply{200, {}, "0\n" + r.body}; },
                              LoopbackHttpServer::Scheme::Https);
    ASSERT_FALSE(server.AuthorityFile().empty());
    host.Answer(IDOK);
    HttpRequest untrusted((server.Base() + "/quelt/wfsfile.php").c_str());
    untrusted.AddParam("a", "1");
    EXPECT_FALSE(untrusted.PostForm());
    EXPECT_EQ(Messages(), std::vector<std::string>{"エラー"});

    // The trust file setting is process-wide. TearDown clears it.
    platform_testing::SetInternetTrustFile(server.AuthorityFile());
    // Both the IP and the name must pass certificate checking.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        const std::string url = "https://" + std::string(host) + ":" +
                                std::to_string(server.Port()) + "/wfsupload";
        HttpRequest trusted(url.c_str());
        trusted.AddParam("a", "1");
        ASSERT_TRUE(trusted.PostFile(Write("f", "abc").c_str())) << host;
        // The server echoes the body after "0\n", so the reply proves the multipart body arrived
        // unchanged over TLS.
        EXPECT_EQ(trusted.GetReply().ToStdString(), "0\n" + Multipart("-1fe3956c646c57", {{"a", "1"}}, "abc"));
    }
}

// The loopback server answers a chunked request with 411 and never calls the handler, though it
// still records the request.
TEST(LoopbackServer, AChunkedBodyIsRefusedWithoutReachingTheHandler) {
    int handled = 0;
    LoopbackHttpServer server([&](const Request&) {
        ++handled;
        return Reply{200, {}, "ok"};
    });
    // A raw socket is used because the client under test never sends chunked bodies.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string request =
        "POST /wfsupload HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5\r\nhello\r\n0\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::string reply;
    char buf[512];
    // Reads until the server closes the connection, so the whole reply is collected.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    EXPECT_EQ(reply.substr(0, 13), "HTTP/1.1 411 ");
    EXPECT_EQ(handled, 0);
    // The request is recorded even though the handler was not called.
    EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
