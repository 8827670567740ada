/*
 * Speaks the client side of the DICT protocol over TCP with one deadline per operation. Open
 * resolves the host and tries each address with a non-blocking connect. It accepts a peer only if
 * the peer is on another machine or its owner passes m_ownerCheck, then hands the socket to
 * Attach, which requires a 220 greeting. Match and Define each send one command and read status
 * lines and dot-ended texts through ReadLine, which keeps unread bytes in m_buffer and charges
 * each line to a reply budget. WaitFor calls m_serve between waits; the flags m_cancelled,
 * m_timedOut, m_eof and m_refused tell callers why an operation ended.
 */
#include "DictConnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Codec932.h"
#include "FileSystem.h"

namespace {

// The milliseconds left to the deadline, rounded up, so that a wait never ends before it.
int Remaining(std::chrono::steady_clock::time_point deadline) {
    // With 0.3 ms left the wait is 1 ms, not 0; a deadline already past gives 0, so poll only
    // checks.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Room for any address family, with the length getaddrinfo reported.
struct Address {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// When g_testHost is set, Resolve uses g_testAddresses for that host instead of the host name.
std::string g_testHost;
std::vector<std::string> g_testAddresses;

// The host's addresses in the resolver's order, with the port.
std::vector<Address> Resolve(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    std::vector<std::string> names{host};
    // Overridden names are numeric addresses, so AI_NUMERICHOST keeps the lookup off the network.
    if (!g_testHost.empty() && host == g_testHost) {
        names = g_testAddresses;
        hints.ai_flags = AI_NUMERICHOST;
    }
    std::vector<Address> addresses;
    for (const std::string& name : names) {
        addrinfo* found = nullptr;
        // A name that does not resolve is skipped; the result may be empty, which Open reports as
        // no connection.
        if (::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) continue;
        for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
            // Entries that would not fit sockaddr_storage are left out rather than copied short.
            if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
            Address a;
            std::memcpy(&a.address, ai->ai_addr, ai->ai_addrlen);
            a.length = ai->ai_addrlen;
            addresses.push_back(a);
        }
        ::freeaddrinfo(found);
    }
    return addresses;
}

// A socket connecting to one address, without waiting; -1 when none could be begun. connected
// tells whether it is connected already.
int BeginConnect(const Address& a, bool& connected) {
    const int fd = ::socket(a.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd < 0) return -1;
    // Commands and answers are short lines: none waits for the other side's acknowledgement.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A non-blocking connect usually fails with EINPROGRESS; the caller then waits for writability
    // and reads SO_ERROR.
    connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0;
    if (connected || errno == EINPROGRESS) return fd;
    ::close(fd);
    return -1;
}

}  // namespace

namespace platform_testing {
void SetDictHostAddresses(const std::string& host, const std::vector<std::string>& addresses) {
    // An empty list turns the override off.
    g_testHost = addresses.empty() ? std::string() : host;
    g_testAddresses = addresses;
}
}  // namespace platform_testing

bool CDictConnection::WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Served before every wait, also while the server trickles its reply in small pieces.
        if (m_serve && m_serve()) {
            m_cancelled = true;
            return false;
        }
        // With m_serve set, each wait is cut to kServeEvery, so the callback runs at least that
        // often.
        int wait = Remaining(deadline);
        if (m_serve) wait = std::min(wait, static_cast<int>(kServeEvery.count()));
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, wait);
        // Any ready event counts, errors included; the caller learns what happened from its next
        // system call.
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
        // A timeout counts only once the real deadline has passed, since a wait cut short by
        // kServeEvery also returns 0 and just loops.
        if (r == 0 && Clock::now() >= deadline) {
            m_timedOut = true;
            return false;
        }
    }
}

bool CDictConnection::Accepted(int fd, const std::string& address) {
    // A server elsewhere is the one the user named.
    if (CPeerOwner::PeerIsElsewhere(fd)) return true;
    const std::optional<uid_t> owner = CPeerOwner::OwnerOfPeer(fd);
    // A local peer is accepted only when its owner is known and m_ownerCheck approves it.
    if (owner && m_ownerCheck(*owner)) return true;
    // Only the first refusal is kept, so the caller hears of the earliest refused address even
    // when later ones are refused too.
    if (!m_refused)
        m_refused = Refusal{address, owner ? std::optional<std::string>(CStringToUtf8(UserName(*owner))) : std::nullopt};
    return false;
}

