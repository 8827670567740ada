#pragma once
// CPeerOwner: who is at the other end of a TCP connection to this machine. A server reached on a
// loopback address is a process of this machine, and any local user may listen on a port that
// no other holds; the kernel's socket diagnostics (NETLINK_SOCK_DIAG) name the user who created
// the socket that answers, which for an accepted connection is the owner of the listening socket.
#include <sys/socket.h>
#include <sys/types.h>

#include <optional>
#include <string>

class CPeerOwner {
public:
    // Whether the connected socket's peer is on another machine: its address is known and is no
    // loopback address (127.0.0.0/8, ::1, or one of those mapped into IPv6).
    static bool PeerIsElsewhere(int fd);
    // The user owning the socket at the other end of a connected TCP socket to this machine; none
    // when it cannot be learned, also when that socket is not (or no longer) an established
    // connection a moment after ours is: the kernel shows a connection being accepted or closed
    // as root's.
    static std::optional<uid_t> OwnerOfPeer(int fd);

    // Whether a server of this owner may be spoken to: the user, root, or a system account (an
    // id below the first ordinary user's), the accounts system dictionary servers run under.
    static bool IsUserRootOrSystem(uid_t owner);
    // The first ordinary user's id as a login.defs text gives it (UID_MIN), else 1000.
    static uid_t FirstOrdinaryUid(const std::string& loginDefs);

    // An address and port as "127.0.0.1:2628" or "[::1]:2628".
    static std::string AddressText(const sockaddr* address);
};
