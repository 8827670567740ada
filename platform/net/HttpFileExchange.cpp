// CHttpFile's exchange with the server, over the transfer library (see HttpFile.h).
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "ExchangeWindow.h"
#include "HttpConnection.h"
#include "HttpFile.h"
#include "InternetException.h"
#include "InternetSession.h"

namespace {

void InitOnce() {
    // The function-local static makes the global initialisation run only on the first call.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)done;
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

struct Receiver {
    std::string* body;
    std::size_t limit;
    bool tooLarge = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Receiver*>(user);
    const size_t n = size * count;
    // Example: with a limit of 1000000 and 999000 bytes already held, a 2000-byte chunk would make
    // 1001000, so it is refused.
    if (r->body->size() + n > r->limit) {
        r->tooLarge = true;
        // Returning fewer bytes than were offered makes the library fail the transfer, and
        // tooLarge tells Perform why.
        return 0;  // ends the transfer
    }
    r->body->append(data, n);
    return n;
}

// The body of a request, from its source, never beyond the declared length.
struct Sender {
    const CHttpFile::BodySource* source;
    ULONGLONG left;
    bool failed = false;
};

size_t Send(char* buffer, size_t size, size_t count, void* user) {
    auto* s = static_cast<Sender*>(user);
    // Each call is bounded by both the library's buffer and the bytes still owed, so the source is
    // never asked for bytes past the declared length.
    const std::size_t max =
        static_cast<std::size_t>(std::min<ULONGLONG>(s->left, size * count));
    // Once the declared length is sent, 0 ends the body without calling the source again.
    if (max == 0) return 0;
    // With no source, n stays kBodyFailed, so a body that is still owed fails the request.
    std::size_t n = CHttpFile::kBodyFailed;
    try {
        if (s->source) n = (*s->source)(buffer, max);
    } catch (...) {
        n = CHttpFile::kBodyFailed;
    }
    // A source that fails, or ends before the declared length, ends the request.
    if (n == CHttpFile::kBodyFailed || n == 0 || n > max) {
        s->failed = true;
        // Aborting makes the library end the transfer with an error; failed lets Perform report it
        // as a broken connection.
        return CURL_READFUNC_ABORT;
    }
    s->left -= n;
    return n;
}

// A transfer that stands still: no byte sent or received for the limit's time.
struct Watch {
    long stallMs;
    // -1 matches no real byte count, so the first progress call always records a starting point.
    curl_off_t moved = -1;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    bool stalled = false;
};

int Progress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* w = static_cast<Watch*>(user);
    const auto now = std::chrono::steady_clock::now();
    // Any change in the combined sent and received count restarts the clock. Example: with stallMs
    // 30000, counts that stay at 5000 for over 30 s make the callback return 1.
    if (dlnow + ulnow != w->moved) {
        w->moved = dlnow + ulnow;
        w->since = now;
        return 0;
    }
    if (now - w->since > std::chrono::milliseconds(w->stallMs)) {
        w->stalled = true;
        return 1;  // ends the transfer
    }
    return 0;
}

// Maps library result codes to the ERROR_INTERNET codes that callers test; any other code becomes
// an internal error.
DWORD ErrorOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return ERROR_INTERNET_TIMEOUT;
        case CURLE_URL_MALFORMAT:
            return ERROR_INTERNET_INVALID_URL;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return ERROR_INTERNET_NAME_NOT_RESOLVED;
        case CURLE_COULDNT_CONNECT:
            return ERROR_INTERNET_CANNOT_CONNECT;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            return ERROR_INTERNET_SEC_INVALID_CERT;
        case CURLE_TOO_MANY_REDIRECTS:
            return ERROR_HTTP_REDIRECT_FAILED;
        case CURLE_FILESIZE_EXCEEDED:
            return ERROR_INTERNET_REPLY_TOO_LARGE;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return ERROR_INTERNET_CONNECTION_ABORTED;
        default:
            return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

}  // namespace

