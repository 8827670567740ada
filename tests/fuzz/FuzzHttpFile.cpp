// The HTTP file of the internet classes for the fuzz targets (see FuzzHttp.h): the request is
// built and its body read from its source as the real one does, and the reply comes from the
// target's queue.
#include <cstring>
#include <deque>

#include "FuzzHttp.h"
#include "HttpConnection.h"
#include "HttpFile.h"
#include "InternetException.h"
#include "InternetSession.h"

namespace quelt_fuzz {
namespace {

struct HttpState {
    std::deque<HttpReply> replies;
    std::vector<HttpExchange> exchanges;
};

HttpState& State() {
    static HttpState state;
    return state;
}

}  // namespace

void SetHttpReplies(std::vector<HttpReply> replies) {
    State().replies.assign(replies.begin(), replies.end());
    State().exchanges.clear();
}

const std::vector<HttpExchange>& HttpExchanges() { return State().exchanges; }

}  // namespace quelt_fuzz

CHttpFile::CHttpFile(CHttpConnection& connection, int verb, const CString& object, DWORD flags)
    : m_connection(connection), m_verb(verb), m_object(object), m_flags(flags) {
    if (m_object.IsEmpty() || m_object[0] != '/') m_object = "/" + m_object;
}

CString CHttpFile::GetURL() const {
    CString url;
    url.Format("%s://%s:%u%s", (m_flags & INTERNET_FLAG_SECURE) ? "https" : "http",
               static_cast<LPCTSTR>(m_connection.Server()),
               static_cast<unsigned>(m_connection.Port()), static_cast<LPCTSTR>(m_object));
    return url;
}

BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD) {
    const std::string text(pstrHeaders ? pstrHeaders : "");
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        if (end > pos) m_headers.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return TRUE;
}

BOOL CHttpFile::SendRequest() {
    Perform(nullptr, 0);
    return TRUE;
}

BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLength, const void* lpOptional,
                            DWORD dwOptionalLength) {
    if (pstrHeaders && dwHeadersLength > 0)
        AddRequestHeaders(CString(pstrHeaders, static_cast<int>(dwHeadersLength)));
    const char* bytes = static_cast<const char*>(lpOptional);
    std::size_t sent = 0;
    const std::size_t length = bytes ? dwOptionalLength : 0;
    const BodySource source = [&](char* buffer, std::size_t max) {
        const std::size_t n = std::min(max, length - sent);
        std::memcpy(buffer, bytes + sent, n);
        sent += n;
        return n;
    };
    Perform(&source, length);
    return TRUE;
}

BOOL CHttpFile::SendRequestEx(ULONGLONG totalLength, const BodySource& source) {
    Perform(&source, totalLength);
    return TRUE;
}

void CHttpFile::Perform(const BodySource* source, ULONGLONG length) {
    m_body.clear();
    m_read = 0;
    m_status = 0;
    quelt_fuzz::HttpExchange exchange;
    exchange.post = m_verb == CHttpConnection::HTTP_VERB_POST;
    exchange.url = GetURL().ToStdString();
    exchange.headers = m_headers;
    // The body as a transfer takes it: in pieces, until the declared length.
    char piece[4096];
    while (source && exchange.body.size() < length) {
        const std::size_t want = std::min<ULONGLONG>(sizeof piece, length - exchange.body.size());
        const std::size_t n = (*source)(piece, want);
        if (n == CHttpFile::kBodyFailed || n == 0 || n > want)
            throw CInternetException(ERROR_INTERNET_CONNECTION_ABORTED);
        exchange.body.append(piece, n);
    }
    quelt_fuzz::HttpState& state = quelt_fuzz::State();
    state.exchanges.push_back(std::move(exchange));
    if (state.replies.empty()) throw CInternetException(ERROR_INTERNET_CANNOT_CONNECT);
    const quelt_fuzz::HttpReply reply = std::move(state.replies.front());
    state.replies.pop_front();
    if (reply.fails) throw CInternetException(ERROR_INTERNET_TIMEOUT);
    m_status = reply.status;
    m_body = reply.body;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
    dwStatusCode = m_status;
    return m_status != 0;
}

UINT CHttpFile::Read(void* lpBuf, UINT nCount) {
    if (!lpBuf) return 0;
    const std::size_t n = std::min<std::size_t>(nCount, m_body.size() - m_read);
    std::memcpy(lpBuf, m_body.data() + m_read, n);
    m_read += n;
    return static_cast<UINT>(n);
}
