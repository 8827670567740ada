/*
 * Gives each test a fresh folder made by mkdtemp in SetUp and deletes it with everything inside in
 * TearDown. Exists uses lstat, so a dangling symlink still counts as present.
 */
#pragma once
// A temporary folder for one test, removed afterwards, with small file helpers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "TestFiles.h"

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-found-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // Without a shell: tests may have changed PATH.
        namespace fs = std::filesystem;
        std::error_code ec;
        // Owner permissions are added back first, on the folder and on each entry that is not a
        // symlink, so remove_all can enter and delete folders a test made unreadable or
        // unwritable. Errors go to ec and never throw.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    static bool Exists(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
    std::string dir;
};
