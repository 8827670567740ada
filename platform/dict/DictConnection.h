#pragma once
// CDictConnection: one connection to a dictionary server speaking the DICT protocol (RFC 2229),
// such as dictd. Texts are UTF-8 as the protocol has them. Every exchange must end within its
// time limit; a reply line may be at most kMaxLine bytes and a whole reply at most kMaxReply.
// A server that breaks those rules, closes mid-reply or answers what is no status line makes
// the exchange fail and closes the connection, so that nothing later reads a half reply.
// While it waits for the server, the connection calls its serve function now and then, so that
// the caller's window can be served; when that says the user cancelled, the exchange is
// abandoned and the connection closed.
// A server on a loopback address is a process of this machine, which any local user may have
// started on a port nobody else held: it is spoken to only when the kernel names the owner of
// the socket that answers and that owner is accepted (by default the user, root or a system
// account). Nothing is sent to another, and the host's next address is tried instead.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PeerOwner.h"

class CDictConnection {
public:
    static constexpr std::size_t kMaxLine = 8192;
    static constexpr std::size_t kMaxReply = 1 << 20;

    enum OpenResult { kOpened = 0, kNoConnection = -1, kNoGreeting = -2, kOpenCancelled = -3, kRefused = -4 };
    enum Status { kFound, kNotFound, kBroken, kCancelled };

    // Called at least every kServeEvery while a connection, a command or a reply is waited for;
    // true abandons the exchange. None: the waits are not broken up.
    using ServeFunction = std::function<bool()>;
    static constexpr auto kServeEvery = std::chrono::milliseconds(25);

    CDictConnection() = default;
    ~CDictConnection() { Close(); }
    CDictConnection(const CDictConnection&) = delete;
    CDictConnection& operator=(const CDictConnection&) = delete;

    // Connects to host:port, to the first of the host's addresses that accepts and whose server
    // is accepted, and reads the server's greeting (status 220). kRefused: no address gave more
    // than a server of this machine owned by another (see Refused()).
    OpenResult Open(const std::string& host, int port, std::chrono::milliseconds limit);
    // Takes over a connected stream socket and reads the greeting within the limit, as Open does
    // once connected; the socket is closed when no greeting comes.
    OpenResult Attach(int fd, std::chrono::milliseconds limit);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // MATCH: the headwords the server gives for the word under the strategy.
    Status Match(const std::string& database, const std::string& strategy, const std::string& word,
                 std::vector<std::string>& headwords);
    // DEFINE: each definition's text lines (dot-stuffing undone, line ends taken off).
    Status Define(const std::string& database, const std::string& word,
                  std::vector<std::vector<std::string>>& definitions);

    // One argument of a command: double-quoted, '"' and '\' escaped, control characters left
    // out, so that no text can end the command or start another.
    static std::string Quote(const std::string& text);

    // Which owners of a server on a loopback address are accepted from now on.
    using OwnerCheck = bool (*)(uid_t owner);
    void SetOwnerCheck(OwnerCheck check) { m_ownerCheck = check; }
    // The first server of this machine that the last Open refused: its address ("127.0.0.1:2628",
    // "[::1]:2628") and its owner's name, none when the owner could not be learned.
    struct Refusal {
        std::string address;
        std::optional<std::string> owner;
    };
    const std::optional<Refusal>& Refused() const { return m_refused; }

    void SetTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    void SetServe(ServeFunction serve) { m_serve = std::move(serve); }
    // The last exchange failed because the server had closed the connection before answering
    // (as dictd does after its number of queries per connection): the command may be sent
    // again on a new connection.
    bool ClosedBeforeAnswer() const { return m_closedBeforeAnswer; }
    // The last opening or exchange failed because its time limit passed while the server was
    // waited for.
    bool TimedOut() const { return m_timedOut; }

private:
    using Clock = std::chrono::steady_clock;
    // Whether the server of a connected socket may be spoken to; a refusal is noted.
    bool Accepted(int fd, const std::string& address);
    // Waits until the socket is ready for the events; false at the deadline, on an error, or
    // when the serve function says cancel (then m_cancelled).
    bool WaitFor(int fd, short events, Clock::time_point deadline);
    // The next line of the reply, without its line end; false when the exchange failed.
    bool ReadLine(std::string& line, Clock::time_point deadline, std::size_t& budget);
    bool SendCommand(const std::string& command, Clock::time_point deadline);
    // The status code of a status line, or -1 when the line is none.
    static int StatusOf(const std::string& line);
    // Text lines up to the line ".", dot-stuffing undone.
    bool ReadText(std::vector<std::string>& lines, Clock::time_point deadline, std::size_t& budget);
    Status Broken();
    // Broken, or cancelled when the wait was.
    Status Ended();
    // Broken, noting whether nothing of the answer had come.
    Status BrokenAtAnswer();

    int m_fd = -1;
    std::string m_buffer;
    std::chrono::milliseconds m_limit{10000};
    bool m_eof = false;  // the last read found the connection closed
    bool m_closedBeforeAnswer = false;
    bool m_timedOut = false;
    ServeFunction m_serve;
    bool m_cancelled = false;  // the last wait was abandoned at the serve function's word
    OwnerCheck m_ownerCheck = &CPeerOwner::IsUserRootOrSystem;
    std::optional<Refusal> m_refused;
};

namespace platform_testing {
// The numeric addresses, in their order, that the host name gives the connections opened from now
// on in place of the resolver's (none: the resolver's again).
void SetDictHostAddresses(const std::string& host, const std::vector<std::string>& addresses);
}  // namespace platform_testing
