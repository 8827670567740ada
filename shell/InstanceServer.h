#pragma once
// The running instance's end of the single-instance channel: it accepts connections of this
// user only, reads one request from each (within a few seconds), gives valid requests to the
// handler and answers once the handler has returned.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "InstanceChannel.h"

class QSocketNotifier;
class QTimer;

class CInstanceServer {
public:
    using Handler = std::function<void(const HandOverRequest&)>;

    explicit CInstanceServer(std::string socketPath);
    // Stops serving and removes the socket, when it is still this server's.
    ~CInstanceServer();
    CInstanceServer(const CInstanceServer&) = delete;
    CInstanceServer& operator=(const CInstanceServer&) = delete;

    const std::string& SocketPath() const { return m_path; }
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    bool IsListening() const { return m_fd >= 0; }

    // Binds the socket (whatever file stands at the path is replaced) and listens. The caller
    // holds the start-up lock.
    bool Listen();

    // The time a connection has to deliver its whole request.
    static constexpr int kReadTimeoutMs = 5000;

private:
    struct Connection;
    void OnAcceptReady();
    void OnReadable(int fd);
    // Closes a connection; its notifier and timer go at once, or (from their own handlers) once
    // control is back in the event loop.
    void Drop(int fd, bool later = true);

    std::string m_path;
    int m_fd = -1;
    unsigned long long m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
    Handler m_handler;
    std::map<int, std::unique_ptr<Connection>> m_connections;
};
