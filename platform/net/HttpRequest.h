#pragma once
// HttpRequest: one POST to one address, returning when it ends: named text fields (code page 932
// bytes, never converted) sent as a URL-encoded form, or as a multipart form that carries one
// file, streamed in pieces of 2048 bytes while the status bar counts them. The reply body is kept
// as text. Requests go out as transfers of the internet classes: https with the certificate
// checked (plain http to this machine only), no redirect followed, no cache; meanwhile the window
// repaints, and a request that takes long shows a progress whose cancel button ends it.
#include <memory>
#include <vector>

#include "CString.h"
#include "HaskoHttpParam.h"
#include "WinTypes.h"

class HttpRequest {
public:
    // The multipart boundary, unless a field or the file holds it.
    static constexpr const char* kBoundary = "-1fe3956c646c57";
    // The agent text the server sees, and the size of the file's pieces.
    static constexpr const char* kAgent = "Mozilla/4.0*";
    static constexpr int kFilePiece = 2048;

    explicit HttpRequest(LPCTSTR url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Appends a field (names may repeat); its index.
    int AddParam(LPCTSTR name, LPCTSTR value);
    // The fields as a form body. 1 when the server answered with a status below 300; 0 after
    // a failure, with the reply empty: an address that cannot be parsed and a failed exchange
    // have been reported, a status of 300 or more and an exchange the user cancelled have not.
    BOOL PostForm();
    // The fields and the whole file at the path as a multipart form (the file named wfs.txt);
    // results as PostForm, and 0 without a message when the file cannot be opened.
    BOOL PostFile(LPCTSTR path);
    CString GetReply() const { return m_strReply; }
    // Whether the last request ended because the user cancelled it.
    BOOL WasCancelled() const { return m_bCancelled; }

    // "name=value" per field, joined by "&", each value URL-encoded.
    CString BuildQuery() const;
    // Letters, digits, "_", "." and "-" stay, a blank becomes "+", every other byte "%XX".
    static CString UrlEncode(const CString& text);
    // The boundary the last multipart request used.
    const CString& GetBoundary() const { return m_strBoundary; }

private:
    // The exchange of either form; the multipart body's parts around the file at path, else
    // the form body.
    BOOL Send(const CString* path);

    CString m_strUrl;
    CString m_strReply;
    CString m_strBoundary;
    BOOL m_bCancelled = FALSE;
    std::vector<std::unique_ptr<CHaskoHttpParam>> m_params;
};
