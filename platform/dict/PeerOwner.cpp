#include "PeerOwner.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// One end of a connection: an IPv4 address mapped into IPv6 is taken as IPv4, as the kernel
// keeps such a connection with IPv4's.
struct End {
    int family = AF_UNSPEC;
    std::uint32_t address[4]{};  // network byte order
    std::uint16_t port = 0;      // network byte order

    bool operator==(const End&) const = default;
};

bool EndOf(const sockaddr_storage& s, End& end) {
    end = End{};
    if (s.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&s);
        end.family = AF_INET;
        end.address[0] = a->sin_addr.s_addr;
        end.port = a->sin_port;
        return true;
    }
    if (s.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&s);
        end.port = a->sin6_port;
        if (IN6_IS_ADDR_V4MAPPED(&a->sin6_addr)) {
            end.family = AF_INET;
            std::memcpy(&end.address[0], a->sin6_addr.s6_addr + 12, 4);
        } else {
            end.family = AF_INET6;
            std::memcpy(end.address, a->sin6_addr.s6_addr, 16);
        }
        return true;
    }
    return false;
}

// The two ends of a connected socket, of one family.
bool EndsOf(int fd, End& local, End& peer) {
    sockaddr_storage l{}, p{};
    socklen_t ll = sizeof l, pl = sizeof p;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&l), &ll) == 0 &&
           ::getpeername(fd, reinterpret_cast<sockaddr*>(&p), &pl) == 0 && EndOf(l, local) &&
           EndOf(p, peer) && local.family == peer.family;
}

// An end as the kernel's diagnostics give it; IPv4 in an IPv6 socket is mapped there.
End DiagEnd(std::uint8_t family, const __be32 (&address)[4], __be16 port) {
    sockaddr_storage s{};
    if (family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&s);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = address[0];
        a->sin_port = port;
    } else {
        auto* a = reinterpret_cast<sockaddr_in6*>(&s);
        a->sin6_family = AF_INET6;
        std::memcpy(a->sin6_addr.s6_addr, address, 16);
        a->sin6_port = port;
    }
    End end;
    EndOf(s, end);
    return end;
}

enum class Asked { kOwner, kNotYet, kUnknown };

// Asks the kernel for the socket whose own end is the peer's and whose other end is ours.
Asked AskKernel(const End& local, const End& peer, uid_t& owner) {
    const int nl = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0) return Asked::kUnknown;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST;  // one socket, looked up by its ends
    ask.header.nlmsg_seq = 1;
    ask.request.sdiag_family = static_cast<std::uint8_t>(peer.family);
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = ~0u;
    ask.request.id.idiag_sport = peer.port;
    ask.request.id.idiag_dport = local.port;
    std::memcpy(ask.request.id.idiag_src, peer.address, sizeof peer.address);
    std::memcpy(ask.request.id.idiag_dst, local.address, sizeof local.address);
    ask.request.id.idiag_cookie[0] = ask.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    alignas(nlmsghdr) char reply[8192];
    ssize_t n = -1;
    if (::sendto(nl, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        static_cast<ssize_t>(sizeof ask)) {
        // The kernel answers within the request; a second is plenty.
        pollfd p{nl, POLLIN, 0};
        if (::poll(&p, 1, 1000) > 0) n = ::recv(nl, reply, sizeof reply, MSG_DONTWAIT);
    }
    ::close(nl);
    const auto* h = reinterpret_cast<const nlmsghdr*>(reply);
    if (n < 0 || !NLMSG_OK(h, static_cast<std::size_t>(n))) return Asked::kUnknown;
    if (h->nlmsg_type == NLMSG_ERROR) {
        const auto* e = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
        // No such socket yet: the connection is still on its way to the server's queue.
        return h->nlmsg_len >= NLMSG_LENGTH(sizeof *e) && e->error == -ENOENT ? Asked::kNotYet
                                                                              : Asked::kUnknown;
    }
    if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return Asked::kUnknown;
    const auto* m = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
    // Until the server's side has our last handshake packet the kernel gives the listening socket
    // or the half-open one (which it shows as root's) in its place.
    if (m->idiag_state == TCP_LISTEN || m->idiag_state == TCP_SYN_RECV) return Asked::kNotYet;
    // A socket being closed is shown as root's too: only an established connection tells.
    if (m->idiag_state != TCP_ESTABLISHED ||
        !(DiagEnd(m->idiag_family, m->id.idiag_src, m->id.idiag_sport) == peer) ||
        !(DiagEnd(m->idiag_family, m->id.idiag_dst, m->id.idiag_dport) == local))
        return Asked::kUnknown;
    owner = m->idiag_uid;
    return Asked::kOwner;
}

bool IsLoopback(const End& end) {
    if (end.family == AF_INET) return (ntohl(end.address[0]) >> 24) == 127;
    static constexpr unsigned char kIn6Loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, 0, 0, 0, 0, 1};
    return end.family == AF_INET6 &&
           std::memcmp(end.address, kIn6Loopback, sizeof kIn6Loopback) == 0;
}

}  // namespace

bool CPeerOwner::PeerIsElsewhere(int fd) {
    End local, peer;
    return EndsOf(fd, local, peer) && !IsLoopback(peer);
}

std::optional<uid_t> CPeerOwner::OwnerOfPeer(int fd) {
    End local, peer;
    if (!EndsOf(fd, local, peer)) return std::nullopt;
    // Over loopback the server's side is established a moment after ours; a second is plenty
    // also on a busy machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        uid_t owner = 0;
        const Asked asked = AskKernel(local, peer, owner);
        if (asked == Asked::kOwner) return owner;
        if (asked == Asked::kUnknown || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

uid_t CPeerOwner::FirstOrdinaryUid(const std::string& loginDefs) {
    uid_t first = 1000;
    std::istringstream in(loginDefs);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, value;
        if (!(words >> name >> value) || name != "UID_MIN" || value[0] < '0' || value[0] > '9')
            continue;
        // Written as C writes numbers (login.defs allows octal and hex); the last one counts.
        char* end = nullptr;
        errno = 0;
        const unsigned long long n = std::strtoull(value.c_str(), &end, 0);
        if (errno == 0 && *end == '\0' && n <= 0xFFFFFFFEu) first = static_cast<uid_t>(n);
    }
    return first;
}

bool CPeerOwner::IsUserRootOrSystem(uid_t owner) {
    if (owner == ::geteuid() || owner == 0) return true;
    std::ifstream in("/etc/login.defs", std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return owner < FirstOrdinaryUid(text.str());
}

std::string CPeerOwner::AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address->sa_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(address);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(a->sin_port));
    }
    if (address->sa_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(address);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(a->sin6_port));
    }
    return std::string();
}
