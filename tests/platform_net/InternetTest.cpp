// The internet classes against a loopback HTTP server of the tests' own and against openssl's
// test server with throwaway certificates.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "HttpConnection.h"
#include "HttpFile.h"
#include "InternetException.h"
#include "InternetSession.h"
#include "InternetUrl.h"
#include "LoopbackHttpServer.h"
#include "TlsTestServer.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// Accepts only http and https. The scheme is case-insensitive, https defaults to port 443, and an
// empty path becomes "/". The query stays in the object, and an IPv6 host keeps its brackets.
TEST(InternetUrl, ParsesHttpAndHttpsAddressesAndRefusesTheRest) {
    const struct {
        const char* url;
        DWORD service;
        const char* server;
        const char* object;
        int port;
    } good[] = {
        {"https://example.com/soft/verup.txt", AFX_INET_SERVICE_HTTPS, "example.com",
         "/soft/verup.txt", 443},
        {"http://127.0.0.1:8080/a?b=1", AFX_INET_SERVICE_HTTP, "127.0.0.1", "/a?b=1", 8080},
        {"http://[::1]:81", AFX_INET_SERVICE_HTTP, "[::1]", "/", 81},
        {"HTTPS://Example.com", AFX_INET_SERVICE_HTTPS, "Example.com", "/", 443},
    };
    for (const auto& c : good) {
        DWORD service = 0;
        CString server, object;
        INTERNET_PORT port = 0;
        ASSERT_TRUE(AfxParseURL(c.url, service, server, object, port)) << c.url;
        EXPECT_EQ(service, c.service) << c.url;
        // Only the host is compared ignoring case.
        EXPECT_STRCASEEQ(server, c.server);
        EXPECT_EQ(object, c.object) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
    // Refused: an empty string, other schemes, no host, user info, a blank in the host, ports 0
    // and 99999, no scheme, and bytes above 0x7F in the path.
    for (const char* url : {"", "ftp://example.com/x", "http://", "https://user:pw@example.com/",
                            "http://exa mple.com/", "http://example.com:99999/",
                            "http://example.com:0/", "notaurl", "https://example.com/\x93\x8c"}) {
        DWORD service = 0;
        CString server, object;
        INTERNET_PORT port = 0;
        EXPECT_FALSE(AfxParseURL(url, service, server, object, port)) << url;
    }
}

// Outer blanks and every trailing slash are removed, repeatedly, so "/ / \t" all goes. Blanks
// inside the path stay.
TEST(InternetUrl, AnAddressAsTypedLosesItsBlanksAndFinalSlashes) {
    for (const char* typed : {"https://h", " https://h/ ", "https://h /", "https://h/ / \t", "https://h//"})
        EXPECT_EQ(TrimAddress(typed), "https://h") << typed;
    EXPECT_EQ(TrimAddress(" / "), "");
    EXPECT_EQ(TrimAddress("https://h/a b"), "https://h/a b");
}

TEST(InternetUrl, LoopbackServers) {
    for (const char* s : {"localhost", "127.0.0.1", "127.9.8.7", "::1", "[::1]"})
        EXPECT_TRUE(IsLoopbackServer(s)) << s;
    for (const char* s : {"", "example.com", "10.0.0.1", "128.0.0.1", "localhost.example.com",
                          "::2", "127.0.0.1.example.com"})
        EXPECT_FALSE(IsLoopbackServer(s)) << s;
}

// One GET as the version check makes it; the body read back in small pieces.
struct Fetched {
    DWORD status = 0;
    std::string body;
};

// A URL that fails to parse throws the same exception type as a failed request, so FailureOf
// handles both alike.
Fetched Get(const std::string& url, DWORD extraFlags = 0) {
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    if (!AfxParseURL(url.c_str(), service, server, object, port))
        throw CInternetException(ERROR_INTERNET_INVALID_URL);
    CInternetSession session("Mozilla/4.0*");
    auto connection = session.GetHttpConnection(server, port);
    // INTERNET_FLAG_RELOAD is what yields the no-cache headers checked in the first Internet test,
    // and an https address adds the secure flag.
    const DWORD flags = INTERNET_FLAG_RELOAD | extraFlags |
                        (service == AFX_INET_SERVICE_HTTPS ? INTERNET_FLAG_SECURE : 0);
    auto file = connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, object, flags);
    file->AddRequestHeaders("Accept: text/*\r\nUser-Agent: Mozilla/4.0*\r\n");
    file->SendRequest();
    Fetched out;
    file->QueryInfoStatusCode(out.status);
    // A 7-byte buffer makes Read run many times, testing that the pieces join correctly. A read of
    // 0 ends the body.
    char buf[7];
    for (UINT n; (n = file->Read(buf, sizeof buf)) > 0;) out.body.append(buf, n);
    return out;
}

