/*
 * Posts a form to m_strUrl over a new session on each send, either as url-encoded fields or as a
 * multipart body of the fields and one file. The reply text is kept in m_strReply. Redirects are
 * not followed, and any status above 299 counts as a failure. Errors show a message box, except
 * the user's own cancel, which only sets m_bCancelled. Fields added with AddParam go into the next
 * PostForm or PostFile.
 */
#include "HttpRequest.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "Codec932.h"
#include "File.h"
#include "HostServices.h"
#include "HttpConnection.h"
#include "HttpFile.h"
#include "InternetException.h"
#include "InternetSession.h"

namespace {

// These are added with ADD_IF_NEW, so this User-Agent line is dropped whenever the session's agent
// is non-empty.
constexpr const char* kAcceptHeaders = "Accept: text/*\r\nUser-Agent: Mozilla/4.0*\r\n";

// Whether the text occurs in the file (read in pieces, the pieces overlapping by the text's
// length); a file that cannot be read counts as holding it.
bool FileHolds(CFile& file, const std::string& text) {
    std::string window;
    char piece[8192];
    try {
        file.SeekToBegin();
        for (;;) {
            const UINT n = file.Read(piece, sizeof piece);
            if (n == 0) break;
            window.append(piece, n);
            if (window.find(text) != std::string::npos) return true;
            // Keeping the last text.size() bytes lets a match split across two reads still be
            // found: with a 25-byte boundary, each search covers those 25 bytes plus the next
            // piece.
            if (window.size() > text.size()) window.erase(0, window.size() - text.size());
        }
        // Only a search that finds nothing rewinds at the end, and the boundary loop stops on
        // exactly such a search, so the upload starts at the file's first byte.
        file.SeekToBegin();
    } catch (const CException&) {
        // A read error counts as a match, so that boundary is not chosen.
        return true;
    }
    return false;
}

// A boundary of random hexadecimal digits.
CString RandomBoundary() {
    static const char kHex[] = "0123456789abcdef";
    std::random_device random;
    CString boundary = "-";
    // The result is "-" followed by 24 hex digits, 25 characters in all.
    for (int i = 0; i < 24; ++i) boundary += kHex[random() & 0x0F];
    return boundary;
}

// The multipart body: the fields and the file head, the file in pieces, then the tail.
class MultipartSource {
public:
    MultipartSource(const std::string& head, CFile& file, ULONGLONG fileLength,
                    const std::string& tail)
        : m_head(head), m_file(file), m_fileLeft(fileLength), m_tail(tail) {}

    std::size_t operator()(char* buffer, std::size_t max) {
        // Parts come strictly in order: all of the head, then the file, then the tail. Each call
        // fills only from the first part that is not yet finished.
        if (m_headSent < m_head.size()) return Copy(m_head, m_headSent, buffer, max);
        if (m_fileLeft > 0) {
            const UINT want = static_cast<UINT>(
                std::min<ULONGLONG>({m_fileLeft, max, HttpRequest::kFilePiece}));
            const UINT n = m_file.Read(buffer, want);
            // A read of 0 while bytes are still owed means the file shrank after its length was
            // taken, and kBodyFailed ends the request.
            if (n == 0) return CHttpFile::kBodyFailed;  // shorter than it was
            m_fileLeft -= n;
            m_fileSent += n;
            CString status;
            status.Format(SJ("アップロード：%d バイト"), static_cast<int>(m_fileSent));
            // Shows the running count of file bytes sent as status text after each piece.
            GetHostServices().ShowStatusText(status);
            return n;
        }
        return Copy(m_tail, m_tailSent, buffer, max);
    }

private:
    static std::size_t Copy(const std::string& from, std::size_t& done, char* buffer,
                            std::size_t max) {
        // done grows only by what is left, so the subtraction never wraps. After the tail, the
        // result is 0, which Send never asks for because the declared length has then been
        // reached.
        const std::size_t n = std::min(max, from.size() - done);
        std::memcpy(buffer, from.data() + done, n);
        done += n;
        return n;
    }

    // Head and tail are held by reference, so both strings must outlive the source; Send declares
    // them in the same scope.
    const std::string& m_head;
    CFile& m_file;
    ULONGLONG m_fileLeft;
    ULONGLONG m_fileSent = 0;
    const std::string& m_tail;
    std::size_t m_headSent = 0;
    std::size_t m_tailSent = 0;
};

}  // namespace

HttpRequest::HttpRequest(LPCTSTR url) : m_strUrl(url ? url : ""), m_strBoundary(kBoundary) {}

HttpRequest::~HttpRequest() = default;

int HttpRequest::AddParam(LPCTSTR name, LPCTSTR value) {
    m_params.push_back(std::make_unique<CHaskoHttpParam>(CString(name ? name : ""),
                                                         CString(value ? value : "")));
    return static_cast<int>(m_params.size()) - 1;
}

