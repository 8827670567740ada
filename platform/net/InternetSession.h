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

// What a request may take: a connection within 10 seconds, the whole transfer within 30, a
// reply body of at most 1 MiB and at most 5 redirects.
struct InternetLimits {
    long connectTimeoutMs = 10000;
    long transferTimeoutMs = 30000;
    std::size_t maxBodyBytes = 1u << 20;
    long maxRedirects = 5;
};

class CInternetSession {
public:
    // The agent text up to its first line break.
    explicit CInternetSession(LPCTSTR pstrAgent = nullptr);
    ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    std::unique_ptr<CHttpConnection> GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort);
    void Close() {}

    const CString& GetAgent() const { return m_strAgent; }

private:
    CString m_strAgent;
};

// The limits requests keep now, and the certificate file they trust besides the system's
// (empty: the system's alone).
const InternetLimits& GetInternetLimits();
const std::string& GetInternetTrustFile();

namespace platform_testing {
// Other limits (a short timeout), and a trust store of the test's own (a throwaway
// certificate); empty gives the system's store back.
void SetInternetLimits(const InternetLimits& limits);
void SetInternetTrustFile(const std::string& pemPath);
}  // namespace platform_testing
