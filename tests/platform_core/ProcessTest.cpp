#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "Codec932.h"
#include "Process.h"
#include "TestFiles.h"

namespace {

// Gives each test its own folder under /tmp; TearDown removes it whatever the test left there.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-process-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    static bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
    std::string dir;
};

// The value mixes quotes, separators, command substitution, redirection, a newline and a non-ASCII
// character; if any shell parsed it, one of p1 to p4 would be created.
TEST_F(ProcessTest, AHostileValueArrivesAsExactlyOneArgument) {
    const std::string out = dir + "/out";
    const std::string value = "a b \"q\" 'x' ; touch " + dir + "/p1 ; $(touch " + dir +
                              "/p2) `touch " + dir + "/p3` | > " + dir +
                              "/p4 & \\ *\nsecond line 表";
    // The shell is the started program here; the value is only its positional parameter $2.
    int exitCode = -1;
    // "sh" becomes $0, so the output path is $1 and the value is $2; the count printed first shows
    // the value was not split into several arguments.
    const INT_PTR r =
        RunProgram("/bin/sh",
                   {"-c", "printf '%s|' \"$#\" > \"$1\"; printf '%s' \"$2\" >> \"$1\"", "sh",
                    CString(out), CStringFromUtf8(value)},
                   exitCode);
    ASSERT_GT(r, 32);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Slurp(out), "2|" + value);
    for (const char* p : {"/p1", "/p2", "/p3", "/p4"}) EXPECT_FALSE(Exists(dir + p)) << p;
}

TEST_F(ProcessTest, ExitStatusAndSignalsAreReported) {
    int exitCode = -1;
    ASSERT_GT(RunProgram("sh", {"-c", "exit 7"}, exitCode), 32);
    EXPECT_EQ(exitCode, 7);
    // The shell kills itself with signal 9, which is reported the way shells do: 128 + 9 = 137.
    ASSERT_GT(RunProgram("sh", {"-c", "kill -9 $$"}, exitCode), 32);
    EXPECT_EQ(exitCode, 128 + 9);
}

TEST_F(ProcessTest, FailuresToStartAreResultsNotCrashes) {
    const std::string script = dir + "/not-executable";
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";
    ::chmod(script.c_str(), 0644);

    struct Case {
        CString program;
        std::vector<CString> args;
        INT_PTR expected;
    };
    // For each case the three starting calls must return the same code, leave the exit code at its
    // 12345 sentinel and leave the pid at -1.
    const Case cases[] = {
        {"quelt-no-such-program-anywhere", {}, SE_ERR_FNF},
        {CString(dir + "/missing/prog"), {}, SE_ERR_FNF},
        {"", {}, SE_ERR_FNF},
        {CString(script), {}, SE_ERR_ACCESSDENIED},
        {"sh", {CString("a\0b", 3)}, SE_ERR_BADARGUMENT},
        {"sh", {CString("\x85\x40")}, SE_ERR_BADARGUMENT},  // no code page 932 character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartProgram(c.program, c.args), c.expected) << c.program.GetString();
        int exitCode = 12345;
        EXPECT_EQ(RunProgram(c.program, c.args, exitCode), c.expected);
        EXPECT_EQ(exitCode, 12345);
        pid_t pid = -1;
        EXPECT_EQ(StartOwnedProgram(c.program, c.args, pid), c.expected);
        EXPECT_EQ(pid, -1);
    }
}

