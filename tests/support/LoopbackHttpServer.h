#pragma once
// A small HTTP server on 127.0.0.1 for tests: it answers each request on a thread of its own
// with what the test's handler gives, and records the requests it got.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;                // the path with its query
        std::vector<std::string> headers;  // "Name: value" in the order received
        // The values of a header (name compared without case).
        std::vector<std::string> Values(const std::string& name) const;
    };
    struct Reply {
        int status = 200;
        std::vector<std::string> headers;  // "Name: value"
        std::string body;
        bool silent = false;  // accept the request and never answer
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    std::string Base() const;
    std::vector<Request> Requests() const;

private:
    void Serve();
    void Answer(int fd);

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::vector<int> m_silent;  // connections kept open without an answer
    std::thread m_thread;
};
