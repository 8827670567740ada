/*
 * Carries a second start's folder and arguments to a running instance over a per-user local
 * socket. RuntimeFolder and InstanceSocketPath choose the path; EncodeHandOver and DecodeHandOver
 * frame and check a request; Connect, SendAll and WaitAnswer carry one exchange against a deadline
 * on non-blocking descriptors waited on by poll. StartInstance takes the lock beside the socket,
 * probes it, then hands over or listens.
 */
#include "InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Codec932.h"
#include "InstanceServer.h"
#include "SystemCalls.h"

namespace {


void PutU32(std::string& out, std::uint32_t v) {
    // Little-endian: 258 is written as the bytes 02 01 00 00.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool GetU32(std::string_view& in, std::uint32_t& v) {
    // On success the four bytes are consumed from the view, so repeated calls read the fields in
    // order.
    if (in.size() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(4);
    return true;
}

bool IsCleanUtf8(std::string_view s) {
    // A text with a NUL, or with any bytes the converter counts as invalid, is rejected.
    if (s.find('\0') != std::string_view::npos) return false;
    int invalid = 0;
    utf::Utf8ToUtf16(s, &invalid);
    return invalid == 0;
}

// A folder of this user that nobody else can enter or change.
bool IsPrivateFolder(const std::string& path) {
    // lstat does not follow a link, so a link to a folder fails the directory test; the mode bits
    // 077 must all be clear.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Strictly less, leaving room for the terminating zero that the zeroed address supplies.
bool FitsSocketAddress(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.data(), path.size());
    return a;
}

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Never negative: a passed deadline gives 0, on which poll returns at once.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for the socket to be ready for the events; false at the deadline or on an error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, MsLeft(deadline));
        if (r > 0) return true;
        if (r == 0 || errno != EINTR) return false;
    }
}

bool PeerIsThisUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // Only the same effective user id passes; a failed query fails too.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

enum class Probe { Connected, Nobody, Busy, Failed };

// Connects without waiting: a full backlog (an instance that does not accept) is Busy.
Probe Connect(const std::string& path, int& fd) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Probe::Failed;
    const sockaddr_un a = AddressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        if (PeerIsThisUser(fd)) return Probe::Connected;
        ::close(fd);
        fd = -1;
        return Probe::Failed;  // someone else's socket: never talk to it
    }
    const int err = errno;
    ::close(fd);
    fd = -1;
    // No socket file (ENOENT) or one nobody listens on (ECONNREFUSED) means no instance; EAGAIN is
    // the full backlog.
    if (err == ECONNREFUSED || err == ENOENT) return Probe::Nobody;
    if (err == EAGAIN) return Probe::Busy;
    return Probe::Failed;
}

bool SendAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the error returns false instead.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Waits for the one-byte answer; false at the deadline or when the instance closes without one
// (it refused the request).
bool WaitAnswer(int fd, Clock::time_point deadline) {
    for (;;) {
        char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n == 1) return true;
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(fd, POLLIN, deadline)) return false;
            continue;
        }
        return false;
    }
}

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when it is absolute and private to this user.
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    struct stat st {};
    // A TMPDIR that is relative or not an existing folder falls back to /tmp.
    if (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) base = "/tmp";
    const std::string folder = base + "/quelt-" + std::to_string(::geteuid());
    // An existing folder is accepted here but must still pass the private check, so one made by
    // another user or opened to others gives empty.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    return IsPrivateFolder(folder) ? folder : std::string();
}

}  // namespace

std::string EncodeHandOver(const HandOverRequest& request) {
    if (request.args.size() > kMaxHandOverArgs) return std::string();
    std::string payload;
    PutU32(payload, static_cast<std::uint32_t>(request.args.size() + 1));
    auto text = [&payload](const std::string& s) {
        if (!IsCleanUtf8(s)) return false;
        PutU32(payload, static_cast<std::uint32_t>(s.size()));
        payload += s;
        // The size is checked after each text, so an over-long request stops as soon as it passes
        // the limit.
        return payload.size() <= kMaxHandOverPayload;
    };
    if (!text(request.cwd)) return std::string();
    for (const std::string& a : request.args)
        if (!text(a)) return std::string();
    std::string message(kHandOverMagic, sizeof kHandOverMagic);
    PutU32(message, static_cast<std::uint32_t>(payload.size()));
    // Example: cwd "/a" and argument "x" give a 15-byte payload (count 4, "/a" 6, "x" 5), so the
    // message is 4 + 4 + 15 = 23 bytes.
    return message + payload;
}

