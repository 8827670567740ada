#pragma once
// CInternetSession: the start of every request the program makes: it names the program to the
// servers (its agent text is the User-Agent value of each request) and gives the limits every
// request keeps. The proxy comes from the environment (http_proxy, https_proxy, no_proxy).
#include <cstddef>
#include <memory>
#include <string>

#include "CString.h"
#include "InternetUrl.h"

class CHttpConnection;

// What a session's requests are for: quick look-ups (a small file read at once: the version
// check) or transfers (an upload, which may take long but never stands still).
enum class InternetUse { Lookup, Transfer };

// What a request may take. Look-ups: a connection within 10 seconds, the whole transfer within
// 30, a reply body of at most 1 MiB and at most 5 redirects. Transfers: a connection within 30
// seconds, no more than 60 without a byte moving either way and the whole exchange within 90
// (a server that sends a byte now and then never stands still), a reply of at most 1 MiB.
struct InternetLimits {
    long connectTimeoutMs = 10000;
    long transferTimeoutMs = 30000;  // 0: no limit on the whole transfer
    long stallTimeoutMs = 0;         // 0: none; else the longest time without progress
    std::size_t maxBodyBytes = 1u << 20;
    long maxRedirects = 5;
};
// The limits of each use as the program sets them.
InternetLimits DefaultInternetLimits(InternetUse use);

class CInternetSession {
public:
    // The agent text up to its first line break.
    explicit CInternetSession(LPCTSTR pstrAgent = nullptr, InternetUse use = InternetUse::Lookup);
    ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    std::unique_ptr<CHttpConnection> GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort);
    void Close() {}

    const CString& GetAgent() const { return m_strAgent; }
    InternetUse GetUse() const { return m_use; }

private:
    CString m_strAgent;
    InternetUse m_use;
};

// The limits requests of a use keep now, and the certificate file they trust instead of the
// system's (empty: the system's).
const InternetLimits& GetInternetLimits(InternetUse use = InternetUse::Lookup);
const std::string& GetInternetTrustFile();

namespace platform_testing {
// Other limits for a use (a short timeout), and a trust store of the test's own (a throwaway
// certificate); empty gives the system's store back.
void SetInternetLimits(const InternetLimits& limits, InternetUse use = InternetUse::Lookup);
void SetInternetTrustFile(const std::string& pemPath);
}  // namespace platform_testing
