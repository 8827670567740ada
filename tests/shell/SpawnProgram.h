#pragma once
// The built program started as a process of its own, on the offscreen display.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/types.h>

#include <cstdlib>
#include <string>
#include <vector>

// Starts the program in a folder, with the test's profile, runtime and data folders.
inline pid_t SpawnProgram(const std::vector<std::string>& args, const std::string& home,
                          const std::string& folder) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + home,
                                    "XDG_CONFIG_HOME=" + home, "XDG_DATA_HOME=" + home + "/data",
                                    "HOME=" + home};
    // The print server of the test's own, or none: never the machine's.
    if (const char* server = std::getenv("CUPS_SERVER")) env.push_back(std::string("CUPS_SERVER=") + server);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv0 = {QUELT_PROGRAM};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv0) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, QUELT_PROGRAM, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
