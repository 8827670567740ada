/*
 * Builds one request's address and header list, checks header lines before storing them, and
 * passes every send to Perform. Perform fills the status and the body, which Read then hands out
 * from m_read onward. The in-memory send wraps its buffer in a body source, so every body reaches
 * the exchange the same way.
 */
#include "HttpFile.h"

#include <algorithm>
#include <cstring>

#include "HttpConnection.h"
#include "InternetException.h"
#include "InternetSession.h"

namespace {

// Only ASCII letters are lowered, so header names compare without regard to case: "Content-Type"
// and "content-type" are one name.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string HeaderName(const std::string& line) { return Lower(line.substr(0, line.find(':'))); }

// A header line: a name of token characters, a colon, a value without control characters.
bool IsHeaderLine(const std::string& line) {
    const auto colon = line.find(':');
    // A line with no colon, or one that starts with a colon, has no name and is rejected.
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c <= 0x20 || c >= 0x7F || std::strchr("()<>@,;:\\\"/[]?={}", c)) return false;
    }
    for (std::size_t i = colon + 1; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // Tab is the only control character a value may hold, so a value cannot carry a CR or LF
        // that would start another header line.
        if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

CHttpFile::CHttpFile(CHttpConnection& connection, int verb, const CString& object, DWORD flags)
    : m_connection(connection), m_verb(verb), m_object(object), m_flags(flags) {
    // Object paths always start with a slash: "upload" becomes "/upload", and an empty path
    // becomes "/".
    if (m_object.IsEmpty() || m_object[0] != '/') m_object = "/" + m_object;
}

CString CHttpFile::GetURL() const {
    CString url;
    url.Format("%s://%s:%u%s", (m_flags & INTERNET_FLAG_SECURE) ? "https" : "http",
               static_cast<LPCTSTR>(m_connection.Server()),
               static_cast<unsigned>(m_connection.Port()), static_cast<LPCTSTR>(m_object));
    return url;
}

BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags) {
    const std::string text(pstrHeaders ? pstrHeaders : "");
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        // Empty pieces are skipped, so "A: 1\r\n\r\nB: 2" gives two lines.
        if (end > pos) lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    // Every line is checked before any is stored, so FALSE leaves the header list unchanged.
    for (const std::string& line : lines)
        if (!IsHeaderLine(line)) return FALSE;
    const std::string agent = m_connection.Session().GetAgent().ToStdString();
    for (const std::string& line : lines) {
        const std::string name = HeaderName(line);
        // The session's agent is sent apart from m_headers, so a User-Agent line counts as present
        // whenever that agent is non-empty.
        bool present = name == "user-agent" && !agent.empty();
        for (const std::string& h : m_headers) present = present || HeaderName(h) == name;
        if (present && (dwFlags & HTTP_ADDREQ_FLAG_ADD_IF_NEW)) continue;
        // REPLACE first drops every stored header of that name; plain ADD keeps them and appends
        // another.
        if (dwFlags & HTTP_ADDREQ_FLAG_REPLACE)
            std::erase_if(m_headers, [&](const std::string& h) { return HeaderName(h) == name; });
        m_headers.push_back(line);
    }
    return TRUE;
}

BOOL CHttpFile::SendRequest() {
    Perform(nullptr, 0);
    return TRUE;
}

BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLength, const void* lpOptional,
                            DWORD dwOptionalLength) {
    if (pstrHeaders && dwHeadersLength > 0) {
        const CString headers(pstrHeaders, static_cast<int>(dwHeadersLength));
        if (!AddRequestHeaders(headers, HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
            throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR, "header");
    }
    const char* bytes = static_cast<const char*>(lpOptional);
    std::size_t sent = 0;
    // A null buffer gives an empty body, whatever length is passed.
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

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
    dwStatusCode = m_status;
    // Status stays 0 until an exchange succeeds, because Perform clears it first and sets it only
    // at the end.
    return m_status != 0;
}

UINT CHttpFile::Read(void* lpBuf, UINT nCount) {
    if (!lpBuf) return 0;
    // Once m_read reaches the body's end, n is 0, which marks the end of the reply.
    const std::size_t n = std::min<std::size_t>(nCount, m_body.size() - m_read);
    std::memcpy(lpBuf, m_body.data() + m_read, n);
    m_read += n;
    return static_cast<UINT>(n);
}
