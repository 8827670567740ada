// The record of opens, through the real thing: a stand-in reader and export (open-record-probe)
// run under the record, and the checker of the test command reads what they left.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "QuietChild.h"
#include "TestFiles.h"

#if __has_include("OpenRecordPaths.h")
#include "OpenRecordPaths.h"
#endif

namespace {

#ifdef QUELT_OPEN_RECORD_PROBE

// A folder of the test's own, with a home folder whose print settings folder (.cups, which the
// allowed list names under $HOME) holds lpoptions, and a user's folder docs/.cups holding a file
// of the same name.
struct Folders {
    std::string base, home, cups, allowed, users;
    bool Made() {
        const char* tmp = std::getenv("TMPDIR");
        base = std::string(tmp && *tmp ? tmp : "/tmp") + "/quelt-openrec-XXXXXX";
        if (!::mkdtemp(base.data())) return false;
        home = base + "/home";
        cups = home + "/.cups";
        allowed = cups + "/lpoptions";
        users = base + "/docs/.cups/lpoptions";
        for (const std::string& folder : {home, cups, base + "/docs", base + "/docs/.cups"})
            if (::mkdir(folder.c_str(), 0700) != 0) return false;
        Put(allowed, "Default office\n");
        Put(users, "Default private\n");
        return true;
    }
    ~Folders() {
        if (!base.empty()) std::system(("rm -rf '" + base + "'").c_str());
    }
};

// Runs the probe with the home folder given (its settings and runtime folders inside it) under
// the record, with the allowed list given.
int RunProbe(const std::string& home, const std::string& record, const std::vector<std::string>& args,
             const std::string& allowed = QUELT_OPEN_ALLOWED_LIST) {
    std::vector<const char*> argv{QUELT_OPEN_RECORD_PROBE};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    ::mkdir((home + "/config").c_str(), 0700);
    ::mkdir((home + "/run").c_str(), 0700);
    const pid_t pid = SpawnQuietChild(argv.data(), -1, -1,
                                      {{"HOME", home},
                                       {"XDG_CONFIG_HOME", home + "/config"},
                                       {"XDG_RUNTIME_DIR", home + "/run"},
                                       {"QUELT_OPEN_RECORD", record},
                                       {"QUELT_OPEN_ALLOWED", allowed}});
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The checker's status and what it said, with the tree as the program's code and no folder of
// tests' own: the probe's code is the program's. The checker knows the tree by its top folders,
// so that it holds when a compile cache shared between checkouts gave the probe's object the file
// names of another checkout.
int Check(const std::string& record, std::string& said) {
    const std::string command = std::string("sh ") + QUELT_OPEN_RECORD_CHECK + " " + record + " " +
                                QUELT_OPEN_ALLOWED_LIST + " " + QUELT_OPEN_RECORD_TREE + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) said.append(buf, n);
    const int status = ::pclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every call of the C library that reaches a file's contents by its name is seen, whichever
// the call; the routine's own reads and writes (its save renames a temporary into place) are
// not. A name in the folder an allowed entry means passes; the same names in a user's folder
// of the same name, or reached from the allowed folder by "..", do not.
TEST(OpenRecordTest, EveryCallThatReachesAFileByNameAroundTheRoutineFailsTheCheck) {
    Folders f;
    ASSERT_TRUE(f.Made());
    const std::string &base = f.base, &home = f.home, &cups = f.cups, &users = f.users;
    const std::string tpl = base + "/tpl.html", out = base + "/out.html";
    Put(tpl, "<html>$name</html>");

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;  // made before the run
        bool fails;
        std::vector<std::string> said;  // in the report, when it fails
    };
    const std::vector<Case> cases = {
        {{"qfile-read", tpl}, {}, true, {"read of " + tpl, "ReadTemplate"}},
        {{"ofstream-write", out}, {}, true, {"write of " + out, "ExportList"}},
        {{"syscall-openat", tpl}, {}, true, {"read of " + tpl, "ReadByNumber("}},
        {{"syscall-openat2", tpl}, {}, true, {"read of " + tpl, "ReadByNumberWithHow"}},
        {{"freopen", out}, {}, true, {"write of " + out, "ReopenLog"}},
        {{"truncate", out}, {out}, true, {"write of " + out, "EmptyOutput"}},
        // A rename writes both names: the one it empties and the one whose file it replaces.
        {{"rename", out, cups + "/moved"}, {out}, true, {"write of " + out, "MoveOutput"}},
        {{"rename", cups + "/new", out}, {cups + "/new"}, true, {"write of " + out, "MoveOutput"}},
        {{"renameat2", cups + "/new", out}, {cups + "/new", out}, true,
         {"write of " + out, "SwapOutputs"}},
        {{"dlopen", tpl}, {}, true, {"read of " + tpl, "LoadPlugin"}},
        {{"routine", tpl, base + "/saved.html"}, {}, false, {}},
        {{"qfile-read", f.allowed}, {}, false, {}},
        {{"qfile-read", users}, {}, true, {"read of " + users}},
        {{"qfile-read", cups + "/../../docs/.cups/lpoptions"}, {}, true, {"read of " + users}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        for (const auto& file : c.files) Put(file, "old\n");
        const std::string record = base + "/record" + std::to_string(n++);
        ASSERT_EQ(::mkdir(record.c_str(), 0700), 0);
        RunProbe(home, record, c.args);
        std::string said;
        EXPECT_EQ(Check(record, said), c.fails ? 1 : 0) << said;
        for (const auto& words : c.said) EXPECT_NE(said.find(words), std::string::npos) << said;
    }
    // The routine's own write landed, unrecorded.
    EXPECT_EQ(Slurp(base + "/saved.html"), "name\n");
}

// A record kept is checked again against the list: a name in an allowed folder of the
// environment, as the record noted that folder, passes; the same name in a user's folder fails.
TEST(OpenRecordTest, TheCheckAppliesTheAllowedFoldersAsTheRecordNotedThem) {
    Folders f;
    ASSERT_TRUE(f.Made());
    const std::string record = f.base + "/record";
    ASSERT_EQ(::mkdir(record.c_str(), 0700), 0);
    // Recorded with an empty list, so that both reads are noted.
    Put(f.base + "/none.txt", "");
    for (const std::string& name : {f.allowed, f.users})
        RunProbe(f.home, record, {"qfile-read", name}, f.base + "/none.txt");
    std::string said;
    EXPECT_EQ(Check(record, said), 1) << said;
    EXPECT_NE(said.find("read of " + f.users), std::string::npos) << said;
    EXPECT_EQ(said.find("read of " + f.allowed), std::string::npos) << said;
}

#endif

}  // namespace
