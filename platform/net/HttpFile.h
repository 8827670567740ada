#pragma once
// CHttpFile: one request of a connection and, once sent, its reply. SendRequest makes the whole
// exchange: https with the certificate and host name checked, or plain http to this machine
// alone; redirects are followed to https addresses only, and the reply of the last one counts.
// The reply body is read afterwards with Read. Failures throw CInternetException.
#include <string>
#include <vector>

#include "CString.h"
#include "InternetUrl.h"

class CHttpConnection;

constexpr DWORD HTTP_ADDREQ_FLAG_ADD_IF_NEW = 0x10000000;
constexpr DWORD HTTP_ADDREQ_FLAG_ADD = 0x20000000;
constexpr DWORD HTTP_ADDREQ_FLAG_REPLACE = 0x80000000;

constexpr DWORD HTTP_STATUS_OK = 200;
constexpr DWORD HTTP_STATUS_AMBIGUOUS = 300;

class CHttpFile {
public:
    CHttpFile(CHttpConnection& connection, int verb, const CString& object, DWORD flags);

    // Header lines "Name: value", each ended by CR LF (the last one may lack it). With
    // ADD_IF_NEW a header the request has already (the session's User-Agent included) is
    // left as it is. FALSE for a line that is no header.
    BOOL AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    // Sends the request and receives the reply.
    BOOL SendRequest();
    // The reply's status code (of the last redirect's reply).
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;
    // The next bytes of the reply body; 0 at its end.
    UINT Read(void* lpBuf, UINT nCount);
    void Close() {}

    // The address the request goes to.
    CString GetURL() const;

private:
    CHttpConnection& m_connection;
    int m_verb;
    CString m_object;
    DWORD m_flags;
    std::vector<std::string> m_headers;  // "Name: value"
    DWORD m_status = 0;
    std::string m_body;
    std::size_t m_read = 0;
};
