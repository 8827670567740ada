/*
 * Tests the helpers that find the user's data, configuration and documents folders, the folder of
 * installed programs, the running program's folder and the temporary folder, and that report the
 * host name, the user name and a millisecond tick count. The fixture gives each test a fresh
 * folder made by mkdtemp, points HOME inside it and clears the XDG data and configuration
 * variables. It first records HOME, both XDG variables and TMPDIR, so that TearDown can set each
 * one back, or unset it, and then delete the folder. Every test may change these variables freely
 * because TearDown undoes the changes before the next test runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "Codec932.h"
#include "Folders.h"
#include "SystemInfo.h"

namespace {

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-folders-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // All four variables are recorded before any is changed. A variable that was absent is
        // kept as nullopt, so TearDown unsets it instead of setting it to an empty string.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "TMPDIR"}) {
            const char* v = std::getenv(name);
            saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        // HOME lies inside the test folder, so the default XDG folders (.local/share and .config)
        // are created there and removed with it.
        Set("HOME", dir + "/home");
        Unset("XDG_DATA_HOME");
        Unset("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        // The restore runs even when an ASSERT ends a test early, which keeps a changed TMPDIR or
        // XDG value from reaching later tests.
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // rm -rf removes the whole tree, including folders that the functions under test created
        // inside it.
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    static void Set(const char* name, const std::string& value) {
        ::setenv(name, value.c_str(), 1);
    }
    static void Unset(const char* name) { ::unsetenv(name); }
    // stat follows links, so a link to a folder also counts. A missing path, or any path that is
    // not a folder, gives false.
    static bool IsFolder(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    std::string dir;
    // The values are keyed by variable name, and nullopt marks a variable that was not set when
    // the test began.
    std::map<std::string, std::optional<std::string>> saved;
};

// Each case sets or unsets one variable, checks the path that comes back, checks that the folder
// now exists, and then asks a second time to show that an existing folder is accepted.
TEST_F(FoldersTest, DataAndConfigurationFoldersHonourXdgAndAreCreated) {
    struct Case {
        const char* variable;
        std::optional<std::string> value;  // relative to dir; nullopt leaves it unset
        BOOL (*get)(CString&);
        std::string expected;  // relative to dir
    };
    // The "/conf/" case shows that a trailing slash in the variable does not double the slash: the
    // result is dir + "/conf/quelt".
    const Case cases[] = {
        {"XDG_DATA_HOME", std::nullopt, GetUserDataFolder, "/home/.local/share/quelt"},
        {"XDG_DATA_HOME", "/data", GetUserDataFolder, "/data/quelt"},
        {"XDG_CONFIG_HOME", std::nullopt, GetUserConfigFolder, "/home/.config/quelt"},
        {"XDG_CONFIG_HOME", "/conf/", GetUserConfigFolder, "/conf/quelt"},
    };
    for (const auto& c : cases) {
        if (c.value)
            Set(c.variable, dir + *c.value);
        else
            Unset(c.variable);
        CString folder;
        ASSERT_TRUE(c.get(folder)) << c.expected;
        EXPECT_EQ(folder.ToStdString(), dir + c.expected);
        EXPECT_TRUE(IsFolder(dir + c.expected));
        EXPECT_TRUE(c.get(folder)) << "an existing folder is fine";
    }
    // A relative value is ignored, as the XDG rules say.
    Set("XDG_DATA_HOME", "relative/data");
    // The relative XDG_DATA_HOME is ignored, so the result falls back to the path under HOME.
    CString folder;
    ASSERT_TRUE(GetUserDataFolder(folder));
    EXPECT_EQ(folder.ToStdString(), dir + "/home/.local/share/quelt");
}

TEST_F(FoldersTest, AFolderThatCannotBeHeldOrMadeIsAnError) {
    // The name cannot be held in code page 932, so the call fails without creating anything.
    Set("XDG_DATA_HOME", dir + "/\xF0\x9F\x98\x80");  // an emoji: no code page 932 name
    CString folder = "unchanged";
    EXPECT_FALSE(GetUserDataFolder(folder));
    // A failed call leaves the output string as it was.
    EXPECT_EQ(folder, "unchanged");
    EXPECT_FALSE(IsFolder(dir + "/\xF0\x9F\x98\x80"));

    // A regular file standing where the folder should be is also a failure.
    std::ofstream(dir + "/file") << "x";
    Set("XDG_CONFIG_HOME", dir + "/file");
    EXPECT_FALSE(GetUserConfigFolder(folder));
}

// Without user-dirs.dirs, CSIDL_PERSONAL is HOME itself. With the file, the XDG_DOCUMENTS_DIR
// entry is used and its $HOME is expanded; the comment line and the desktop line do not disturb
// that.
TEST_F(FoldersTest, SpecialFolders) {
    CString folder;
    ASSERT_TRUE(GetSpecialFolderPath(CSIDL_PERSONAL, folder));
    EXPECT_EQ(folder.ToStdString(), dir + "/home");

    Set("XDG_CONFIG_HOME", dir + "/conf");
    ::mkdir((dir + "/conf").c_str(), 0700);
    std::ofstream(dir + "/conf/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\n"
           "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/\xE6\x96\x87\xE6\x9B\xB8\"\n";
    ASSERT_TRUE(GetSpecialFolderPath(CSIDL_PERSONAL, folder));
    EXPECT_EQ(CStringToUtf8(folder), dir + "/home/文書");

    Set("XDG_DATA_HOME", dir + "/data");
    // Unlike GetUserDataFolder, CSIDL_APPDATA is XDG_DATA_HOME itself, with no program folder
    // added.
    ASSERT_TRUE(GetSpecialFolderPath(CSIDL_APPDATA, folder));
    EXPECT_EQ(folder.ToStdString(), dir + "/data");
    // A folder id the function does not handle returns FALSE.
    EXPECT_FALSE(GetSpecialFolderPath(12345, folder));
}

// The folder of installed programs is the prefix an installed program lies under; a program
// run from a folder of the user's own, a build tree or a checkout has none, and no prefix that
// holds the home folder counts.
TEST_F(FoldersTest, TheFolderOfInstalledProgramsIsTheInstallationPrefix) {
    // The prefix is found only from whole path components: /usrx gives none, and neither does a
    // program placed directly in /usr or /opt. A src or build folder in the path gives none. A
    // prefix that contains HOME, such as /opt with HOME /opt/home/me, or HOME equal to the prefix,
    // is also rejected.
    const struct {
        const char* program;
        const char* home;
        const char* folder;  // nullptr: none
    } cases[] = {
        {"/usr/bin/quelt", "/home/me", "/usr"},
        {"/usr/lib/quelt/quelt", "/home/me", "/usr"},
        {"/usr/lib/x86_64-linux-gnu/quelt/quelt", "/home/me", "/usr"},
        {"/usr/local/lib/quelt/quelt", "/home/me", "/usr/local"},
        {"/usr/local/bin/quelt", "/home/me", "/usr/local"},
        {"/opt/quelt/bin/quelt", "/home/me", "/opt"},
        {"/opt/quelt/quelt", "/home/me", "/opt"},
        {"/home/me/bin/quelt", "/home/me", nullptr},
        {"/home/me/src/quelt/build/app/quelt", "/home/me", nullptr},
        {"/work/quelt/build/app/quelt", "/home/me", nullptr},
        {"/usr/local/src/quelt/build/app/quelt", "/home/me", nullptr},
        {"/opt/src/quelt/build/app/quelt", "/home/me", nullptr},
        {"/opt/quelt", "/home/me", nullptr},
        {"/usrx/bin/quelt", "/home/me", nullptr},
        {"/usr/quelt", "/home/me", nullptr},
        {"/opt/quelt/bin/quelt", "/opt/home/me", nullptr},
        {"/usr/local/bin/quelt", "/usr/local", nullptr},
    };
    for (const auto& c : cases) {
        // The program path is overridden for each case, and it is reset to "" at the end so later
        // tests see the real module file name.
        platform_testing::SetModuleFileName(c.program);
        Set("HOME", c.home);
        CString folder = "unchanged";
        // On FALSE the output must stay "unchanged", so a caller's value survives a failed lookup.
        EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROGRAM_FILES, folder), c.folder != nullptr) << c.program;
        EXPECT_EQ(folder.ToStdString(), c.folder ? c.folder : "unchanged") << c.program;
    }
    platform_testing::SetModuleFileName("");
}

TEST_F(FoldersTest, ProgramFolderHoldsTheRunningProgram) {
    CString file, folder;
    ASSERT_TRUE(GetModuleFileName(file));
    ASSERT_TRUE(GetProgramFolder(folder));
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder.Right(1), "/");
    // The folder ends with a slash, and the folder plus the test binary's name gives back the
    // module file name exactly.
    EXPECT_EQ(folder + "platform_core_tests", file);
    EXPECT_EQ(::access(file.GetString(), X_OK), 0);
}

TEST_F(FoldersTest, TemporaryFolderAndFiles) {
    CString tmp;
    Set("TMPDIR", dir);
    ASSERT_TRUE(GetTempPath(tmp));
    // An existing TMPDIR is returned with a slash appended. A TMPDIR naming a missing folder falls
    // back to /tmp/.
    EXPECT_EQ(tmp.ToStdString(), dir + "/");
    Set("TMPDIR", dir + "/missing");
    ASSERT_TRUE(GetTempPath(tmp));
    EXPECT_EQ(tmp, "/tmp/");

    CString a, b;
    ASSERT_TRUE(GetTempFileName(dir.c_str(), "qlt", a));
    ASSERT_TRUE(GetTempFileName((dir + "/").c_str(), "qlt", b));
    EXPECT_NE(a, b);
    for (const CString& p : {a, b}) {
        // The 4 covers the slash and the three-letter prefix, so both results read dir + "/qlt…"
        // whether or not the folder was given with a trailing slash.
        EXPECT_EQ(p.Left(static_cast<int>(dir.size()) + 4).ToStdString(), dir + "/qlt");
        EXPECT_EQ(p.Right(4), ".tmp");
        struct stat st {};
        ASSERT_EQ(::stat(p.GetString(), &st), 0);
        // The name is reserved by creating an empty file, which is why two calls in a row give
        // different names.
        EXPECT_EQ(st.st_size, 0);
    }
    // A prefix that contains a slash is rejected, and so is a folder that does not exist.
    EXPECT_FALSE(GetTempFileName(dir.c_str(), "a/b", a));
    EXPECT_FALSE(GetTempFileName((dir + "/missing").c_str(), "q", a));

    // A suffix of the caller's, and the file for the user alone.
    CString c;
    ASSERT_TRUE(GetTempFileName(dir.c_str(), "has", c, ".tmpcsv"));
    EXPECT_EQ(c.Right(7), ".tmpcsv");
    // Worked length: dir, then 1 for the slash, 3 for "has", 6 generated characters and 7 for
    // ".tmpcsv".
    EXPECT_EQ(c.GetLength(), static_cast<int>(dir.size()) + 1 + 3 + 6 + 7);
    struct stat st {};
    ASSERT_EQ(::stat(c.GetString(), &st), 0);
    // The file is created readable and writable by the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A suffix that contains a slash is rejected like such a prefix.
    EXPECT_FALSE(GetTempFileName(dir.c_str(), "has", c, "/x"));

    // A private folder in the temporary folder: entered by the user alone, a new one each time.
    Set("TMPDIR", dir);
    CString f, g;
    ASSERT_TRUE(MakePrivateTempFolder("qpriv", f));
    ASSERT_TRUE(MakePrivateTempFolder("qpriv", g));
    EXPECT_NE(f, g);
    // The 6 is the slash plus the five letters of "qpriv". The result is a new folder with mode
    // 0700 and a trailing slash.
    EXPECT_EQ(f.Left(static_cast<int>(dir.size()) + 6).ToStdString(), dir + "/qpriv");
    EXPECT_EQ(f.Right(1), "/");
    ASSERT_EQ(::stat(f.GetString(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(MakePrivateTempFolder("a/b", f));
}

TEST(SystemInfo, ComputerUserAndClock) {
    CString host, user;
    ASSERT_TRUE(GetComputerName(host));
    utsname u{};
    ASSERT_EQ(::uname(&u), 0);
    EXPECT_EQ(host.ToStdString(), u.nodename);
    ASSERT_TRUE(GetUserName(user));
    EXPECT_FALSE(user.IsEmpty());

    const DWORD start = GetTickCount();
    Sleep(30);
    // DWORD subtraction is unsigned, so the elapsed time comes out right even if the tick count
    // wraps between the two reads. The 5000 ms ceiling leaves room for a slow machine.
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
}

}  // namespace
