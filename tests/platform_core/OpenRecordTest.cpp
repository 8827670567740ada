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

std::string MakeFolder(const std::string& where) {
    std::string name = where + "/quelt-openrec-XXXXXX";
    if (!::mkdtemp(name.data())) return std::string();
    return name;
}

int RunProbe(const std::string& home, const std::string& record, const std::vector<std::string>& args) {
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
                                       {"QUELT_OPEN_ALLOWED", QUELT_OPEN_ALLOWED_LIST}});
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

TEST(OpenRecordTest, AnOpenOfANameAroundTheRoutineFailsTheCheckWithItsCaller) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = MakeFolder(tmp && *tmp ? tmp : "/tmp");
    ASSERT_FALSE(base.empty());
    const std::string tpl = base + "/tpl.html", out = base + "/out.html";
    Put(tpl, "<html>$name</html>");

    struct Case {
        std::vector<std::string> args;
        bool fails;
        std::vector<std::string> said;  // in the report, when it fails
    };
    const std::vector<Case> cases = {
        {{"qfile-read", tpl}, true, {"read of " + tpl, "ReadTemplate"}},
        {{"ofstream-write", out}, true, {"write of " + out, "ExportList"}},
        {{"routine", tpl, base + "/saved.html"}, false, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const std::string home = base + "/home" + std::to_string(n);
        const std::string record = base + "/record" + std::to_string(n++);
        ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(record.c_str(), 0700), 0);
        ASSERT_EQ(RunProbe(home, record, c.args), 0);
        std::string said;
        EXPECT_EQ(Check(record, said), c.fails ? 1 : 0) << said;
        for (const auto& words : c.said) EXPECT_NE(said.find(words), std::string::npos) << said;
    }
    // The routine's own write landed, unrecorded.
    EXPECT_EQ(Slurp(base + "/saved.html"), "name\n");
    std::system(("rm -rf '" + base + "'").c_str());
}

#endif

}  // namespace
