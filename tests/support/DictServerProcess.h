#pragma once
// A dictionary server run by a child process as a user of the test's choosing, so that the socket
// that answers belongs to that user: under root the child becomes the user named (say "nobody")
// before it makes its socket; "" keeps the test's own user. Told where to listen (now or later),
// it greets each connection, finds every word and defines it as kDefinition, one connection at a
// time, and hands every byte it received back to the test.
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

class DictServerProcess {
public:
    static constexpr const char* kDefinition = "辞書の訳";

    // Whether the test may take on the user ("" always).
    static bool CanRunAs(const std::string& user) {
        return user.empty() || (::geteuid() == 0 && ::getpwnam(user.c_str()));
    }

    explicit DictServerProcess(const std::string& user) {
        const passwd* account = user.empty() ? nullptr : ::getpwnam(user.c_str());
        if (!user.empty() && (!account || ::geteuid() != 0)) return;
        const uid_t uid = account ? account->pw_uid : 0;
        const gid_t gid = account ? account->pw_gid : 0;
        int control[2], answer[2], received[2];
        if (::pipe2(control, O_CLOEXEC) != 0 || ::pipe2(answer, O_CLOEXEC) != 0 ||
            ::pipe2(received, O_CLOEXEC) != 0)
            return;
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(control[1]);
            ::close(answer[0]);
            ::close(received[0]);
            if (account &&
                (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(2);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            Serve(control[0], answer[1], received[1]);
            ::_exit(0);
        }
        ::close(control[0]);
        ::close(answer[1]);
        ::close(received[1]);
        m_control = control[1];
        m_answer = answer[0];
        m_received = received[0];
    }
    ~DictServerProcess() { Received(); }
    DictServerProcess(const DictServerProcess&) = delete;
    DictServerProcess& operator=(const DictServerProcess&) = delete;

    // Listens on the numeric address at the port (0: a free one); the port, 0 when it could not.
    int Listen(const std::string& address, int port) {
        const std::string request = address + " " + std::to_string(port) + "\n";
        int bound = 0;
        if (m_pid <= 0 ||
            ::write(m_control, request.data(), request.size()) !=
                static_cast<ssize_t>(request.size()) ||
            ::read(m_answer, &bound, sizeof bound) != static_cast<ssize_t>(sizeof bound))
            return 0;
        return bound;
    }

    // Ends the server; every byte it received, in order.
    std::string Received() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            char chunk[4096];
            ssize_t n;
            while ((n = ::read(m_received, chunk, sizeof chunk)) > 0)
                m_bytes.append(chunk, static_cast<std::size_t>(n));
            for (const int fd : {m_control, m_answer, m_received}) ::close(fd);
        }
        return m_bytes;
    }

private:
    static void Send(int fd, const std::string& bytes) {
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    // The child: one listening request, then the connections.
    static void Serve(int control, int answer, int received) {
        std::string request;
        char c;
        while (::read(control, &c, 1) == 1 && c != '\n') request += c;
        const std::size_t blank = request.find(' ');
        const std::string address = request.substr(0, blank);
        const int port = blank == std::string::npos ? 0 : std::stoi(request.substr(blank + 1));
        sockaddr_storage s{};
        socklen_t length = 0;
        auto* v4 = reinterpret_cast<sockaddr_in*>(&s);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&s);
        if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(static_cast<std::uint16_t>(port));
            length = sizeof *v4;
        } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(static_cast<std::uint16_t>(port));
            length = sizeof *v6;
        }
        const int listener = ::socket(s.ss_family, SOCK_STREAM, 0);
        int bound = 0;
        if (length && listener >= 0 &&
            ::bind(listener, reinterpret_cast<sockaddr*>(&s), length) == 0 &&
            ::listen(listener, 4) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&s), &length) == 0)
            bound = ntohs(s.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
        (void)!::write(answer, &bound, sizeof bound);
        if (!bound) return;
        for (;;) {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) return;
            Send(fd, "220 server <x>\r\n");
            std::string buffer;
            char chunk[512];
            ssize_t n;
            while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
                (void)!::write(received, chunk, static_cast<std::size_t>(n));
                buffer.append(chunk, static_cast<std::size_t>(n));
                std::size_t end;
                while ((end = buffer.find("\r\n")) != std::string::npos) {
                    const std::string command = buffer.substr(0, end);
                    buffer.erase(0, end + 2);
                    const std::size_t open = command.rfind(" \"");
                    const std::string word =
                        open == std::string::npos
                            ? ""
                            : command.substr(open + 2, command.size() - open - 3);
                    if (command.rfind("MATCH", 0) == 0)
                        Send(fd, "152 1 matches\r\ndb \"" + word + "\"\r\n.\r\n250 ok\r\n");
                    else
                        Send(fd, "150 1\r\n151 \"" + word + "\" db\r\n" + word + " <n>\r\n" +
                                     kDefinition + "\r\n.\r\n250 ok\r\n");
                }
            }
            ::close(fd);
        }
    }

    pid_t m_pid = -1;
    int m_control = -1, m_answer = -1, m_received = -1;
    std::string m_bytes;
};
