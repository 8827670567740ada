// The single-instance channel: the request format and its limits, hand-over, stale sockets,
// timeouts, other users, and starts in separate processes.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "InstanceChannel.h"
#include "InstanceServer.h"
#include "KeysFixture.h"
#include "SystemCalls.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Encodes v as four bytes, lowest byte first, the order the request format uses for its counts and
// lengths; U32(5) gives the bytes 05 00 00 00.
std::string U32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// Builds a payload by hand: the number of texts, then each text as its byte length followed by its
// bytes. Payload({"/", "a"}) is 4 + (4+1) + (4+1) = 14 bytes. The round trip below shows that the
// first text is the sender's folder and the rest are the arguments.
std::string Payload(const std::vector<std::string>& texts) {
    std::string p = U32(static_cast<std::uint32_t>(texts.size()));
    for (const std::string& t : texts) p += U32(static_cast<std::uint32_t>(t.size())) + t;
    return p;
}

// Wraps a payload as a whole message: the "QLT1" magic, the payload length, then the payload
// itself, which therefore starts at byte 8.
std::string Message(const std::string& payload) {
    return "QLT1" + U32(static_cast<std::uint32_t>(payload.size())) + payload;
}

// Gives the connected descriptor, or -1 when nothing accepts at the path; the path has to fit in
// sun_path.
int ConnectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket bound at the path that never accepts: an instance that hangs.
int HungListener(const std::string& path) {
    // Listening with a backlog of 4 lets clients connect although accept is never called, so they
    // meet a live socket that never answers.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(fd, 4), 0);
    return fd;
}

