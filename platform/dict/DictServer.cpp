#include "DictServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "Paths.h"
#include "Process.h"
#include "SystemCalls.h"

namespace {

constexpr const char* kDefaultDatabaseList = "/var/lib/dictd/db.list";
constexpr const char* kConfigName = "dictd.conf";
constexpr const char* kPidName = "dictd.pid";

struct StartedServer {
    pid_t pid = -1;
    int port = 0;
    std::string folder;
};

StartedServer g_server;
std::string g_programOverride, g_listOverride;
bool g_stopAtExit = false;

// ---- The configuration's syntax -----------------------------------------------------------

// The words of a dictd configuration text: quoted strings (escapes undone), bare words and
// the braces; comments left out. quoted tells a string from a bare word.
struct ConfigWord {
    std::string text;
    bool quoted = false;
};

std::vector<ConfigWord> ConfigWords(const std::string& text) {
    std::vector<ConfigWord> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '{' || c == '}') {
            words.push_back({std::string(1, c), false});
            ++i;
        } else if (c == '"') {
            std::string s;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    ++i;
                    if (text[i] == 'n')
                        s += '\n';
                    else if (text[i] != '\n')
                        s += text[i];
                } else {
                    s += text[i];
                }
            }
            ++i;  // the closing quote
            words.push_back({s, true});
        } else {
            std::string s;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' &&
                   text[i] != '\n' && text[i] != '{' && text[i] != '}' && text[i] != '"' &&
                   text[i] != '#')
                s += text[i++];
            words.push_back({s, false});
        }
    }
    return words;
}

bool HasControl(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// A string as the configuration writes it: quoted, '"' and '\' escaped.
std::string ConfigString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// ---- Finding what is installed -------------------------------------------------------------

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// dictd on PATH, else where Debian installs it (/usr/sbin is not on every user's PATH).
std::string DictdProgram() {
    if (!g_programOverride.empty())
        return IsExecutableFile(g_programOverride) ? g_programOverride : std::string();
    std::string folders;
    if (const char* path = std::getenv("PATH")) folders = path;
    folders += ":/usr/local/sbin:/usr/sbin";
    std::istringstream in(folders);
    for (std::string folder; std::getline(in, folder, ':');) {
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = folder + "/dictd";
        if (IsExecutableFile(candidate)) return candidate;
    }
    return std::string();
}

std::vector<CDictServer::Database> InstalledDatabases() {
    std::ifstream in(g_listOverride.empty() ? kDefaultDatabaseList : g_listOverride.c_str(),
                     std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<CDictServer::Database> found = CDictServer::ReadDatabaseList(text.str());
    std::erase_if(found, [](const CDictServer::Database& d) {
        return ::access(d.data.c_str(), R_OK) != 0 || ::access(d.index.c_str(), R_OK) != 0;
    });
    return found;
}

// ---- The run folder --------------------------------------------------------------------------

// Where run folders are made: $XDG_RUNTIME_DIR when that names a folder, else the temporary
// folder. Run by root, the server reads its folder as its own user, who must be able to pass
// through the folder it is made in.
std::string RunFolderBase() {
    struct stat st {};
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && value[0] == '/' && ::stat(value, &st) == 0 && S_ISDIR(st.st_mode) &&
            (::geteuid() != 0 || (st.st_mode & S_IXOTH)))
            return value;
    }
    return "/tmp";
}

// A run folder's name holds the id of the process that made it, so that a later start can tell
// the folder of a program that was killed (and could not remove it) from one in use.
constexpr std::string_view kRunFolderPrefix = "quelt-dictd-";

// A new folder only this user may enter, in the base above; empty when none could be made (the
// failure then names the base folder).
std::string MakeRunFolder(CDictServer::Failure& failure) {
    const std::string base = RunFolderBase();
    std::string folder = base + "/" + std::string(kRunFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(folder.data())) {  // mode 0700
        failure = {base, errno};
        return std::string();
    }
    return folder;
}

