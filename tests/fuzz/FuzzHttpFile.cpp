// The exchange of the internet classes' HTTP file for the fuzz targets (see FuzzHttp.h), in place
// of the one over the network (platform/net/HttpFileExchange.cpp): the request, built by the HTTP
// file itself, and its body, read from its source as a transfer reads it, are kept; the reply
// comes from the target's queue.
#include <algorithm>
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
        std::size_t n = CHttpFile::kBodyFailed;
        try {
            n = (*source)(piece, want);
        } catch (...) {  // a source that throws fails the transfer, as on the network
        }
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
