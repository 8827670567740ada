#pragma once
// A named pipe for tests of code that must never wait on one. While the watch lives, a thread
// lets go of any reader waiting in the pipe's open (it opens the pipe for writing and closes it
// again, which gives the reader an empty file) and counts how often it had to: code that waited
// is caught, and the test ends instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class PipeWatch {
public:
    explicit PipeWatch(std::string path) : m_path(std::move(path)) {
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
        if (m_made) m_thread = std::thread([this] { Watch(); });
    }
    ~PipeWatch() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    bool Made() const { return m_made; }
    // How many times a reader had been waiting in the open.
    int Released() const { return m_released; }

private:
    void Watch() {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Without a reader the open fails at once (ENXIO).
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            ++m_released;
            ::close(fd);
        }
    }

    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_released{0};
    std::thread m_thread;
};
