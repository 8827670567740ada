#include "HeapCounter.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t g_inUse = 0;
std::size_t g_peak = 0;
constexpr std::size_t kHeader = 16;  // the size, keeping the block's alignment

void* Take(std::size_t size) {
    void* p = std::malloc(size + kHeader);
    if (!p) return nullptr;
    *static_cast<std::size_t*>(p) = size;
    g_inUse += size;
    if (g_inUse > g_peak) g_peak = g_inUse;
    return static_cast<char*>(p) + kHeader;
}

// Kept out of line: inlined into operator delete, the compiler takes the free of the header
// for a free of what operator new returned.
[[gnu::noinline]] void Give(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    g_inUse -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

std::size_t HeapCounterInUse() { return g_inUse; }
std::size_t HeapCounterPeak() { return g_peak; }
void HeapCounterResetPeak() { g_peak = g_inUse; }

void* operator new(std::size_t size) {
    if (void* p = Take(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
