#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests, on a port the system picks: it answers each
// request on a thread of its own with what the test's handler gives, and records the requests
// it got, each with its body (read to the length it declares) and its bytes as they came. A
// chunked body is refused with 411. With TLS it speaks https under a certificate for 127.0.0.1
// and localhost from a throwaway authority of its own, made in memory when it starts (no key is
// stored, nothing expires); a client trusts it only when the test hands it the authority's file.
#include <atomic>
#include <functional>
#include <memory>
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
        std::string body;
        std::string raw;  // the request's bytes, head and body
        // The values of a header (name compared without case).
        std::vector<std::string> Values(const std::string& name) const;
    };
    struct Reply {
        int status = 200;
        std::vector<std::string> headers;  // "Name: value"
        std::string body;
        bool silent = false;  // accept the request and never answer
        int delayMs = 0;      // wait this long before answering
        long cutAt = -1;      // close the connection after this many body bytes (-1: never)
        int dribbleMs = 0;    // send the body a byte at a time, this long apart
    };
    using Handler = std::function<Reply(const Request&)>;

    enum class Scheme { Http, Https };
    explicit LoopbackHttpServer(Handler handler, Scheme scheme = Scheme::Http);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" (or https)
    std::string Base() const;
    std::vector<Request> Requests() const;
    // The authority's certificate (PEM) for the client to trust; empty without TLS.
    const std::string& AuthorityFile() const { return m_authorityFile; }

private:
    struct Tls;
    class Channel;
    void Serve();
    // Reads one request and answers it; false when the connection is to stay open unanswered.
    bool Answer(Channel& channel);

    Handler m_handler;
    std::unique_ptr<Tls> m_tls;
    std::string m_folder;  // holds the authority's file
    std::string m_authorityFile;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::vector<std::unique_ptr<Channel>> m_silent;  // connections kept open without an answer
    std::thread m_thread;
};
