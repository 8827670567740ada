#include "BenchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ProfileStore.h"

namespace {
// A plain buffer, not a string object: the removal at exit runs after static objects are gone.
char g_folder[64];
}  // namespace

std::string BenchFolder() {
    if (!g_folder[0]) {
        std::snprintf(g_folder, sizeof g_folder, "%s", "/tmp/quelt-bench-XXXXXX");
        if (!::mkdtemp(g_folder)) std::abort();
        platform_testing::SetProfileStorePath(std::string(g_folder) + "/profile.json");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(g_folder, ignored);
        });
    }
    return g_folder;
}