// Run by root, dictd gives up root for its own user before it reads its configuration: that
// user's group may then read the folder and the file, nobody else.
// 0, or the system's error number.
int OpenToServerUser(const std::string& path, mode_t mode) {
    if (::geteuid() != 0) return 0;
    const passwd* user = ::getpwnam("dictd");
    if (!user) user = ::getpwnam("nobody");
    if (!user) return ENOENT;  // no user to give it to
    return ::chown(path.c_str(), 0, user->pw_gid) == 0 && ::chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

// The configuration in the run folder; false with the file (or folder) and the system's error
// when it cannot be written.
bool WriteConfig(const std::string& folder, const std::vector<CDictServer::Database>& databases,
                 CDictServer::Failure& failure) {
    std::string text = "access { allow 127.0.0.1 }\n";
    for (const CDictServer::Database& d : databases)
        text += "database " + ConfigString(d.name) + " {\n  data " + ConfigString(d.data) +
                "\n  index " + ConfigString(d.index) + "\n}\n";
    const std::string path = folder + "/" + kConfigName;
    const int fd = sys_io::Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = {path, errno};
        return false;
    }
    errno = 0;
    bool written = sys_io::WriteAll(fd, text.data(), text.size());
    int err = errno;
    if (sys_io::Close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) {
        failure = {path, err ? err : ENOSPC};  // a write of nothing: no room
        return false;
    }
    for (const auto& [target, mode] : {std::pair{folder, mode_t{0750}}, std::pair{path, mode_t{0640}}}) {
        if (const int e = OpenToServerUser(target, mode)) {
            failure = {target, e};
            return false;
        }
    }
    return true;
}

void RemoveRunFolder(const std::string& folder) {
    if (folder.empty()) return;
    ::unlink((folder + "/" + kConfigName).c_str());
    ::unlink((folder + "/" + kPidName).c_str());
    ::rmdir(folder.c_str());
}

// The id of the process that made a run folder of this name ("quelt-dictd-<id>-XXXXXX"), or 0
// when the name is none of ours.
pid_t RunFolderOwner(std::string_view name) {
    if (!name.starts_with(kRunFolderPrefix)) return 0;
    name.remove_prefix(kRunFolderPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() != dash + 7) return 0;
    pid_t owner = 0;
    for (const char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        owner = owner * 10 + (c - '0');
    }
    return owner;
}

// A port on 127.0.0.1 that nobody listens on at the moment; 0 when none was had.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Whether a socket still listens on the port of 127.0.0.1 (it cannot be bound).
bool PortHeld(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool held =
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == EADDRINUSE;
    ::close(fd);
    return held;
}

bool ServerRuns() {
    if (g_server.pid <= 0) return false;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(g_server.pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return true;
    g_server.pid = -1;  // it ended (and is reaped)
    return false;
}

void StopAtExit() { CDictServer::Stop(); }

// Starts dictd; the started server's pid, port and folder, or false.
bool StartServer(const std::string& program, const std::vector<CDictServer::Database>& databases,
                 CDictServer::Failure& failure) {
    const std::string folder = MakeRunFolder(failure);
    if (folder.empty()) return false;
    const int port = FreeLoopbackPort();
    CString cProgram, cConfig, cPid;
    if (port == 0 || !WriteConfig(folder, databases, failure) || !FromFsPath(program, cProgram) ||
        !FromFsPath(folder + "/" + kConfigName, cConfig) ||
        !FromFsPath(folder + "/" + kPidName, cPid)) {
        RemoveRunFolder(folder);
        return false;
    }
    // In the foreground (nodetach), so that it stays this process's child; its log is not ours.
    const std::vector<CString> args = {
        "--config",    cConfig,     "--port",     CString(std::to_string(port).c_str()),
        "--listen-to", "127.0.0.1", "--pid-file", cPid,
        "-d",          "nodetach",  "--locale",   "C.UTF-8"};
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = -1;
    const INT_PTR started = StartOwnedProgram(cProgram, args, pid, quiet);
    if (quiet >= 0) ::close(quiet);
    if (started <= 32) {
        RemoveRunFolder(folder);
        return false;
    }
    g_server = {pid, port, folder};
    if (!g_stopAtExit) {
        g_stopAtExit = true;
        std::atexit(StopAtExit);
    }
    return true;
}

}  // namespace

namespace platform_testing {
void SetDictServerSources(const std::string& program, const std::string& databaseList) {
    g_programOverride = program;
    g_listOverride = databaseList;
}
}  // namespace platform_testing

