#include "InternetSession.h"

#include "HttpConnection.h"

namespace {
InternetLimits& Limits() {
    static InternetLimits limits;
    return limits;
}
std::string& TrustFile() {
    static std::string path;
    return path;
}
}  // namespace

CInternetSession::CInternetSession(LPCTSTR pstrAgent) {
    CString agent(pstrAgent ? pstrAgent : "");
    const int end = agent.FindOneOf("\r\n");
    if (end >= 0) agent = agent.Left(end);
    m_strAgent = agent;
}

CInternetSession::~CInternetSession() = default;

std::unique_ptr<CHttpConnection> CInternetSession::GetHttpConnection(LPCTSTR pstrServer,
                                                                     INTERNET_PORT nPort) {
    return std::make_unique<CHttpConnection>(*this, CString(pstrServer ? pstrServer : ""), nPort);
}

const InternetLimits& GetInternetLimits() { return Limits(); }
const std::string& GetInternetTrustFile() { return TrustFile(); }

namespace platform_testing {
void SetInternetLimits(const InternetLimits& limits) { Limits() = limits; }
void SetInternetTrustFile(const std::string& pemPath) { TrustFile() = pemPath; }
}  // namespace platform_testing
