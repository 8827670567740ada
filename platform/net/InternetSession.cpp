/*
 * Creates sessions and their connections, and holds the limits of each use and the trust file path
 * that requests read; only the testing functions change either.
 */
#include "InternetSession.h"

#include "HttpConnection.h"

InternetLimits DefaultInternetLimits(InternetUse use) {
    InternetLimits limits;
    // Transfer changes every field but the body cap; Lookup keeps the struct's initial values.
    if (use == InternetUse::Transfer) {
        limits.connectTimeoutMs = 30000;
        limits.transferTimeoutMs = 90000;
        limits.stallTimeoutMs = 60000;
        limits.maxRedirects = 0;
    }
    return limits;
}

namespace {
// Function-local statics: each record is built from the defaults on the first call, and references
// already handed out by GetInternetLimits see any later test change.
InternetLimits& Limits(InternetUse use) {
    static InternetLimits lookup = DefaultInternetLimits(InternetUse::Lookup);
    static InternetLimits transfer = DefaultInternetLimits(InternetUse::Transfer);
    return use == InternetUse::Transfer ? transfer : lookup;
}
std::string& TrustFile() {
    static std::string path;
    return path;
}
}  // namespace

CInternetSession::CInternetSession(LPCTSTR pstrAgent, InternetUse use) : m_use(use) {
    CString agent(pstrAgent ? pstrAgent : "");
    // Cutting at the first CR or LF keeps the agent to a single header line; a null agent gives
    // empty text.
    const int end = agent.FindOneOf("\r\n");
    if (end >= 0) agent = agent.Left(end);
    m_strAgent = agent;
}

CInternetSession::~CInternetSession() = default;

std::unique_ptr<CHttpConnection> CInternetSession::GetHttpConnection(LPCTSTR pstrServer,
                                                                     INTERNET_PORT nPort) {
    return std::make_unique<CHttpConnection>(*this, CString(pstrServer ? pstrServer : ""), nPort);
}

const InternetLimits& GetInternetLimits(InternetUse use) { return Limits(use); }
const std::string& GetInternetTrustFile() { return TrustFile(); }

namespace platform_testing {
void SetInternetLimits(const InternetLimits& limits, InternetUse use) { Limits(use) = limits; }
void SetInternetTrustFile(const std::string& pemPath) { TrustFile() = pemPath; }
}  // namespace platform_testing
