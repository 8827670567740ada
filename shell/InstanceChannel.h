#pragma once
// The single-instance channel: a per-user local socket through which a second start hands its
// working folder and whole argument list to the running instance.
//
// A request is "QLT1", the payload's length (32 bits, little-endian), then the payload: the
// number of texts, and each text as its length and its UTF-8 bytes; the first text is the
// working folder, the others are the arguments. The running instance answers one byte once it
// has handled the request. Requests over 64 KiB or 256 arguments, malformed or not UTF-8 are
// dropped without an answer.
#include <string>
#include <string_view>
#include <vector>

class CInstanceServer;

struct HandOverRequest {
    std::string cwd;                // UTF-8
    std::vector<std::string> args;  // UTF-8, without the program name
    bool operator==(const HandOverRequest&) const = default;
};

// Every message on the channel starts with these four bytes, then the payload's length.
inline constexpr char kHandOverMagic[4] = {'Q', 'L', 'T', '1'};
constexpr std::size_t kMaxHandOverPayload = 64 * 1024;
constexpr std::size_t kMaxHandOverArgs = 256;
constexpr int kHandOverTimeoutMs = 10000;

// The whole message; empty when the request exceeds the limits or holds text that is no UTF-8.
std::string EncodeHandOver(const HandOverRequest& request);
// The payload (what follows the magic and the length); false when it is malformed.
bool DecodeHandOver(std::string_view payload, HandOverRequest& request);

// The socket of this user: in $XDG_RUNTIME_DIR when it is a folder of this user closed to
// others, else in a folder of the temporary folder named with the user id ("quelt-1000"),
// created closed to others. Empty when no safe place exists.
std::string InstanceSocketPath();

enum class HandOverResult {
    Handled,     // the running instance answered
    NoInstance,  // nobody listens (no socket, or one left by a crashed instance)
    NoReply,     // an instance listens but gave no answer in time, or the request was refused
};
// Sends the request and waits at most timeoutMs for the answer.
HandOverResult HandOver(const std::string& socketPath, const HandOverRequest& request,
                        int timeoutMs = kHandOverTimeoutMs);

enum class InstanceStart {
    Serving,     // this process is the instance and serves the channel
    HandedOver,  // the running instance took the request: this process ends
    Alone,       // this process runs on its own, without serving
};
// The start-up decision, taken under a lock beside the socket so that of two starts exactly one
// serves: when an instance answers on the socket, a single-instance start hands the request
// over (and runs alone when no answer comes in time) and any other start runs alone; when none
// answers, this process takes the socket over and serves it.
InstanceStart StartInstance(CInstanceServer& server, bool singleInstance,
                            const HandOverRequest& request, int timeoutMs = kHandOverTimeoutMs);

namespace instance_detail {
// The start-up lock beside the socket (waits a little for another start to finish its
// decision); -1 when it cannot be had, and the caller goes on without it.
int Lock(const std::string& socketPath);
void Unlock(int fd);
}  // namespace instance_detail