CDictConnection::OpenResult CDictConnection::Open(const std::string& host, int port,
                                                  std::chrono::milliseconds limit) {
    // Close and the resets come first, so nothing from an earlier connection survives. The one
    // deadline covers connecting to every address and reading the greeting.
    Close();
    m_refused.reset();
    m_timedOut = false;
    const Clock::time_point deadline = Clock::now() + limit;
    // The port range is checked before any lookup.
    if (port <= 0 || port > 65535) return kNoConnection;
    const std::vector<Address> addresses = Resolve(host, port);
    m_cancelled = false;
    int fd = -1;
    // Stops at the first accepted socket, at cancellation, or after the last address. Every
    // attempt shares the same deadline, so a slow first address leaves less time for the rest.
    for (std::size_t i = 0; i < addresses.size() && fd < 0 && !m_cancelled; ++i) {
        const Address& a = addresses[i];
        bool connected = false;
        fd = BeginConnect(a, connected);
        if (fd < 0) continue;
        int err = 0;
        socklen_t len = sizeof err;
        // A pending connect succeeded only if the socket became writable and SO_ERROR is 0.
        if (!connected &&
            !(WaitFor(fd, POLLOUT, deadline) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)) {
            ::close(fd);
            fd = -1;
            continue;
        }
        // Nothing is read from a refused server either; the next address may be the right one
        // (localhost is ::1 before 127.0.0.1, where dictd listens).
        if (!Accepted(fd, CPeerOwner::AddressText(reinterpret_cast<const sockaddr*>(&a.address)))) {
            ::close(fd);
            fd = -1;
        }
    }
    if (m_cancelled) {
        if (fd >= 0) ::close(fd);
        return kOpenCancelled;
    }
    // A refusal recorded for any address turns the failure into kRefused.
    if (fd < 0) return m_refused ? kRefused : kNoConnection;
    // Attach gets what is left of the deadline. With none left, WaitFor polls once without waiting
    // and reports a timeout unless the greeting is already there.
    return Attach(fd, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// Takes over fd, also a socket connected elsewhere, and closes it again when the greeting fails.
CDictConnection::OpenResult CDictConnection::Attach(int fd, std::chrono::milliseconds limit) {
    Close();
    if (fd < 0) return kNoConnection;
    m_fd = fd;
    m_cancelled = false;
    m_timedOut = false;
    const Clock::time_point deadline = Clock::now() + limit;
    std::string line;
    std::size_t budget = kMaxReply;
    // The greeting must be one line with status 220, read within the reply budget.
    if (!ReadLine(line, deadline, budget) || StatusOf(line) != 220) {
        Close();
        return m_cancelled ? kOpenCancelled : kNoGreeting;
    }
    return kOpened;
}

// Resets the socket and the read state only. m_cancelled, m_timedOut, m_refused and
// m_closedBeforeAnswer stay for the caller to read.
void CDictConnection::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
    m_eof = false;
}

CDictConnection::Status CDictConnection::Broken() {
    Close();
    return kBroken;
}

CDictConnection::Status CDictConnection::Ended() {
    Close();
    return m_cancelled ? kCancelled : kBroken;
}

CDictConnection::Status CDictConnection::BrokenAtAnswer() {
    // Computed before Close, which clears m_buffer and m_eof. It is true when the server closed
    // the connection without sending a byte of answer.
    const bool closed = m_eof && m_buffer.empty() && !m_cancelled;
    Close();
    m_closedBeforeAnswer = closed;
    return m_cancelled ? kCancelled : kBroken;
}

// Control bytes are dropped and quotes and backslashes escaped: a"b\c becomes "a\"b\\c". Bytes
// from 0x80 up pass unchanged, so double-byte text survives.
std::string CDictConnection::Quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

int CDictConnection::StatusOf(const std::string& line) {
    // Three digits, then the end of the line or a space: "250 ok" gives 250, while "25" and
    // "250-x" give -1.
    if (line.size() < 3 || (line.size() > 3 && line[3] != ' ')) return -1;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[static_cast<std::size_t>(i)] < '0' || line[static_cast<std::size_t>(i)] > '9') return -1;
        code = code * 10 + (line[static_cast<std::size_t>(i)] - '0');
    }
    return code;
}

bool CDictConnection::SendCommand(const std::string& command, Clock::time_point deadline) {
    if (m_fd < 0) return false;
    const std::string bytes = command + "\r\n";
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A full send buffer waits for room under the same deadline.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(m_fd, POLLOUT, deadline)) continue;
        // m_eof records that the peer closed or reset the connection.
        m_eof = n < 0 && (errno == EPIPE || errno == ECONNRESET);
        return false;
    }
    return true;
}