// Returns the exception's error code, or 0 when the GET succeeds.
DWORD FailureOf(const std::string& url) {
    try {
        Get(url);
    } catch (const CInternetException& e) {
        return e.m_dwError;
    }
    return 0;
}

class Internet : public ::testing::Test {
protected:
    // Resets the process-wide limits to their defaults after each test.
    void TearDown() override { platform_testing::SetInternetLimits(InternetLimits{}); }
};

// Checks the exact headers a GET sends, and that a 404 is returned as a status rather than thrown.
TEST_F(Internet, AGetSendsOneAgentTextAndAsksForAFreshCopy) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& r) {
        return r.target == "/soft/verup.txt" ? Reply{200, {}, "QUELT,2.0\r\n", false}
                                             : Reply{404, {}, "no", false};
    });
    const Fetched f = Get(server.Base() + "/soft/verup.txt");
    EXPECT_EQ(f.status, 200u);
    EXPECT_EQ(f.body, "QUELT,2.0\r\n");
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto request = server.Requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.Values("User-Agent"), std::vector<std::string>{"Mozilla/4.0*"});
    EXPECT_EQ(request.Values("Accept"), std::vector<std::string>{"text/*"});
    EXPECT_EQ(request.Values("Cache-Control"), std::vector<std::string>{"no-cache"});
    EXPECT_EQ(request.Values("Pragma"), std::vector<std::string>{"no-cache"});
    // The status of an error reply is the caller's to judge.
    EXPECT_EQ(Get(server.Base() + "/other").status, 404u);
}

// An agent text is cut at its first line break, so nothing after it reaches the request.
TEST_F(Internet, TheAgentTextEndsAtALineBreakAndHeaderLinesMustBeHeaders) {
    LoopbackHttpServer server([](const auto&) { return Reply{}; });
    CInternetSession session("Mozilla/4.0*\r\nX-Injected: 1");
    EXPECT_EQ(session.GetAgent(), "Mozilla/4.0*");
    auto connection =
        session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()));
    auto file = connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/");
    // A header block is refused if a line lacks a colon, uses a bare CR, or has a blank in the
    // name. A final line without a line end is accepted.
    EXPECT_FALSE(file->AddRequestHeaders("No colon here\r\n"));
    EXPECT_FALSE(file->AddRequestHeaders("X-A: 1\rX-B: 2"));
    EXPECT_FALSE(file->AddRequestHeaders("Bad Name: 1"));
    EXPECT_TRUE(file->AddRequestHeaders("X-Last: no line end"));
    file->SendRequest();
    const auto request = server.Requests().at(0);
    EXPECT_TRUE(request.Values("X-Injected").empty());
    EXPECT_TRUE(request.Values("X-A").empty());
    EXPECT_EQ(request.Values("X-Last"), std::vector<std::string>{"no line end"});
}

// Plain http to a non-loopback host fails with UNRECOGNIZED_SCHEME before connecting, and any
// redirect over http fails too, even one back to this server.
TEST_F(Internet, PlainHttpGoesToThisMachineOnlyAndNeverByRedirect) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& r) {
        if (r.target == "/away")
            return Reply{302, {"Location: http://example.invalid/x"}, "", false};
        if (r.target == "/here") return Reply{302, {"Location: /final"}, "", false};
        return Reply{200, {}, "final", false};
    });
    EXPECT_EQ(FailureOf("http://example.invalid/soft/verup.txt"),
              ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    EXPECT_EQ(FailureOf("http://10.0.0.1/soft/verup.txt"), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    EXPECT_EQ(FailureOf(server.Base() + "/away"), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    EXPECT_EQ(FailureOf(server.Base() + "/here"), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    // Only /away and /here reached the server, so neither redirect was followed.
    EXPECT_EQ(server.Requests().size(), 2u);
}

// The 400 ms transfer limit turns a silent server into a timeout. With the limits restored, a body
// of exactly 1 MiB passes and one byte more fails.
TEST_F(Internet, ASilentServerTimesOutAndABodyOverTheLimitFails) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& r) {
        if (r.target == "/silent") return Reply{200, {}, "", true};
        const std::size_t size = r.target == "/big" ? (1u << 20) + 1 : 1u << 20;
        return Reply{200, {}, std::string(size, 'x'), false};
    });
    InternetLimits limits;
    limits.transferTimeoutMs = 400;
    platform_testing::SetInternetLimits(limits);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf(server.Base() + "/silent"), ERROR_INTERNET_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The defaults are restored before the size checks so the short timeout does not affect them.
    platform_testing::SetInternetLimits(InternetLimits{});
    EXPECT_EQ(FailureOf(server.Base() + "/big"), ERROR_INTERNET_REPLY_TOO_LARGE);
    EXPECT_EQ(Get(server.Base() + "/limit").body.size(), 1u << 20);
}