// Fixture whose dir is the temporary folder that the sockets and helper files are put in.
class InstanceChannel : public KeysFixture {
protected:
    std::string Sock() const { return dir + "/s.sock"; }
    // Runs work on a thread of its own while this thread serves events, until it is done.
    void WhileServing(const std::function<void()>& work) {
        // Written only by the worker thread and polled by the serving loop below.
        std::atomic<bool> done{false};
        std::thread t([&] {
            work();
            done = true;
        });
        // The 20-second limit bounds only the event loop; join below still waits for work to end.
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!done && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Joined even after the deadline, so a stuck work holds the test up rather than leaving a
        // running thread behind.
        t.join();
    }
    // Sends raw bytes and tells whether an answer came before the server closed.
    bool RawRequest(const std::string& bytes) {
        bool answered = false;
        WhileServing([&] {
            // A failed ASSERT returns from this lambda only, which leaves answered false.
            const int fd = ConnectTo(Sock());
            ASSERT_GE(fd, 0);
            (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            char c;
            // Shutting the write side marks the end of the request; only a byte arriving before
            // the server closes counts as an answer.
            answered = ::recv(fd, &c, 1, 0) == 1;
            ::close(fd);
        });
        // False also when the connection was refused or the server closed without writing.
        return answered;
    }
};

// Encodes a request with Japanese text and an empty argument and decodes it back, then checks what
// the encoder refuses and which hand-built payloads the decoder refuses.
TEST_F(InstanceChannel, RequestsRoundTripWithinTheirLimits) {
    const HandOverRequest r{"/home/ユーザー", {"/J3", "カード.qcsv", ""}};
    const std::string m = EncodeHandOver(r);
    ASSERT_EQ(m.substr(0, 4), "QLT1");
    HandOverRequest back;
    // substr(8) drops the magic and the length, so only the payload is decoded.
    ASSERT_TRUE(DecodeHandOver(std::string_view(m).substr(8), back));
    EXPECT_EQ(back, r);

    // Exactly kMaxHandOverArgs arguments still encode; one more makes the encoder give the empty
    // string, its refusal.
    HandOverRequest many{"/", std::vector<std::string>(kMaxHandOverArgs, "x")};
    EXPECT_FALSE(EncodeHandOver(many).empty());
    many.args.push_back("x");
    EXPECT_TRUE(EncodeHandOver(many).empty());
    // A single text of kMaxHandOverPayload bytes, with its length fields added, is over the
    // payload limit.
    EXPECT_TRUE(EncodeHandOver({"/", {std::string(kMaxHandOverPayload, 'a')}}).empty());
    // Bytes that are not UTF-8, and on the next line an embedded NUL, are refused as well.
    EXPECT_TRUE(EncodeHandOver({"/", {"\xff\xfe"}}).empty());
    EXPECT_TRUE(EncodeHandOver({"/", {std::string("a\0b", 3)}}).empty());

    // Each payload breaks one rule: "a text cut short" claims 5 bytes but has 3; "257 arguments"
    // is one folder text plus one argument over the limit; "a huge length" claims far more bytes
    // than the 8 given.
    const struct {
        const char* what;
        std::string payload;
    } bad[] = {
        {"no count", ""},
        {"a count of 0", U32(0)},
        {"a text cut short", U32(1) + U32(5) + "abc"},
        {"bytes after the texts", Payload({"/", "a"}) + "z"},
        {"not UTF-8", Payload({"/", "\x82\xa0"})},
        {"257 arguments", Payload(std::vector<std::string>(kMaxHandOverArgs + 2, "x"))},
        {"a huge length", U32(1) + U32(0xFFFFFFF0u)},
    };
    for (const auto& c : bad) EXPECT_FALSE(DecodeHandOver(c.payload, back)) << c.what;
}

// The first start listens on a socket of mode 0600, so only its owner can connect. A second start
// on the same path hands its folder and arguments over, and with single instance off it runs alone
// and sends nothing.
TEST_F(InstanceChannel, FirstStartServesAndASecondHandsItsArgumentsOver) {
    CInstanceServer first(Sock());
    std::vector<HandOverRequest> got;
    first.SetHandler([&](const HandOverRequest& r) { got.push_back(r); });
    ASSERT_EQ(StartInstance(first, true, {}), InstanceStart::Serving);
    EXPECT_TRUE(first.IsListening());
    struct stat st {};
    ASSERT_EQ(::stat(Sock().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    InstanceStart second = InstanceStart::Serving;
    // The second start blocks in a worker thread while this thread runs the first server's events;
    // without that the hand-over would wait on a server that never reads.
    WhileServing([&] {
        CInstanceServer other(Sock());
        second = StartInstance(other, true, {"/work", {"/J3", "cards.qcsv"}});
    });
    EXPECT_EQ(second, InstanceStart::HandedOver);
    // The handler is called exactly once, with the folder and arguments as they were sent.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (HandOverRequest{"/work", {"/J3", "cards.qcsv"}}));

    // With SingleInstance 0 the second start runs on its own and sends nothing.
    WhileServing([&] {
        CInstanceServer other(Sock());
        // With single instance off the start neither connects nor listens, so the handler count
        // below stays at 1.
        second = StartInstance(other, false, {"/work", {"x"}});
        EXPECT_FALSE(other.IsListening());
    });
    EXPECT_EQ(second, InstanceStart::Alone);
    EXPECT_EQ(got.size(), 1u);
}

// Sends seven broken requests on separate connections. Each must be closed with no answer and no
// handler call, and a mute connection must not stop the next good request.
TEST_F(InstanceChannel, BadRequestsAreDroppedAndTheNextGoodOneIsServed) {
    CInstanceServer server(Sock());
    int handled = 0;
    server.SetHandler([&](const HandOverRequest&) { ++handled; });
    ASSERT_TRUE(server.Listen());
    // One text for the folder plus kMaxHandOverArgs + 1 arguments.
    const std::string tooMany = Payload(std::vector<std::string>(kMaxHandOverArgs + 2, "x"));
    // "malformed" declares two texts, the second claiming 9 bytes with 2 present; "two requests at
    // once" puts two whole messages on one connection; "closed half-way" stops after 14 bytes:
    // magic, length, count and half of the first text's length.
    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"another magic", "QLT2" + U32(4) + U32(1) + U32(0)},
        {"over 64 KiB", Message(Payload({"/", std::string(kMaxHandOverPayload, 'a')}))},
        {"257 arguments", Message(tooMany)},
        {"not UTF-8", Message(Payload({"/", "\x82\xa0"}))},
        {"malformed", Message(U32(2) + U32(1) + "/" + U32(9) + "ab")},
        {"two requests at once", Message(Payload({"/"})) + Message(Payload({"/"}))},
        {"closed half-way", Message(Payload({"/", "abcdef"})).substr(0, 14)},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : bad) EXPECT_FALSE(RawRequest(c.bytes)) << c.what;
    // All seven must finish in under 3 s, so each broken connection is dropped as soon as it is
    // seen to be bad.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);  // dropped at once, no time-out
    EXPECT_EQ(handled, 0);
    // A connection that says nothing holds nobody up.
    const int silent = ConnectTo(Sock());
    EXPECT_TRUE(RawRequest(Message(Payload({"/", "a.qcsv"}))));
    EXPECT_EQ(handled, 1);
    ::close(silent);
}

// A socket file left behind with no listener makes a hand-over report NoInstance. A new start then
// takes over the path and serves on it, and the file is removed when that server is destroyed.
TEST_F(InstanceChannel, AStaleSocketIsTakenOver) {
    {
        // Binding and then closing without unlinking leaves the socket file with nothing listening
        // on it.
        const int fd = HungListener(Sock());
        ::close(fd);  // a crashed instance leaves its socket file behind
    }
    ASSERT_TRUE(Exists(Sock()));
    // Connecting to the stale file fails, and HandOver reports it as NoInstance.
    EXPECT_EQ(HandOver(Sock(), {"/", {}}, 500), HandOverResult::NoInstance);
    {
        CInstanceServer server(Sock());
        // The start has to take over the existing file rather than fail to bind on it.
        ASSERT_EQ(StartInstance(server, true, {"/", {"a"}}), InstanceStart::Serving);
        int handled = 0;
        // The handler is set after the start but before any event is served, so the request sent
        // below still reaches it.
        server.SetHandler([&](const HandOverRequest&) { ++handled; });
        HandOverResult r = HandOverResult::NoInstance;
        WhileServing([&] { r = HandOver(Sock(), {"/", {}}, 5000); });
        EXPECT_EQ(r, HandOverResult::Handled);
        EXPECT_EQ(handled, 1);
    }
    EXPECT_FALSE(Exists(Sock()));  // the server removes its socket as it goes
}

// The first Create call fails with EACCES. The start still serves and leaves no lock file beside
// the socket.
TEST_F(InstanceChannel, AStartWhoseLockFileCannotBeMadeStillServes) {
    CInstanceServer server(Sock());
    platform_testing::SetFaultPlan({sys_io::Call::Create, 1, EACCES, false});
    const InstanceStart start = StartInstance(server, true, {"/", {"a"}});
    // Read before the plan is cleared, so the test shows the planned failure was really met.
    const bool failed = platform_testing::FaultHappened();
    platform_testing::ClearFaultPlan();
    EXPECT_TRUE(failed) << "the lock file is not made through the system calls";
    EXPECT_EQ(start, InstanceStart::Serving);
    EXPECT_FALSE(Exists(Sock() + ".lock"));
}

// A listener that never accepts makes HandOver end with NoReply after its 300 ms limit. A start
// then runs alone without taking the socket, and both waits together stay under 5 s.
TEST_F(InstanceChannel, AHungInstanceIsSurvived) {
    const int hung = HungListener(Sock());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HandOver(Sock(), {"/", {"a"}}, 300), HandOverResult::NoReply);
    CInstanceServer second(Sock());
    // The path is held by a live listener, so this start neither hands over nor listens.
    EXPECT_EQ(StartInstance(second, true, {"/", {"a"}}, 300), InstanceStart::Alone);
    EXPECT_FALSE(second.IsListening());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(Exists(Sock()));  // the hung instance keeps its socket
    ::close(hung);
}

