#pragma once
// The built program (or a copy of it) started as a process of its own.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/types.h>

#include <cstdlib>
#include <string>
#include <vector>

// Starts a program file with these words, in a folder, with exactly this environment.
inline pid_t SpawnProcess(const std::string& program, const std::vector<std::string>& args,
                          std::vector<std::string> env, const std::string& folder) {
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv0 = {program};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv0) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The environment of the program started for a test: its profile, runtime and data folders
// under the home folder given, and the test's own print server or none, never the machine's.
inline std::vector<std::string> ProgramEnvironment(const std::string& home) {
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + home, "XDG_CONFIG_HOME=" + home,
                                    "XDG_DATA_HOME=" + home + "/data", "HOME=" + home};
    if (const char* server = std::getenv("CUPS_SERVER")) env.push_back(std::string("CUPS_SERVER=") + server);
    return env;
}

// Starts the program in a folder, on the offscreen display, with the test's profile, runtime and
// data folders.
inline pid_t SpawnProgram(const std::vector<std::string>& args, const std::string& home,
                          const std::string& folder) {
    std::vector<std::string> env = ProgramEnvironment(home);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    return SpawnProcess(QUELT_PROGRAM, args, env, folder);
}
