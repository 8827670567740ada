#pragma once
// The HTTP exchange of the fuzz targets: in place of the network, each request a reader sends takes
// the next reply a target queued (a status and a body, or a failure of the exchange), and what
// was sent is kept for the target's checks. No reply left is an exchange that fails.
#include <string>
#include <vector>

#include "WinTypes.h"

namespace quelt_fuzz {

struct HttpReply {
    bool fails = false;  // the exchange throws (no connection, a time-out)
    DWORD status = 200;
    std::string body;
};

struct HttpExchange {
    bool post = false;
    std::string url;
    std::vector<std::string> headers;
    std::string body;  // as the request sent it
};

// Replaces the queue of replies and forgets the exchanges made so far.
void SetHttpReplies(std::vector<HttpReply> replies);
const std::vector<HttpExchange>& HttpExchanges();

}  // namespace quelt_fuzz
