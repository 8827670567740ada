#pragma once
// A fresh profile store in a temporary folder for each test, with a scripted host that turns any
// unexpected question into a test failure.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProfileStore.h"
#include "ScriptedHost.h"
#include "TestFiles.h"

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/quelt/profile.json";
        platform_testing::SetProfileStorePath(path);
        host.OnUnscripted(
            [](const std::string& text) { ADD_FAILURE() << "unexpected question: " << text; });
    }
    void TearDown() override {
        std::system(("chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'").c_str());
        platform_testing::SetProfileStorePath(dir + "/gone/profile.json");
    }
    // The names in a folder, sorted, without "." and "..".
    static std::vector<std::string> Listing(const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    CProfileStore& Store() { return GetProfileStore(); }

    std::string dir;
    std::string path;
    CScriptedHost host;
};