bool DecodeHandOver(std::string_view payload, HandOverRequest& request) {
    if (payload.size() > kMaxHandOverPayload) return false;
    std::uint32_t count = 0;
    // Zero is refused because the working folder is always the first text; more than 257 texts are
    // refused too.
    if (!GetU32(payload, count) || count == 0 || count > kMaxHandOverArgs + 1) return false;
    HandOverRequest r;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t len = 0;
        // A length past the bytes left rejects a truncated payload.
        if (!GetU32(payload, len) || len > payload.size()) return false;
        const std::string_view s = payload.substr(0, len);
        if (!IsCleanUtf8(s)) return false;
        (i == 0 ? r.cwd : r.args.emplace_back()) = std::string(s);
        payload.remove_prefix(len);
    }
    // Bytes left after the last text reject the whole payload, and the caller's request stays
    // unchanged.
    if (!payload.empty()) return false;
    request = std::move(r);
    return true;
}

std::string InstanceSocketPath() {
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return std::string();
    const std::string path = folder + "/quelt-instance.sock";
    // Empty when no private folder exists or the path is too long for a socket address.
    return FitsSocketAddress(path) ? path : std::string();
}

HandOverResult HandOver(const std::string& socketPath, const HandOverRequest& request,
                        int timeoutMs) {
    if (socketPath.empty() || !FitsSocketAddress(socketPath)) return HandOverResult::NoInstance;
    int fd = -1;
    switch (Connect(socketPath, fd)) {
        case Probe::Connected: break;
        case Probe::Nobody: return HandOverResult::NoInstance;
        default: return HandOverResult::NoReply;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string message = EncodeHandOver(request);
    // A request over the limits yields an empty message, so nothing is sent and the result is
    // NoReply.
    const bool answered =
        !message.empty() && SendAll(fd, message, deadline) && WaitAnswer(fd, deadline);
    ::close(fd);
    return answered ? HandOverResult::Handled : HandOverResult::NoReply;
}

namespace instance_detail {

int Lock(const std::string& socketPath) {
    if (socketPath.empty()) return -1;
    const std::string lockPath = socketPath + ".lock";
    // O_NOFOLLOW makes the open fail when the lock path is a symbolic link.
    const int fd = sys_io::Open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    // Another start holds it only while it decides; a stopped one is not waited for long.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(3);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A busy lock is retried every 10 ms; another error or the 3-second deadline ends the
        // wait, and the descriptor is returned either way.
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fd;
}

void Unlock(int fd) {
    if (fd >= 0) sys_io::Close(fd);  // closing releases the lock
}

}  // namespace instance_detail

InstanceStart StartInstance(CInstanceServer& server, bool singleInstance,
                            const HandOverRequest& request, int timeoutMs) {
    const std::string& path = server.SocketPath();
    if (path.empty() || !FitsSocketAddress(path)) return InstanceStart::Alone;
    // Locking before the probe keeps two starts from both finding nobody and both listening.
    const int lock = instance_detail::Lock(path);
    int fd = -1;
    const Probe probe = Connect(path, fd);
    InstanceStart result = InstanceStart::Alone;
    if (probe == Probe::Connected && singleInstance) {
        // The request goes out under the lock; the answer is awaited without it.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        const std::string message = EncodeHandOver(request);
        const bool sent = !message.empty() && SendAll(fd, message, deadline);
        // Released before the answer wait, so other starts waiting up to 3 seconds for the lock
        // are not held for the instance's whole timeout.
        instance_detail::Unlock(lock);
        const bool answered = sent && WaitAnswer(fd, deadline);
        ::close(fd);
        return answered ? InstanceStart::HandedOver : InstanceStart::Alone;
    }
    // Reached when the start is not single-instance (its connection is closed unused) or the probe
    // was Busy or Failed, all of which run alone.
    if (fd >= 0) ::close(fd);
    // Serving only when nobody answered and Listen succeeded; a failed Listen leaves the process
    // alone.
    if (probe == Probe::Nobody && server.Listen()) result = InstanceStart::Serving;
    instance_detail::Unlock(lock);
    return result;
}