void CHttpFile::Perform(const BodySource* source, ULONGLONG length) {
    InitOnce();
    // State is cleared first, so a failed exchange leaves no body and status 0, and
    // QueryInfoStatusCode then returns FALSE.
    m_body.clear();
    m_read = 0;
    m_status = 0;
    const bool secure = (m_flags & INTERNET_FLAG_SECURE) != 0;
    // Plain http would let anyone on the way read and change the reply: only to this machine.
    if (!secure && !IsLoopbackServer(m_connection.Server()))
        throw CInternetException(ERROR_INTERNET_UNRECOGNIZED_SCHEME, "http");
    const bool post = m_verb == CHttpConnection::HTTP_VERB_POST;
    if (!post && m_verb != CHttpConnection::HTTP_VERB_GET)
        throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR);

    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR);
    // The session's use selects the limits: timeouts, redirect count and maximum body size.
    const InternetLimits& limits = GetInternetLimits(m_connection.Session().GetUse());
    CURL* c = curl.get();
    const std::string url = GetURL().ToStdString();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The first address may use only the scheme the secure flag chose, and redirects may use https
    // only, so a redirect never falls back to plain http.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Following needs both the flag to be absent and a positive redirect limit; if either is
    // missing, the redirect's own reply is what the caller sees.
    const bool follow = !(m_flags & INTERNET_FLAG_NO_AUTO_REDIRECT) && limits.maxRedirects > 0;
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
    // Peer verification checks the certificate chain, and level 2 checks that the certificate
    // names the host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // A configured trust file replaces the library's default set of certificate authorities.
    if (!GetInternetTrustFile().empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, GetInternetTrustFile().c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.transferTimeoutMs);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    const std::string agent = m_connection.Session().GetAgent().ToStdString();
    if (!agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());

    std::unique_ptr<curl_slist, ListDeleter> headers;
    // curl_slist_append returns the new list head, or null and leaves the old list intact. release
    // then reset moves ownership to the new head without freeing the list twice.
    auto add = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (!grown) throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR);
        (void)headers.release();
        headers.reset(grown);
    };
    // These ask any cache along the way for a fresh reply, and they come before the caller's own
    // headers.
    if (m_flags & INTERNET_FLAG_RELOAD) {
        add("Cache-Control: no-cache");
        add("Pragma: no-cache");
    }
    for (const std::string& h : m_headers) add(h);

    Sender sender{source, length};
    if (post) {
        // The length goes ahead of the body; the body follows at once.
        add("Expect:");
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // A declared length keeps the body unchunked, so Send must supply exactly length bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
        curl_easy_setopt(c, CURLOPT_READFUNCTION, Send);
        curl_easy_setopt(c, CURLOPT_READDATA, &sender);
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    Receiver receiver{&m_body, limits.maxBodyBytes};
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &receiver);
    Watch watch{limits.stallTimeoutMs};
    // A stall limit of 0 or less leaves progress callbacks off, so only the overall timeouts
    // apply.
    if (watch.stallMs > 0) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    char detail[CURL_ERROR_SIZE] = {};
    // On failure the library writes its detail text here; the buffer lives in this frame until the
    // transfer ends.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);

    // The exchange runs on this thread while the window is served between its steps.
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK)
        throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR);
    // Attached is declared after both handles, so it is destroyed first and detaches the easy
    // handle before either is cleaned up, on every exit path.
    struct Attached {
        CURLM* multi;
        CURL* easy;
        ~Attached() { curl_multi_remove_handle(multi, easy); }
    } attached{multi.get(), c};
    CURLcode code = CURLE_OK;
    bool cancelled = false;
    {
        // The window lives only for the loop, so it is gone before any exception below is thrown.
        CExchangeWindow window(m_connection.Server());
        for (int running = 1;;) {
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                code = CURLE_FAILED_INIT;
                break;
            }
            // Nothing running means the transfer has ended, and its DONE message carries the
            // result code.
            if (running == 0) {
                int left = 0;
                while (CURLMsg* done = curl_multi_info_read(multi.get(), &left))
                    if (done->msg == CURLMSG_DONE && done->easy_handle == c)
                        code = done->data.result;
                break;
            }
            // Waits at most 25 ms for socket activity, so the window keeps being served while the
            // network is quiet.
            curl_multi_poll(multi.get(), nullptr, 0, 25, nullptr);
            if (window.Serve()) {
                cancelled = true;
                break;
            }
        }
    }
    if (cancelled) {
        m_body.clear();
        throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED);
    }
    if (code != CURLE_OK) {
        m_body.clear();
        DWORD error = ErrorOf(code);
        // Later checks override earlier ones: a failed body source outranks a stall, and a stall
        // outranks an oversized reply.
        if (receiver.tooLarge) error = ERROR_INTERNET_REPLY_TOO_LARGE;
        if (watch.stalled) error = ERROR_INTERNET_TIMEOUT;
        if (sender.failed) error = ERROR_INTERNET_CONNECTION_ABORTED;
        // The library's detail text is preferred; when there is none, the generic text for the
        // code is used.
        throw CInternetException(error, CString(detail[0] ? detail : curl_easy_strerror(code)));
    }
    long status = 0;
    // This is the code of the last reply, after any redirects that were followed.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    m_status = static_cast<DWORD>(status);
}
