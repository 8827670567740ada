#pragma once
// CHttpConnection: the server and port of a session's requests.
#include <memory>

#include "CString.h"
#include "InternetUrl.h"

class CInternetSession;
class CHttpFile;

// Request flags.
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;      // fresh from the server, past any cache
constexpr DWORD INTERNET_FLAG_DONT_CACHE = 0x04000000;  // (no cache is kept anyway)
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000;      // https
constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;  // a redirect is the reply

class CHttpConnection {
public:
    CHttpConnection(CInternetSession& session, const CString& server, INTERNET_PORT port)
        : m_session(session), m_strServer(server), m_nPort(port) {}

    static constexpr int HTTP_VERB_POST = 0;
    static constexpr int HTTP_VERB_GET = 1;

    // A request for the object path; nothing goes over the network before SendRequest.
    std::unique_ptr<CHttpFile> OpenRequest(int nVerb, LPCTSTR pstrObjectName, DWORD dwFlags = 0);
    void Close() {}

    CInternetSession& Session() const { return m_session; }
    const CString& Server() const { return m_strServer; }
    INTERNET_PORT Port() const { return m_nPort; }

private:
    CInternetSession& m_session;
    CString m_strServer;
    INTERNET_PORT m_nPort;
};