bool CDictConnection::ReadLine(std::string& line, Clock::time_point deadline, std::size_t& budget) {
    for (;;) {
        const std::size_t end = m_buffer.find('\n');
        if (end != std::string::npos) {
            // A line longer than kMaxLine, or one that would overrun the budget, fails. The budget
            // counts each line with its newline: budget 10 and "abc\r\n" leave 5.
            if (end > kMaxLine || end + 1 > budget) return false;
            budget -= end + 1;
            line.assign(m_buffer, 0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            m_buffer.erase(0, end + 1);
            return true;
        }
        // Without a complete line, a buffer already past kMaxLine or the budget can never become
        // acceptable, so reading stops.
        if (m_buffer.size() > kMaxLine || m_buffer.size() >= budget) return false;
        if (!WaitFor(m_fd, POLLIN, deadline)) return false;
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) {  // closed mid-reply, or an error
            // m_eof is set for a clean close or a reset, the cases BrokenAtAnswer treats as the
            // peer closing.
            m_eof = n == 0 || errno == ECONNRESET;
            return false;
        }
        // Bytes after the newline stay in m_buffer for the next call.
        m_buffer.append(chunk, static_cast<std::size_t>(n));
        // Acknowledged at once, so that a server writing its answer in pieces never waits.
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }
}

bool CDictConnection::ReadText(std::vector<std::string>& lines, Clock::time_point deadline, std::size_t& budget) {
    std::string line;
    for (;;) {
        if (!ReadLine(line, deadline, budget)) return false;
        // A lone dot ends the text. Otherwise a leading dot is the escape and is removed: "..x"
        // gives ".x".
        if (line == ".") return true;
        if (!line.empty() && line[0] == '.') line.erase(0, 1);
        lines.push_back(line);
    }
}

CDictConnection::Status CDictConnection::Match(const std::string& database, const std::string& strategy,
                                               const std::string& word, std::vector<std::string>& headwords) {
    headwords.clear();
    // Every flag is cleared so that each command reports only its own outcome; m_limit gives each
    // command a fresh deadline.
    m_eof = m_closedBeforeAnswer = m_cancelled = m_timedOut = false;
    const Clock::time_point deadline = Clock::now() + m_limit;
    // A failed send or a missing status line leaves through BrokenAtAnswer, which notes a close
    // before any answer.
    if (!SendCommand("MATCH " + Quote(database) + " " + Quote(strategy) + " " + Quote(word), deadline))
        return BrokenAtAnswer();
    std::size_t budget = kMaxReply;
    std::string line;
    if (!ReadLine(line, deadline, budget)) return BrokenAtAnswer();
    const int status = StatusOf(line);
    if (status < 0) return Broken();
    // A status of 400 or more gives kNotFound; any other status but 152 breaks the connection.
    if (status != 152) return status >= 400 ? kNotFound : Broken();
    std::vector<std::string> lines;
    // The text must end with its dot line and be followed by status 250. A cut-off text ends
    // through Ended as kCancelled or kBroken.
    if (!ReadText(lines, deadline, budget) || !ReadLine(line, deadline, budget)) return Ended();
    if (StatusOf(line) != 250) return Broken();
    // Each line: the database, then the headword, quoted (with backslash escapes) or bare.
    for (const std::string& l : lines) {
        const std::size_t blank = l.find(' ');
        // Lines without a blank carry no headword and are skipped.
        if (blank == std::string::npos) continue;
        std::string rest = l.substr(blank + 1), word;
        if (!rest.empty() && rest[0] == '"') {
            // Inside quotes a backslash takes the next byte literally: "a\"b" gives a"b. Without a
            // closing quote the word runs to the end of the line.
            for (std::size_t i = 1; i < rest.size() && rest[i] != '"'; ++i) {
                if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
                word += rest[i];
            }
        } else {
            word = rest;
        }
        headwords.push_back(word);
    }
    return kFound;
}

CDictConnection::Status CDictConnection::Define(const std::string& database, const std::string& word,
                                                std::vector<std::vector<std::string>>& definitions) {
    definitions.clear();
    m_eof = m_closedBeforeAnswer = m_cancelled = m_timedOut = false;
    const Clock::time_point deadline = Clock::now() + m_limit;
    if (!SendCommand("DEFINE " + Quote(database) + " " + Quote(word), deadline)) return BrokenAtAnswer();
    std::size_t budget = kMaxReply;
    std::string line;
    if (!ReadLine(line, deadline, budget)) return BrokenAtAnswer();
    int status = StatusOf(line);
    if (status < 0) return Broken();
    if (status != 150) return status >= 400 ? kNotFound : Broken();
    // Each definition is a 151 line followed by its dot-ended text. The 250 line ends the reply,
    // and any other status breaks it.
    for (;;) {
        if (!ReadLine(line, deadline, budget)) return Ended();
        status = StatusOf(line);
        if (status == 250) break;
        if (status != 151) return Broken();
        definitions.emplace_back();
        if (!ReadText(definitions.back(), deadline, budget)) return Ended();
    }
    // A 150 reply that holds no definitions still counts as not found.
    return definitions.empty() ? kNotFound : kFound;
}
