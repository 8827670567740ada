#pragma once
// openssl's test server in its HTTP mode on 127.0.0.1, with a throwaway certificate for the
// given subject alternative names: each file below its folder is a whole reply.
#include <sys/types.h>

#include <string>

class TlsTestServer {
public:
    TlsTestServer(const std::string& folder, const std::string& altNames);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    bool Ready() const { return m_ready; }
    // "https://127.0.0.1:<port>"
    std::string Base() const;
    std::string Certificate() const { return m_folder + "/cert.pem"; }
    // The reply to a path: the status line and headers (each ended by CR LF), then the body.
    void Serve(const std::string& path, const std::string& head, const std::string& body = "");

private:
    std::string m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
    bool m_ready = false;
};
