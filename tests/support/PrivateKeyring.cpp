/*
 * Sets up a private Secret Service for tests. StartBus starts one dbus-daemon per process, reads
 * the bus address it prints on a pipe, and makes it the session bus through
 * DBUS_SESSION_BUS_ADDRESS. Start calls StartBus first, then runs gnome-keyring-daemon with its
 * data and runtime folders inside the test's folder, feeds the password on its standard input, and
 * polls the bus until org.freedesktop.secrets has an owner. Stop ends the daemon and polls until
 * that name is gone again.
 */
#include "PrivateKeyring.h"

#include "QuietChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

// Runs dbus-send through the shell and gathers its whole reply; if popen or dbus-send fails, the
// reply lacks "boolean true" and the answer is false.
bool NameHasOwner(const char* name) {
    const std::string command =
        "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
        "org.freedesktop.DBus.NameHasOwner string:" + std::string(name) + " 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return false;
    std::string reply;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out)) reply += buf;
    ::pclose(out);
    return reply.find("boolean true") != std::string::npos;
}

namespace {

// Polls 100 times at 50 ms intervals, about five seconds, and returns true as soon as the name's
// ownership matches the wanted state.
bool WaitFor(bool owned) {
    for (int i = 0; i < 100; ++i) {
        if (NameHasOwner("org.freedesktop.secrets") == owned) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

bool PrivateKeyring::StartBus(const char* alsoAdmit) {
    // The static lambda runs only on the first call, so later calls get the first result whatever
    // alsoAdmit they pass.
    static const bool started = [alsoAdmit] {
        int out[2];
        // The write end becomes the daemon's standard output through dup2, which clears
        // close-on-exec on the copy, so --print-address=1 writes into this pipe.
        if (::pipe2(out, O_CLOEXEC) != 0) return false;
        // The session bus's own settings; a bus that admits another user too has a file of its
        // own that adds that user, removed once the bus has read it.
        std::string config;
        std::string configArg = "--session";
        if (alsoAdmit) {
            char name[] = "/tmp/quelt-bus-XXXXXX";
            const int fd = ::mkstemp(name);
            if (fd < 0) return false;
            config = name;
            const std::string text =
                "<!DOCTYPE busconfig PUBLIC\n"
                " \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig>\n  <include>/usr/share/dbus-1/session.conf</include>\n"
                "  <policy context=\"default\"><allow user=\"" +
                std::string(alsoAdmit) + "\"/></policy>\n</busconfig>\n";
            const auto size = static_cast<ssize_t>(text.size());
            const bool written = ::write(fd, text.data(), text.size()) == size;
            ::close(fd);
            if (!written) {
                ::unlink(name);
                return false;
            }
            configArg = "--config-file=" + config;
        }
        const char* const argv[] = {"dbus-daemon", configArg.c_str(), "--nofork",
                                    "--print-address=1", nullptr};
        // Static so that the captureless atexit lambda can reach it.
        static pid_t pid = -1;
        pid = SpawnQuietChild(argv, -1, out[1]);
        ::close(out[1]);
        if (pid < 0) {
            if (!config.empty()) ::unlink(config.c_str());
            return false;
        }
        // Ended and reaped with the test process.
        std::atexit([] {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        });
        std::string address;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') address += c;
        ::close(out[0]);
        // By now the daemon has printed its address, so it has read the configuration and the file
        // can go.
        if (!config.empty()) ::unlink(config.c_str());
        if (address.empty()) return false;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        return true;
    }();
    return started;
}

PrivateKeyring::PrivateKeyring(const std::string& folder) : m_folder(folder) {}

PrivateKeyring::~PrivateKeyring() { Stop(); }

bool PrivateKeyring::Start() {
    if (!StartBus()) return false;
    std::filesystem::create_directories(m_folder + "/data");
    std::filesystem::create_directories(m_folder + "/run");
    ::chmod((m_folder + "/run").c_str(), 0700);
    int in[2];
    // The read end becomes the keyring daemon's standard input, from which it takes the password.
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    const char* const argv[] = {"gnome-keyring-daemon", "--unlock", "--components=secrets",
                                "--foreground", nullptr};
    const pid_t pid = SpawnQuietChild(argv, in[0], -1,
                            {{"XDG_DATA_HOME", m_folder + "/data"}, {"XDG_RUNTIME_DIR", m_folder + "/run"}});
    ::close(in[0]);
    if (pid < 0) {
        ::close(in[1]);
        return false;
    }
    // The throwaway password unlocks (and at first creates) the login keyring.
    const char password[] = "throwaway";
    (void)!::write(in[1], password, sizeof password - 1);
    ::close(in[1]);
    // Set before the wait so that Stop still ends a daemon that never appeared on the bus.
    m_pid = pid;
    return WaitFor(true);
}

void PrivateKeyring::Stop() {
    // Does nothing when the keyring was never started or is already stopped, so a second call and
    // the destructor are harmless.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    WaitFor(false);
}
