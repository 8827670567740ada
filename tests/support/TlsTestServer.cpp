/*
 * Runs a local HTTPS server for tests. The constructor has openssl create a self-signed P-256
 * certificate for the given subjectAltName, picks a free loopback port, and forks openssl s_server
 * in HTTP mode with the test folder as its working directory. It then polls the port until it
 * accepts connections. Serve writes files into that folder, and Base gives the URL prefix for
 * them.
 */
#include "TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return addr;
}

// Binding port 0 lets the kernel pick a free port; the socket is closed right away so the server
// can bind that number.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

bool Connects(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = Loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

TlsTestServer::TlsTestServer(const std::string& folder, const std::string& altNames)
    : m_folder(folder) {
    std::filesystem::create_directories(folder + "/soft");
    const std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1"
        " -nodes -days 2 -subj /CN=quelt-test -keyout '" +
        folder + "/key.pem' -out '" + folder + "/cert.pem' -addext subjectAltName=" + altNames +
        " >/dev/null 2>&1";
    // Without a certificate no server is started and m_pid stays unset.
    if (std::system(cmd.c_str()) != 0) return;
    m_port = FreePort();
    m_pid = ::fork();
    if (m_pid == 0) {
        // The server goes with the test, and keeps none of its output channels open.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = ::open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2}) ::dup2(devNull, fd);
        if (::chdir(folder.c_str()) != 0) _exit(127);
        const std::string accept = "127.0.0.1:" + std::to_string(m_port);
        ::execlp("openssl", "openssl", "s_server", "-quiet", "-HTTP", "-accept", accept.c_str(),
                 "-cert", "cert.pem", "-key", "key.pem", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Up to 100 tries at 50 ms intervals, about five seconds.
    for (int i = 0; i < 100 && !m_ready; ++i) {
        m_ready = Connects(m_port);
        if (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TlsTestServer::~TlsTestServer() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::string TlsTestServer::Base() const { return "https://127.0.0.1:" + std::to_string(m_port); }

void TlsTestServer::Serve(const std::string& path, const std::string& head,
                          const std::string& body) {
    // In HTTP mode s_server sends the file's bytes as they stand, so the file holds the status and
    // header lines, then CRLF, then the body.
    std::ofstream(m_folder + path, std::ios::binary) << head << "\r\n" << body;
}
