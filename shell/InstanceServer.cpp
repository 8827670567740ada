/*
 * Serves a Unix-domain stream socket at one path. Listen binds and listens, and a Qt notifier on
 * the listening socket drives OnAcceptReady, which accepts each pending connection whose peer has
 * this process's effective uid and gives it a read notifier and a single-shot timeout. OnReadable
 * gathers bytes in the connection's buffer until the header's declared length is met, decodes the
 * payload, passes it to the handler and answers with one byte. Drop frees a connection's notifier
 * and timer, closes its descriptor and erases its map entry, and OnReadable checks that entry
 * again after the handler. The destructor drops every connection, then unlinks the socket file
 * only if its inode still matches the one recorded at bind.
 */
#include "InstanceServer.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace {
// The frame is 4 magic bytes at offset 0, a 32-bit payload length at offset 4, then the payload.
constexpr std::size_t kHeader = 8;  // magic and payload length

// Little-endian: bytes 01 00 00 00 give 1, and 00 01 00 00 give 256. The caller makes sure at + 4
// <= size; every caller first checks that the buffer holds kHeader bytes.
std::uint32_t U32At(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}
}  // namespace

// The notifier and timer are raw pointers owned by this entry; only Drop frees them, and
// destroying the entry does not.
struct CInstanceServer::Connection {
    std::string bytes;
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;
};

CInstanceServer::CInstanceServer(std::string socketPath) : m_path(std::move(socketPath)) {}

// Passing false deletes each connection's notifier and timer now instead of queueing them.
CInstanceServer::~CInstanceServer() {
    while (!m_connections.empty()) Drop(m_connections.begin()->first, false);
    // A server that never listened owns no socket file, no notifier and no descriptor.
    if (m_fd < 0) return;
    delete m_notifier;
    // Removed under the start-up lock, and only when the file is still this server's socket.
    const int lock = instance_detail::Lock(m_path);
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0 && st.st_ino == m_inode) ::unlink(m_path.c_str());
    ::close(m_fd);
    instance_detail::Unlock(lock);
}

bool CInstanceServer::Listen() {
    if (m_fd >= 0) return true;
    sockaddr_un a{};
    // The path and its terminating zero must fit in sun_path. The zero comes from
    // value-initialising a.
    if (m_path.empty() || m_path.size() >= sizeof a.sun_path) return false;
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, m_path.data(), m_path.size());
    // A non-blocking socket lets the accept loop in OnAcceptReady end when accept4 fails, instead
    // of waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ::unlink(m_path.c_str());  // a socket that nobody answers, left by a crashed instance
    struct stat st {};
    // If any step fails, the descriptor is closed. chmod limits the socket to its owner, and lstat
    // records the inode that the destructor compares.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::chmod(m_path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0 ||
        ::lstat(m_path.c_str(), &st) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_inode = st.st_ino;
    // Read readiness on a listening socket means that connections are pending.
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { OnAcceptReady(); });
    return true;
}

// Accepts until accept4 fails, so one notification drains the whole backlog.
void CInstanceServer::OnAcceptReady() {
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        ucred cred{};
        socklen_t len = sizeof cred;
        // SO_PEERCRED gives the credentials of the connecting process.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid()) {
            ::close(fd);  // another user's process: no word
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        // The lambdas capture the fd, not the Connection. OnReadable and Drop look the fd up in
        // m_connections, so a signal that arrives after Drop finds nothing and returns.
        QObject::connect(c->notifier, &QSocketNotifier::activated, [this, fd] { OnReadable(fd); });
        c->timer = new QTimer;
        c->timer->setSingleShot(true);
        // Runs inside the timer's own handler, so Drop's default queued deletion applies.
        QObject::connect(c->timer, &QTimer::timeout, [this, fd] { Drop(fd); });
        c->timer->start(kReadTimeoutMs);
        m_connections[fd] = std::move(c);
    }
}

void CInstanceServer::OnReadable(int fd) {
    auto it = m_connections.find(fd);
    if (it == m_connections.end()) return;
    std::string& bytes = it->second->bytes;
    // Complete means exactly header plus declared payload: a declared length of 20 needs 28 bytes.
    auto complete = [&bytes] { return bytes.size() >= kHeader && bytes.size() == kHeader + U32At(bytes, 4); };
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            bytes.append(buf, static_cast<std::size_t>(n));
            // This check runs after every append once 8 bytes are in, so a buffer never grows more
            // than one 4096-byte receive past kHeader + kMaxHandOverPayload.
            if (bytes.size() >= kHeader &&
                (std::memcmp(bytes.data(), kHandOverMagic, 4) != 0 ||
                 U32At(bytes, 4) > kMaxHandOverPayload || bytes.size() > kHeader + U32At(bytes, 4))) {
                Drop(fd);  // not ours, too large, or more than one request
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing more can be read now. If the request is incomplete, the notifier calls again.
        if (n < 0 && errno == EAGAIN) break;
        if (n == 0 && complete()) break;  // the sender has said all it says
        Drop(fd);  // closed (or failed) before a whole request came
        return;
    }
    if (!complete()) return;  // more to come
    HandOverRequest request;
    // The payload starts after the 8 header bytes.
    const bool valid = DecodeHandOver(std::string_view(bytes).substr(kHeader), request);
    // Nothing more is read from this connection, whatever the handler does meanwhile.
    it->second->notifier->setEnabled(false);
    it->second->timer->stop();
    // Only a valid request that reaches a handler gets the 'K' byte. Any other is closed without
    // an answer.
    if (valid && m_handler) {
        m_handler(request);
        // it and bytes may refer to an erased entry after the handler, so the map is searched
        // again by fd.
        if (!m_connections.count(fd)) return;  // dropped while the handler ran
        const char answer = 'K';
        (void)::send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // We are inside this connection's notifier handler, so the default queued deletion is needed
    // here.
    Drop(fd);
}

void CInstanceServer::Drop(int fd, bool later) {
    auto it = m_connections.find(fd);
    // An unknown fd is ignored, so a second Drop of the same connection (timeout, then read) does
    // nothing.
    if (it == m_connections.end()) return;
    // The notifier is disabled and the timer stopped before they are freed, so neither fires again
    // for a closed fd.
    it->second->notifier->setEnabled(false);
    it->second->timer->stop();
    if (later) {
        it->second->notifier->deleteLater();
        it->second->timer->deleteLater();
    } else {
        delete it->second->notifier;
        delete it->second->timer;
    }
    ::close(fd);
    m_connections.erase(it);
}
