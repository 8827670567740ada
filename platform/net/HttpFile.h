#pragma once
// CHttpFile: one request of a connection and, once sent, its reply. Sending makes the whole
// exchange: https with the certificate and host name checked, or plain http to this machine
// alone; redirects are followed to https addresses only (none with INTERNET_FLAG_NO_AUTO_REDIRECT:
// the redirect is then the reply), and the reply of the last one counts. A POST's body has its
// length declared in advance (never chunked, never waiting for "100 Continue"). The reply body is
// read afterwards with Read. Failures throw CInternetException.
// The exchange runs on the window's thread, which goes on repainting meanwhile; one that takes
// longer than half a second shows a progress display whose cancel button ends it
// (ERROR_INTERNET_OPERATION_CANCELLED).
#include <cstddef>
#include <functional>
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
    // Sends the request (without a body) and receives the reply.
    BOOL SendRequest();
    // Sends the request with more header lines (as AddRequestHeaders takes them) and a body held
    // in memory, and receives the reply.
    BOOL SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLength, const void* lpOptional,
                     DWORD dwOptionalLength);
    // Sends the request with a body of the declared length that the source gives piece by
    // piece, and receives the reply. The source fills at most max bytes and returns how many;
    // kBodyFailed (or 0 before the declared length is reached) ends the request with a failure.
    using BodySource = std::function<std::size_t(char* buffer, std::size_t max)>;
    static constexpr std::size_t kBodyFailed = static_cast<std::size_t>(-1);
    BOOL SendRequestEx(ULONGLONG totalLength, const BodySource& source);
    // The reply's status code (of the last redirect's reply).
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;
    // The next bytes of the reply body; 0 at its end.
    UINT Read(void* lpBuf, UINT nCount);
    void Close() {}

    // The address the request goes to.
    CString GetURL() const;

private:
    // The exchange; a body source for a request with a body, else null.
    void Perform(const BodySource* source, ULONGLONG length);

    CHttpConnection& m_connection;
    int m_verb;
    CString m_object;
    DWORD m_flags;
    std::vector<std::string> m_headers;  // "Name: value"
    DWORD m_status = 0;
    std::string m_body;
    std::size_t m_read = 0;
};