// A runtime folder of mode 0700 holds the socket directly. A runtime folder others can enter is
// skipped in favour of a per-user folder under TMPDIR, made with mode 0700. When that folder is
// open to others too, no path is given.
TEST_F(InstanceChannel, TheSocketLivesInAPrivateFolder) {
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    // The values are copied, because the pointers getenv returns can be invalidated by the setenv
    // calls below.
    const std::string keepRuntime = oldRuntime ? oldRuntime : "";
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keepTmp = oldTmp ? oldTmp : "";
    ::mkdir(F("run").c_str(), 0700);
    ::mkdir(F("open").c_str(), 0755);
    ::setenv("TMPDIR", dir.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", F("run").c_str(), 1);
    EXPECT_EQ(InstanceSocketPath(), F("run/quelt-instance.sock"));
    ::setenv("XDG_RUNTIME_DIR", F("open").c_str(), 1);  // others may enter: not used
    // The per-user folder is named with the effective uid and made under TMPDIR.
    const std::string own = F("quelt-" + std::to_string(::geteuid()));
    EXPECT_EQ(InstanceSocketPath(), own + "/quelt-instance.sock");
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(own.c_str(), 0755);  // a folder others can enter is refused
    EXPECT_EQ(InstanceSocketPath(), "");
    ::setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1);
    // The old value is put back, then the variable is removed if it was not set before the test.
    if (!oldRuntime) ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", keepTmp.c_str(), 1);
    if (!oldTmp) ::unsetenv("TMPDIR");
}

