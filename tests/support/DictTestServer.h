#pragma once
// A dictionary server of the test's own on 127.0.0.1: it greets each connection and answers each
// command line with what the script gives, on a thread of its own, one connection at a time.
// The greeting may come late or never; an answer "" leaves the command unanswered, and an answer
// ending in "<close>" is sent and the connection then closed. While it holds the greeting or an
// answer back, the server watches for the client's close, and notes when it came.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class DictTestServer {
public:
    using Clock = std::chrono::steady_clock;
    using Script = std::function<std::string(const std::string& command)>;
    // greeting "" sends none; greetingDelay holds it back that long after the connection, and
    // answerDelay each answer that long after its command.
    DictTestServer(int port, std::string greeting, Script script,
                   std::chrono::milliseconds greetingDelay = std::chrono::milliseconds(0),
                   std::chrono::milliseconds answerDelay = std::chrono::milliseconds(0)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listener, 4);
        m_worker = std::thread([this, greeting = std::move(greeting), script = std::move(script), greetingDelay,
                                answerDelay] {
            for (;;) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) return;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_connection = fd;
                    m_acceptedAt = Clock::now();
                }
                bool open = Hold(fd, greetingDelay);
                if (open) Send(fd, greeting);
                std::string buffer;
                char chunk[512];
                ssize_t n;
                while (open && (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
                    buffer.append(chunk, static_cast<std::size_t>(n));
                    std::size_t end;
                    while (open && (end = buffer.find("\r\n")) != std::string::npos) {
                        const std::string command = buffer.substr(0, end);
                        buffer.erase(0, end + 2);
                        {
                            std::lock_guard<std::mutex> lock(m_mutex);
                            m_commands.push_back(command);
                            m_heardAt.push_back(Clock::now());
                        }
                        std::string answer = script(command);
                        const bool closing = answer.size() >= 7 && answer.compare(answer.size() - 7, 7, "<close>") == 0;
                        if (closing) answer.resize(answer.size() - 7);
                        open = Hold(fd, answerDelay);
                        if (open) Send(fd, answer);
                        if (closing) ::shutdown(fd, SHUT_RDWR);
                    }
                }
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_connection = -1;
                    m_closedAt = Clock::now();
                }
                ::close(fd);
            }
        });
    }
    ~DictTestServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        {
            // A connection the program left open ends too.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_connection >= 0) ::shutdown(m_connection, SHUT_RDWR);
        }
        m_worker.join();
        ::close(m_listener);
    }
    DictTestServer(const DictTestServer&) = delete;
    DictTestServer& operator=(const DictTestServer&) = delete;

    // The command lines received so far, in order.
    std::vector<std::string> Commands() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    // When each command line came, in order.
    std::vector<Clock::time_point> HeardAt() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_heardAt;
    }
    // When the last connection was taken, and when it ended (the client's close seen, or the
    // server's own); none before.
    std::optional<Clock::time_point> AcceptedAt() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_acceptedAt;
    }
    std::optional<Clock::time_point> ClosedAt() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closedAt;
    }

    static constexpr const char* kGreeting = "220 test server <x>\r\n";
    // A MATCH reply that finds the word.
    static std::string Matched(const std::string& word) {
        return "152 1 matches\r\ndb \"" + word + "\"\r\n.\r\n250 ok\r\n";
    }
    // The word of a MATCH or DEFINE command line (its last quoted argument, without escapes).
    static std::string WordOf(const std::string& command) {
        const std::size_t open = command.rfind(" \"");
        if (open == std::string::npos || command.size() < open + 3) return std::string();
        return command.substr(open + 2, command.size() - open - 3);
    }

private:
    static void Send(int fd, const std::string& bytes) {
        if (!bytes.empty()) ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // Waits the delay; false as soon as the connection ends (the client closed it, or the server
    // is going away) instead.
    static bool Hold(int fd, std::chrono::milliseconds delay) {
        const Clock::time_point until = Clock::now() + delay;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return true;
            pollfd p{fd, POLLRDHUP, 0};
            if (::poll(&p, 1, static_cast<int>(left)) > 0) return false;
        }
    }
    int m_listener = -1;
    int m_connection = -1;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::vector<Clock::time_point> m_heardAt;
    std::optional<Clock::time_point> m_acceptedAt, m_closedAt;
    std::thread m_worker;
};
