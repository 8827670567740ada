#pragma once
// The program's clock. Everything that asks for "now" goes through it, so tests can set it.
#include <ctime>
#include <optional>

namespace platform_clock {
// Seconds since the epoch: the system clock, or the time a test has set.
std::time_t Now();
}  // namespace platform_clock

namespace platform_testing {
// Fixes the clock at the given time; std::nullopt gives the system clock back.
void SetClock(std::optional<std::time_t> fixed);
}  // namespace platform_testing