std::vector<CDictServer::Database> CDictServer::ReadDatabaseList(const std::string& text) {
    const std::vector<ConfigWord> words = ConfigWords(text);
    std::vector<Database> found;
    int depth = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const ConfigWord& w = words[i];
        if (!w.quoted && w.text == "{") ++depth;
        if (!w.quoted && w.text == "}" && depth > 0) --depth;
        if (depth != 0 || w.quoted || w.text != "database" || i + 2 >= words.size()) continue;
        if (words[i + 2].quoted || words[i + 2].text != "{") continue;
        Database d;
        d.name = words[i + 1].text;
        // The section's own settings: those inside a nested block (access) are not looked at.
        std::size_t j = i + 3;
        for (int inner = 1; j < words.size() && inner > 0; ++j) {
            const ConfigWord& s = words[j];
            if (!s.quoted && s.text == "{")
                ++inner;
            else if (!s.quoted && s.text == "}")
                --inner;
            else if (inner == 1 && !s.quoted && (s.text == "data" || s.text == "index") &&
                     j + 1 < words.size())
                (s.text == "data" ? d.data : d.index) = words[++j].text;
        }
        i = j - 1;
        if (!d.name.empty() && !d.data.empty() && !d.index.empty() && !HasControl(d.name) &&
            !HasControl(d.data) && !HasControl(d.index))
            found.push_back(d);
    }
    return found;
}

bool CDictServer::IsLocalHost(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
    bool local = found != nullptr;
    for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET) {
            const auto* a = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
            local = local && (ntohl(a->sin_addr.s_addr) >> 24) == 127;
        } else if (ai->ai_family == AF_INET6) {
            const auto* a = reinterpret_cast<const sockaddr_in6*>(ai->ai_addr);
            local = local && IN6_IS_ADDR_LOOPBACK(&a->sin6_addr);
        } else {
            local = false;
        }
    }
    ::freeaddrinfo(found);
    return local;
}

int CDictServer::Port() { return ServerRuns() ? g_server.port : 0; }

bool CDictServer::OwnsServer(uid_t owner) {
    if (owner == ::geteuid()) return true;
    const passwd* server = ::geteuid() == 0 ? ::getpwnam("dictd") : nullptr;
    return server && owner == server->pw_uid;
}

int CDictServer::Ensure(std::chrono::milliseconds limit, Failure* failure,
                        const CDictConnection::ServeFunction& serve) {
    if (ServerRuns()) return g_server.port;
    Stop();  // one that ended leaves its folder
    const std::string program = DictdProgram();
    if (program.empty()) return 0;
    const std::vector<Database> databases = InstalledDatabases();
    Failure unwritten;
    if (databases.empty()) return 0;
    if (!StartServer(program, databases, unwritten)) {
        if (failure) *failure = unwritten;
        return 0;
    }
    // It answers once it has read its dictionaries.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        CDictConnection probe;
        probe.SetServe(serve);
        probe.SetOwnerCheck(&CDictServer::OwnsServer);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const CDictConnection::OpenResult opened =
            probe.Open("127.0.0.1", g_server.port, std::min(left, std::chrono::milliseconds(500)));
        if (opened == CDictConnection::kOpened) return g_server.port;
        if (opened == CDictConnection::kRefused && failure) failure->refused = probe.Refused();
        if (opened == CDictConnection::kOpenCancelled || opened == CDictConnection::kRefused || !ServerRuns()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (serve && serve()) break;
    }
    Stop();
    return 0;
}

void CDictServer::Stop() {
    if (ServerRuns()) {
        // The server and the processes it forked for connections are its process group; it
        // keeps nothing to save, and dictd's own SIGTERM handler can hang a process that is
        // already ending, so the group is killed outright.
        ::kill(-g_server.pid, SIGKILL);
        while (::waitpid(g_server.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        // Each of them held the listening socket: it is gone once they all are.
        for (int i = 0; i < 100 && PortHeld(g_server.port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    RemoveRunFolder(g_server.folder);
    g_server = StartedServer{};
}

void CDictServer::RemoveStaleRunFolders() {
    const std::string base = RunFolderBase();
    DIR* folder = ::opendir(base.c_str());
    if (!folder) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t owner = RunFolderOwner(entry->d_name);
        if (owner <= 0 || owner == ::getpid()) continue;
        // Only this user's folders, and only those whose maker has ended.
        const std::string path = base + "/" + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        stale.push_back(path);
    }
    ::closedir(folder);
    for (const std::string& path : stale) RemoveRunFolder(path);
}
