/*
 * Gives each test its own temporary folder: SetUp creates it under /tmp, points the profile store
 * at a file inside it, redirects XDG_DATA_HOME to its data subfolder and makes any unscripted host
 * question a test failure. TearDown restores XDG_DATA_HOME, gives the owner full rights
 * throughout, deletes the folder and repoints the profile store. The helpers build paths in the
 * folder and read profile entries.
 */
#pragma once
// A temporary folder, a fresh profile store and per-user data folder for each test, and a
// scripted host that turns any unexpected question into a failure.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Paths.h"
#include "ProfileStore.h"
#include "ScriptedHost.h"
#include "TestFiles.h"

class KeysFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
        // rather than a string literal.
        char tmpl[] = "/tmp/quelt-shell-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        platform_testing::SetProfileStorePath(dir + "/config/quelt/profile.json");
        const char* old = std::getenv("XDG_DATA_HOME");
        // An unset variable is recorded as an empty string.
        oldDataHome = old ? old : "";
        ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        host.OnUnscripted(
            [](const std::string& text) { ADD_FAILURE() << "unexpected question: " << text; });
    }
    void TearDown() override {
        ::setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        namespace fs = std::filesystem;
        std::error_code ec;
        // Owner rights are added back before removal, since tests may strip them, and symlinks are
        // skipped so their targets are left alone; any error ends the walk.
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
        platform_testing::SetProfileStorePath(dir + "/gone/profile.json");
    }
    // The path as the program holds it (code page 932).
    CString P(const std::string& name) const {
        CString s;
        // A failed conversion is reported, but the test goes on with whatever s holds.
        EXPECT_TRUE(FromFsPath(dir + "/" + name, s));
        return s;
    }
    std::string F(const std::string& name) const { return dir + "/" + name; }
    static bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
    CString Profile(const char* section, const char* entry) {
        return GetProfileStore().GetProfileString(section, entry, "<none>");
    }

    std::string dir;
    std::string oldDataHome;
    CScriptedHost host;
};