TEST_F(Internet, TheDefaultLimitsAreTheOnesPromised) {
    const InternetLimits limits;
    EXPECT_EQ(limits.connectTimeoutMs, 10000);
    EXPECT_EQ(limits.transferTimeoutMs, 30000);
    EXPECT_EQ(limits.maxBodyBytes, 1u << 20);
    EXPECT_EQ(limits.maxRedirects, 5);
}

// Adds a temporary directory for the test server's certificates.
class Tls : public Internet {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-tls-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // The trust file is cleared before the base TearDown resets the limits.
        platform_testing::SetInternetTrustFile("");
        Internet::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

// The chain r1 to r6 ends at verup.txt. From r2 it takes 5 redirects, within the limit. From r1 it
// takes 6, which fails.
TEST_F(Tls, ASelfSignedCertificateFailsUnlessTrustedAndRedirectsStayOnHttps) {
    TlsTestServer server(dir + "/a", "IP:127.0.0.1,DNS:localhost");
    ASSERT_TRUE(server.Ready());
    server.Serve("/soft/verup.txt", "HTTP/1.0 200 OK\r\n", "QUELT,2.0,2019/10/17,x\n");
    server.Serve("/soft/moved.txt",
                 "HTTP/1.0 302 Found\r\nLocation: " + server.Base() + "/soft/verup.txt\r\n");
    server.Serve("/soft/plain.txt", "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:1/x\r\n");
    for (int i = 1; i <= 6; ++i)
        server.Serve("/soft/r" + std::to_string(i) + ".txt",
                     "HTTP/1.0 302 Found\r\nLocation: " + server.Base() +
                         (i < 6 ? "/soft/r" + std::to_string(i + 1) + ".txt" : "/soft/verup.txt") +
                         "\r\n");
    // Before trust is set, the self-signed certificate is rejected.
    EXPECT_EQ(FailureOf(server.Base() + "/soft/verup.txt"), ERROR_INTERNET_SEC_INVALID_CERT);

    platform_testing::SetInternetTrustFile(server.Certificate());
    const Fetched direct = Get(server.Base() + "/soft/verup.txt");
    EXPECT_EQ(direct.status, 200u);
    EXPECT_EQ(direct.body, "QUELT,2.0,2019/10/17,x\n");
    EXPECT_EQ(Get(server.Base() + "/soft/moved.txt").body, "QUELT,2.0,2019/10/17,x\n");
    EXPECT_EQ(Get(server.Base() + "/soft/r2.txt").body, "QUELT,2.0,2019/10/17,x\n");   // 5 hops
    EXPECT_EQ(FailureOf(server.Base() + "/soft/r1.txt"), ERROR_HTTP_REDIRECT_FAILED);  // 6 hops
    // A redirect from https to http fails with the same code as a plain-http address.
    EXPECT_EQ(FailureOf(server.Base() + "/soft/plain.txt"), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
}

// Trusting the certificate is not enough: it names only other.example, so a connection to this
// machine's address still fails.
TEST_F(Tls, ATrustedCertificateForAnotherHostFails) {
    TlsTestServer server(dir + "/b", "DNS:other.example");
    ASSERT_TRUE(server.Ready());
    server.Serve("/soft/verup.txt", "HTTP/1.0 200 OK\r\n", "QUELT\n");
    platform_testing::SetInternetTrustFile(server.Certificate());
    EXPECT_EQ(FailureOf(server.Base() + "/soft/verup.txt"), ERROR_INTERNET_SEC_INVALID_CERT);
}

}  // namespace
