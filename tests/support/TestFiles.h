#pragma once
// Reading and writing whole files in tests. A read never waits: what stands at the name may be a
// FIFO (a test of the save's roads plants them, and a fault may leave one where a file belongs),
// whose open and read would block for good. It is opened without blocking and read as far as it
// has bytes; a FIFO without a writer reads as empty.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

inline std::string Slurp(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // the end, an error, or a pipe with nothing waiting in it
        }
    }
    ::close(fd);
    return bytes;
}

// Writes the bytes over what stands at the name; a FIFO without a reader is not waited for.
inline void Put(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    ::close(fd);
}