// Runs only as root, because the child has to switch to another user. A whole, valid request from
// that user has to go unanswered and unhandled.
TEST_F(InstanceChannel, AnotherUsersRequestIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run a process as another user";
    ::chmod(dir.c_str(), 0755);
    CInstanceServer server(Sock());
    int handled = 0;
    server.SetHandler([&](const HandOverRequest&) { ++handled; });
    ASSERT_TRUE(server.Listen());
    ::chmod(Sock().c_str(), 0666);  // even a socket others could reach
    const std::string message = Message(Payload({"/", "a"}));
    int status = -1;
    WhileServing([&] {
        // The child reports through its exit code: 3 if setuid failed, 4 if connect failed, 1 if
        // an answer came, 0 if none came.
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setuid(65534) != 0) ::_exit(3);
            const int fd = ConnectTo(Sock());
            if (fd < 0) ::_exit(4);
            (void)::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
            char c;
            ::_exit(::recv(fd, &c, 1, 0) == 1 ? 1 : 0);
        }
        ::waitpid(pid, &status, 0);
    });
    // Exit code 0 means the child connected and sent its request, but the server closed without
    // answering.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // no answer
    EXPECT_EQ(handled, 0);
}

// ---- Starts in separate processes.

struct Child {
    // The child process id; -1 until spawned.
    pid_t pid = -1;
    // Read end of the pipe that carries the child's standard output.
    int out = -1;
};

// Starts args[0] by its path (posix_spawn does not search PATH), with args as its argv and this
// process's environment, and its standard output going into a pipe.
Child Spawn(const std::vector<std::string>& args) {
    int pipefd[2];
    EXPECT_EQ(::pipe(pipefd), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes standard output and the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    std::vector<char*> argv;
    // The c_str pointers stay valid because args outlives the spawn call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child c;
    EXPECT_EQ(::posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipefd[1]);
    c.out = pipefd[0];
    return c;
}

// Waits for the child and gives its output lines.
std::vector<std::string> Finish(Child& c) {
    // Reading to end of file before waitpid keeps the child from blocking on a full pipe. Lines
    // are split on '\n', and a last line without one is dropped.
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = ::read(c.out, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(c.out);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
    return lines;
}

// Reads one line of the child's output, waiting for it.
std::string ReadLine(Child& c) {
    // Reads one byte at a time so nothing past the newline is consumed and Finish still sees the
    // rest; at end of file it gives what it has read, possibly "".
    std::string line;
    char ch;
    while (::read(c.out, &ch, 1) == 1 && ch != '\n') line += ch;
    return line;
}

// Three rounds of two helper processes racing on one socket. The first line of each is its start
// result, and exactly one must say Serving and the other HandedOver. The server's next line
// carries the request, with the other process's file after a '|'.
TEST_F(InstanceChannel, OfTwoProcessesStartingTogetherExactlyOneServes) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A new path each round, so a socket left from an earlier round cannot decide the race.
        const std::string sock = dir + "/r" + std::to_string(round) + ".sock";
        // The server would stay long enough for the other to reach it on a loaded machine; it is
        // ended as soon as it has told the hand-over.
        Child a = Spawn({QUELT_INSTANCE_HELPER, sock, "1", "20000", "a.qcsv"});
        // Both are spawned before either is read, so their starts overlap.
        Child b = Spawn({QUELT_INSTANCE_HELPER, sock, "1", "20000", "b.qcsv"});
        const std::string firstA = ReadLine(a), firstB = ReadLine(b);
        const bool aServes = firstA == "Serving";
        Child& server = aServes ? a : b;
        Child& client = aServes ? b : a;
        EXPECT_EQ(aServes ? firstA : firstB, "Serving");
        EXPECT_EQ(aServes ? firstB : firstA, "HandedOver");
        // Killing the client here keeps Finish from waiting on a process that would not end by
        // itself.
        if (firstA == firstB) ::kill(client.pid, SIGTERM);  // neither hands over: no waiting
        EXPECT_TRUE(Finish(client).empty()) << "the one that handed over ends";
        const std::string handedOver = ReadLine(server);
        ::kill(server.pid, SIGTERM);
        EXPECT_TRUE(Finish(server).empty());
        // The request that reached the server names the file of the process that handed over.
        EXPECT_NE(handedOver.find(aServes ? "|b.qcsv" : "|a.qcsv"), std::string::npos) << handedOver;
    }
}

// With single instance off, a serves and b runs alone. b prints only "Alone" and ends by itself.
TEST_F(InstanceChannel, SingleInstanceZeroRunsTwoProcesses) {
    // The second starts once the first serves, and the first is ended once the second is done.
    Child a = Spawn({QUELT_INSTANCE_HELPER, Sock(), "0", "60000"});
    ASSERT_EQ(ReadLine(a), "Serving");
    Child b = Spawn({QUELT_INSTANCE_HELPER, Sock(), "0", "800", "b.qcsv"});
    EXPECT_EQ(Finish(b), std::vector<std::string>{"Alone"});
    ::kill(a.pid, SIGTERM);
    EXPECT_TRUE(Finish(a).empty());
}

}  // namespace
