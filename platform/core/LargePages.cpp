#include "LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21;

}  // namespace

void AdviseLargePages(void* buffer, std::size_t bytes) {
    if (!buffer || bytes < 4 * kLargePage) return;
    const auto at = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t from = (at + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t to = (at + bytes) & ~(kLargePage - 1);
    // Only a hint: where the system has no large pages, the buffer takes small ones as before.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