// Letters, digits, '_', '.' and '-' are kept, a space becomes '+', and every other byte becomes
// %XX in upper-case hex: "a b/" becomes "a+b%2F". Bytes are handled one at a time, so a two-byte
// character gives two escapes.
CString HttpRequest::UrlEncode(const CString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (kept) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

CString HttpRequest::BuildQuery() const {
    CString query;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (i > 0) query += '&';
        // Pairs are joined by '&' and only the value is encoded, e.g. "a=1&b=x+y".
        query += m_params[i]->m_strName + "=" + UrlEncode(m_params[i]->m_strValue);
    }
    return query;
}

BOOL HttpRequest::PostForm() { return Send(nullptr); }

BOOL HttpRequest::PostFile(LPCTSTR path) {
    const CString file(path ? path : "");
    return Send(&file);
}

BOOL HttpRequest::Send(const CString* path) {
    m_strReply.Empty();
    m_bCancelled = FALSE;
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    // A URL that cannot be parsed is reported to the user, and nothing is sent.
    if (!AfxParseURL(m_strUrl, service, server, object, port)) {
        AfxMessageBox(m_strUrl + SJ("の解析に失敗しました"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        CInternetSession session(kAgent, InternetUse::Transfer);
        auto connection = session.GetHttpConnection(server, port);
        if (!connection) return FALSE;
        // NO_AUTO_REDIRECT makes a redirect the reply, and the status check below rejects it.
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTO_REDIRECT;
        if (service == AFX_INET_SERVICE_HTTPS) flags |= INTERNET_FLAG_SECURE;
        auto request = connection->OpenRequest(CHttpConnection::HTTP_VERB_POST, object, flags);
        if (!path) {
            request->AddRequestHeaders(kAcceptHeaders, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
            const std::string body = BuildQuery().ToStdString();
            const CString type = "Content-type: application/x-www-form-urlencoded";
            request->SendRequest(type, static_cast<DWORD>(type.GetLength()), body.data(),
                                 static_cast<DWORD>(body.size()));
        } else {
            CFile file;
            // The file is opened before the boundary search, which reads it once for each
            // candidate.
            if (!file.Open(*path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone))
                return FALSE;
            const ULONGLONG fileLength = file.GetLength();
            // The boundary must occur in no field and not in the file.
            m_strBoundary = kBoundary;
            auto taken = [&](const CString& boundary) {
                for (const auto& p : m_params)
                    if (p->m_strName.Find(boundary) >= 0 || p->m_strValue.Find(boundary) >= 0)
                        return true;
                return FileHolds(file, boundary.ToStdString());
            };
            while (taken(m_strBoundary)) m_strBoundary = RandomBoundary();
            const std::string boundary = m_strBoundary.ToStdString();
            request->AddRequestHeaders(
                CString(kAcceptHeaders) + "Content-Type: multipart/form-data; boundary=" +
                    m_strBoundary + "\r\n",
                HTTP_ADDREQ_FLAG_ADD_IF_NEW);
            std::string head;
            for (const auto& p : m_params) {
                head += "--" + boundary + "\r\n";
                head += "Content-Disposition: form-data; name=\"" + p->m_strName.ToStdString() +
                        "\"\r\n\r\n";
                head += p->m_strValue.ToStdString() + "\r\n";
            }
            head += "--" + boundary + "\r\n";
            head += "Content-Disposition: form-data; name=\"file\"; filename=\"wfs.txt\"\r\n";
            head += "Content-Type: application/octet-stream\r\n\r\n";
            const std::string tail = "\r\n--" + boundary + "--\r\n\r\n";
            MultipartSource source(head, file, fileLength, tail);
            // The declared length is head plus file plus tail, exactly what the source yields; the
            // file's length is taken once, right after opening.
            request->SendRequestEx(head.size() + fileLength + tail.size(),
                                   [&](char* buffer, std::size_t max) { return source(buffer, max); });
            file.Close();
            GetHostServices().ShowStatusText(SJ("アップロード終了"));
        }
        DWORD status = 0;
        request->QueryInfoStatusCode(status);
        if (status > 299) return FALSE;
        char piece[1022];
        // The reply is read in 1022-byte pieces until Read returns 0.
        for (UINT n; (n = request->Read(piece, sizeof piece)) > 0;)
            m_strReply.Append(piece, static_cast<int>(n));
        return TRUE;
    } catch (const CInternetException& e) {
        // The reply is cleared so that a failed send never leaves partial text behind.
        m_strReply.Empty();
        // The user's own cancel needs no message.
        m_bCancelled = e.m_dwError == ERROR_INTERNET_OPERATION_CANCELLED;
        if (!m_bCancelled) AfxMessageBox(SJ("エラー"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
}
