/*
 * Now returns the time a test fixed through SetClock while one is set, else the system time.
 */
#include "Clock.h"

namespace {
std::optional<std::time_t> g_fixed;
}

namespace platform_clock {
std::time_t Now() { return g_fixed ? *g_fixed : std::time(nullptr); }
}  // namespace platform_clock

namespace platform_testing {
void SetClock(std::optional<std::time_t> fixed) { g_fixed = fixed; }
}  // namespace platform_testing