// The log descriptor serves as both stdout and stderr, so "out" and "err" land in one file. The
// thread polls for up to 500 × 10 ms for "done" before it reads the group.
TEST_F(ProcessTest, AnOwnedProgramLeadsItsOwnGroupAndEndsWithTheThreadThatStartedIt) {
    const std::string out = dir + "/out";
    const int log = ::open(out.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    const int held = ::open((dir + "/held").c_str(), O_CREAT | O_WRONLY, 0644);  // inheritable
    ASSERT_GE(log, 0);
    ASSERT_GE(held, 0);
    pid_t pid = -1;
    INT_PTR started = 0;
    pid_t group = 0;
    std::thread starter([&] {
        const std::string script = "echo out; echo err >&2; [ -e /proc/self/fd/" + std::to_string(held) +
                                   " ] && echo held; echo done; exec sleep 60";
        started = StartOwnedProgram("/bin/sh", {"-c", CString(script)}, pid, log);
        for (int i = 0; i < 500 && Slurp(out).find("done") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        group = ::getpgid(pid);
    });
    starter.join();
    ::close(log);
    ::close(held);
    ASSERT_GT(started, 32);
    EXPECT_EQ(group, pid);
    int status = 0;
    // This blocking wait only returns because the program was killed; otherwise sleep would run
    // for 60 seconds.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);  // killed as the starting thread ended
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // No "held" line means the descriptor opened without O_CLOEXEC was still closed in the child.
    EXPECT_EQ(Slurp(out), "out\nerr\ndone\n");
}

// While an owned program runs, this program's memory stays its own: the guard shares none of
// it, so writing to memory that was already in use copies no page first.
TEST_F(ProcessTest, AnOwnedProgramSharesNoMemoryWithThisOne) {
    // 16384 pages of 4096 bytes is 64 MiB, all written before the start. Touching one byte per
    // page afterwards may cause fewer than 1638 minor faults; pages shared copy-on-write would
    // fault once each.
    constexpr std::size_t kPage = 4096, kPages = 16384;
    std::vector<char> memory(kPages * kPage, 1);
    pid_t pid = -1;
    ASSERT_GT(StartOwnedProgram("/bin/sh", {"-c", "exec sleep 60"}, pid), 32);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    for (std::size_t i = 0; i < memory.size(); i += kPage) memory[i] = 2;
    ::getrusage(RUSAGE_SELF, &after);
    ::kill(-pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    EXPECT_LT(after.ru_minflt - before.ru_minflt, static_cast<long>(kPages / 10)) << "pages copied";
}

TEST_F(ProcessTest, StartedProgramsInheritNoDescriptorBeyondStdio) {
    const int fd = ::open((dir + "/held").c_str(), O_CREAT | O_WRONLY, 0644);  // inheritable
    ASSERT_GE(fd, 0);
    // Descriptor 57 is inheritable; the script exits 1 if it sees it and 2 if stderr is missing.
    ASSERT_EQ(::dup2(fd, 57), 57);
    int exitCode = -1;
    ASSERT_GT(
        RunProgram("sh",
                   {"-c", "[ -e /proc/self/fd/57 ] && exit 1; [ -e /proc/self/fd/2 ] || exit 2"},
                   exitCode),
        32);
    EXPECT_EQ(exitCode, 0);
    ::close(57);
    ::close(fd);
}

TEST_F(ProcessTest, DesktopOpenerGetsTheTargetAsOneArgument) {
    // A stand-in opener first on PATH records its arguments.
    const std::string opener = dir + "/xdg-open";
    // The script writes to .part and renames it, so the polling loop below never reads
    // half-written output.
    std::ofstream(opener) << "#!/bin/sh\n"
                             "printf '%s|' \"$#\" > \"$QUELT_TEST_OUT.part\"\n"
                             "printf '%s' \"$1\" >> \"$QUELT_TEST_OUT.part\"\n"
                             "mv \"$QUELT_TEST_OUT.part\" \"$QUELT_TEST_OUT\"\n";
    ::chmod(opener.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

    struct Case {
        std::string target;
        std::string received;
    };
    const Case cases[] = {
        {"http://example.com/a b?x=1&y=$(id);z", "http://example.com/a b?x=1&y=$(id);z"},
        {"-rf", "./-rf"},
        {"/data/カード 1.qcsv", "/data/カード 1.qcsv"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string out = dir + "/opened" + std::to_string(n++);
        ::setenv("QUELT_TEST_OUT", out.c_str(), 1);
        EXPECT_GT(OpenWithDesktop(CStringFromUtf8(c.target)), 32);
        // OpenWithDesktop returns without waiting for the opener, hence the poll of up to 1000 ×
        // 10 ms.
        for (int i = 0; i < 1000 && !Exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(Slurp(out), "1|" + c.received);
    }
    EXPECT_EQ(OpenWithDesktop(""), SE_ERR_FNF);
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("QUELT_TEST_OUT");
}

}  // namespace

namespace {

TEST_F(ProcessTest, TheOpenersOwnFailuresAndItsAbsenceAreResults) {
    // A stand-in opener that ends at once with the status it is told.
    const std::string opener = dir + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexit \"$QUELT_OPENER_STATUS\"\n";
    ::chmod(opener.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    // The opener's exit status maps to a result; any started result above 32 is folded to
    // PROGRAM_STARTED before comparing.
    const struct {
        const char* status;
        INT_PTR result;
    } cases[] = {{"0", PROGRAM_STARTED}, {"2", SE_ERR_FNF}, {"3", SE_ERR_NOASSOC}, {"4", SE_ERR_OPENFAILED}};
    for (const auto& c : cases) {
        ::setenv("QUELT_OPENER_STATUS", c.status, 1);
        const INT_PTR r = OpenWithDesktop("/some/file.pdf");
        EXPECT_EQ(r > 32 ? PROGRAM_STARTED : r, c.result) << c.status;
    }
    ::setenv("PATH", dir.c_str(), 1);
    ::unlink(opener.c_str());
    // With PATH holding only the folder and the script deleted, no opener is found at all.
    EXPECT_EQ(OpenWithDesktop("/some/file.pdf"), SE_ERR_NOOPENER);
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("QUELT_OPENER_STATUS");
}

TEST_F(ProcessTest, WhatAProgramWritesIsKeptUpToTheLimit) {
    int exitCode = -1;
    std::string out;
    ASSERT_GT(RunProgram("sh", {"-c", "printf 'one two'; exit 3"}, exitCode, out), 32);
    EXPECT_EQ(out, "one two");
    EXPECT_EQ(exitCode, 3);
    // Only the first 10 of the 100000 bytes are kept, yet the program still runs to its exit
    // status 0.
    ASSERT_GT(RunProgram("sh", {"-c", "head -c 100000 /dev/zero"}, exitCode, out, 10), 32);
    EXPECT_EQ(out, std::string(10, '\0'));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(RunProgram("quelt-no-such-program", {}, exitCode, out), SE_ERR_FNF);
}

}  // namespace
