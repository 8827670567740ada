/*
 * Runs a loopback HTTP or HTTPS server for tests. The constructor makes the TLS material, writes
 * the authority's certificate to a temporary folder, binds a listening socket on a port the system
 * picks, and then starts one thread running Serve. Serve accepts connections one at a time and
 * wraps each in a Channel. Answer reads the head up to the blank line, then the body by
 * Content-Length, records the request under the mutex, asks the handler for a reply and writes it
 * with Connection: close. The destructor sets m_stop, which every wait loop checks, before it
 * joins the thread.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Only ASCII letters are folded and other bytes are kept, which is enough to compare header names
// and the Transfer-Encoding value without case.
std::string LowerText(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A certificate valid from an hour ago with no end ("99991231235959Z").
X509* NewCertificate(EVP_PKEY* key, long serial, const char* commonName) {
    // The version value 2 means X.509 v3. notBefore is set an hour back so a client whose clock
    // runs a little behind still accepts the certificate. The caller owns the result and must free
    // it.
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    ASN1_TIME_set_string(X509_getm_notAfter(cert), "99991231235959Z");
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

// The context names both issuer and subject so that values such as "hash" and "keyid" can be
// worked out from their keys. A value the library rejects leaves the certificate without that
// extension and gives no error.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

}  // namespace

// The throwaway authority and the server's certificate and key, in memory.
struct LoopbackHttpServer::Tls {
    // Both are owned here and freed in the destructor; the authority is kept so the constructor
    // can write it out as PEM.
    SSL_CTX* ctx = nullptr;
    X509* authority = nullptr;
    ~Tls() {
        SSL_CTX_free(ctx);
        X509_free(authority);
    }
    // The authority must get its subject key identifier before the server certificate is made,
    // because that certificate's "keyid" identifier is read from it. The context takes its own
    // references to the certificate and key, so the local ones are freed afterwards, and the
    // authority's key is dropped with them.
    bool Make() {
        EVP_PKEY* caKey = EVP_EC_gen("P-256");
        EVP_PKEY* key = EVP_EC_gen("P-256");
        if (!caKey || !key) return false;
        authority = NewCertificate(caKey, 1, "QUELT test authority");
        X509_set_issuer_name(authority, X509_get_subject_name(authority));
        AddExtension(authority, authority, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(authority, authority, NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(authority, authority, NID_subject_key_identifier, "hash");
        X509_sign(authority, caKey, EVP_sha256());

        X509* cert = NewCertificate(key, 2, "127.0.0.1");
        X509_set_issuer_name(cert, X509_get_subject_name(authority));
        AddExtension(cert, authority, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, authority, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        AddExtension(cert, authority, NID_ext_key_usage, "serverAuth");
        AddExtension(cert, authority, NID_authority_key_identifier, "keyid");
        X509_sign(cert, caKey, EVP_sha256());

        ctx = SSL_CTX_new(TLS_server_method());
        const bool ok = ctx && SSL_CTX_use_certificate(ctx, cert) == 1 &&
                        SSL_CTX_use_PrivateKey(ctx, key) == 1;
        X509_free(cert);
        EVP_PKEY_free(key);
        EVP_PKEY_free(caKey);
        return ok;
    }
};

// One connection, plain or under TLS; reads wait at most 50 ms at a time.
class LoopbackHttpServer::Channel {
public:
    // Without a context m_ok stays true. With TLS it waits up to 5 s for the client's first bytes
    // before the handshake, so a client that connects and sends nothing cannot hold SSL_accept.
    Channel(int fd, SSL_CTX* ctx) : m_fd(fd) {
        if (ctx) {
            m_ssl = SSL_new(ctx);
            SSL_set_fd(m_ssl, fd);
            pollfd p{fd, POLLIN, 0};
            m_ok = ::poll(&p, 1, 5000) > 0 && SSL_accept(m_ssl) == 1;
        }
    }
    ~Channel() {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        ::close(m_fd);
    }
    bool Ok() const { return m_ok; }
    // Bytes read; 0 when none came in time; -1 at the end or on an error.
    long Receive(char* buf, std::size_t size) {
        // Bytes TLS has already decrypted and buffered do not show on the socket, so polling then
        // could wait for data that is already there.
        if (!m_ssl || SSL_pending(m_ssl) == 0) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) return 0;
        }
        const long n = m_ssl ? SSL_read(m_ssl, buf, static_cast<int>(size))
                             : ::recv(m_fd, buf, size, 0);
        // A zero from recv or SSL_read means the peer closed. It becomes -1, so that 0 keeps its
        // meaning of nothing arriving in time.
        return n > 0 ? n : -1;
    }
    // False when the client has gone.
    bool Send(const char* data, std::size_t size) {
        // Loops over partial writes. For plain sockets MSG_NOSIGNAL stops a closed peer from
        // raising SIGPIPE; SSL_write has no such flag, which is why the constructor ignores that
        // signal for https.
        for (std::size_t done = 0; done < size;) {
            const long n = m_ssl ? SSL_write(m_ssl, data + done, static_cast<int>(size - done))
                                 : ::send(m_fd, data + done, size - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Sends TLS close_notify, then half-closes the socket so the client sees the end of the reply.
    void EndWriting() {
        if (m_ssl) SSL_shutdown(m_ssl);
        ::shutdown(m_fd, SHUT_WR);
    }

private:
    int m_fd;
    SSL* m_ssl = nullptr;
    bool m_ok = true;
};

// Every header with a matching name gives one value, in order. Leading spaces are removed and
// trailing ones kept, so "content-length:  12" gives "12".
std::vector<std::string> LoopbackHttpServer::Request::Values(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& h : headers) {
        const auto colon = h.find(':');
        if (colon == std::string::npos || LowerText(h.substr(0, colon)) != LowerText(name))
            continue;
        std::string value = h.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        out.push_back(value);
    }
    return out;
}

// If mkdtemp fails no file is written and AuthorityFile stays empty. Port 0 lets the system
// choose; getsockname then reads the chosen port. The thread starts last, after every member Serve
// reads has been set.
LoopbackHttpServer::LoopbackHttpServer(Handler handler, Scheme scheme)
    : m_handler(std::move(handler)) {
    if (scheme == Scheme::Https) {
        ::signal(SIGPIPE, SIG_IGN);  // a client that goes away mid-answer
        m_tls = std::make_unique<Tls>();
        if (!m_tls->Make()) std::fprintf(stderr, "LoopbackHttpServer: no TLS context\n");
        char tmpl[] = "/tmp/quelt-authority-XXXXXX";
        if (::mkdtemp(tmpl)) {
            m_folder = tmpl;
            m_authorityFile = m_folder + "/authority.pem";
            if (FILE* f = std::fopen(m_authorityFile.c_str(), "w")) {
                PEM_write_X509(f, m_tls->authority);
                std::fclose(f);
            }
        }
    }
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 16);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

// m_silent is cleared only after the join, because the thread may still add to it. Destroying
// those channels closes the connections that were never answered.
LoopbackHttpServer::~LoopbackHttpServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
    m_silent.clear();
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
}

std::string LoopbackHttpServer::Base() const {
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// Each poll waits 50 ms, so a set m_stop is seen within about that time. A channel whose handshake
// failed is destroyed at once, which closes its socket.
void LoopbackHttpServer::Serve() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        auto channel = std::make_unique<Channel>(fd, m_tls ? m_tls->ctx : nullptr);
        if (!channel->Ok()) continue;  // a client that gave up on the handshake
        if (!Answer(*channel)) m_silent.push_back(std::move(channel));
    }
}

// more() returns true as soon as any bytes are appended. It returns false on close, error, stop or
// the 20 s deadline. An incomplete head ends the connection with nothing recorded.
bool LoopbackHttpServer::Answer(Channel& channel) {
    std::string bytes;
    char buf[16384];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto more = [&] {
        while (!m_stop && std::chrono::steady_clock::now() < deadline) {
            const long n = channel.Receive(buf, sizeof buf);
            if (n < 0) return false;
            if (n > 0) {
                bytes.append(buf, static_cast<std::size_t>(n));
                return true;
            }
        }
        return false;
    };
    std::size_t headEnd;
    while ((headEnd = bytes.find("\r\n\r\n")) == std::string::npos)
        if (!more()) return true;
    Request request;
    std::size_t pos = 0;
    bool first = true;
    // Each pass takes one line, the request line first and then the headers. For "GET /a
    // HTTP/1.1\r\nHost: x\r\n\r\n" the last line ends at headEnd, pos becomes headEnd + 2 and the
    // loop stops.
    while (pos < headEnd + 2) {
        const std::size_t end = bytes.find("\r\n", pos);
        const std::string line = bytes.substr(pos, end - pos);
        if (first) {
            const auto sp1 = line.find(' ');
            const auto sp2 = line.find(' ', sp1 + 1);
            request.method = line.substr(0, sp1);
            request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
            first = false;
        } else {
            request.headers.push_back(line);
        }
        pos = end + 2;
    }
    Reply reply;
    bool chunked = false;
    for (const std::string& te : request.Values("Transfer-Encoding"))
        chunked = chunked || LowerText(te).find("chunked") != std::string::npos;
    if (chunked) {
        reply.status = 411;  // only bodies of a declared length
    } else {
        // Only the first Content-Length counts. A value that is not a number reads as 0.
        const auto lengths = request.Values("Content-Length");
        const std::size_t length =
            lengths.empty() ? 0 : static_cast<std::size_t>(std::strtoull(lengths[0].c_str(), nullptr, 10));
        // If the client stops early, the body is whatever arrived, because substr stops at the end
        // of bytes.
        while (bytes.size() < headEnd + 4 + length)
            if (!more()) break;
        request.body = bytes.substr(headEnd + 4, length);
    }
    // raw also keeps any bytes that came after the declared body.
    request.raw = bytes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    // A chunked request is still recorded, but the handler is not called and the client gets 411
    // with an empty body.
    if (!chunked) reply = m_handler(request);
    for (int waited = 0; waited < reply.delayMs && !m_stop; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Returning false makes Serve keep the channel open, so a silent reply leaves the connection
    // open with no answer after any delay.
    if (reply.silent) return false;
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\n";
    for (const std::string& h : reply.headers) out += h + "\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    // Content-Length still declares the whole body, so the client sees a short body. For example,
    // with a 10-byte body and cutAt 4 the header says 10 and 4 bytes are sent.
    const std::size_t bodyBytes = reply.cutAt >= 0
                                      ? std::min(reply.body.size(), static_cast<std::size_t>(reply.cutAt))
                                      : reply.body.size();
    // The head goes out first. Each body byte then waits dribbleMs, counted in 10 ms steps, and
    // sending stops once the client has gone.
    if (reply.dribbleMs <= 0) {
        out.append(reply.body, 0, bodyBytes);
        channel.Send(out.data(), out.size());
    } else if (channel.Send(out.data(), out.size())) {
        for (std::size_t i = 0; i < bodyBytes && !m_stop; ++i) {
            for (int waited = 0; waited < reply.dribbleMs && !m_stop; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!channel.Send(reply.body.data() + i, 1)) break;
        }
    }
    channel.EndWriting();
    return true;
}
