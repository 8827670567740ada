// The normal build's count of the bytes the program has asked of the allocator (MemoryUse.h):
// the C library's allocation functions, replaced in the test binary as the C library allows,
// count each block's usable size as it is handed out and as it comes back, and pass on to the C
// library's own. Under the sanitizers their allocator's hooks count instead, and this file holds
// nothing.
#ifndef QUELT_SANITIZED

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "MemoryUse.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* p);
}

namespace {

// Bytes handed out less bytes given back, since the process began, and the highest since the
// last ResetPeak. Constant-initialized: counted from the first allocation on.
constinit std::atomic<long long> g_now{0};
constinit std::atomic<long long> g_peak{0};

void Added(void* p) {
    if (!p) return;
    const auto bytes = static_cast<long long>(::malloc_usable_size(p));
    const long long n = g_now.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    long long high = g_peak.load(std::memory_order_relaxed);
    while (n > high && !g_peak.compare_exchange_weak(high, n, std::memory_order_relaxed)) {
    }
}

void Removed(void* p) {
    if (p) g_now.fetch_sub(static_cast<long long>(::malloc_usable_size(p)), std::memory_order_relaxed);
}

bool PowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    void* p = __libc_malloc(size);
    Added(p);
    return p;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    void* p = __libc_calloc(count, size);
    Added(p);
    return p;
}

void* realloc(void* old, std::size_t size) noexcept {
    if (!old) return malloc(size);
    const auto before = static_cast<long long>(::malloc_usable_size(old));
    void* p = __libc_realloc(old, size);
    if (!p && size != 0) return nullptr;  // the old block stays
    g_now.fetch_sub(before, std::memory_order_relaxed);
    Added(p);
    return p;
}

void free(void* p) noexcept {
    Removed(p);
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    void* p = __libc_memalign(alignment, size);
    Added(p);
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (!PowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    void* p = __libc_valloc(size);
    Added(p);
    return p;
}

void* pvalloc(std::size_t size) noexcept {
    void* p = __libc_pvalloc(size);
    Added(p);
    return p;
}

}  // extern "C"

namespace memory_use::detail {

long long Now() { return g_now.load(std::memory_order_relaxed); }
long long Peak() { return g_peak.load(std::memory_order_relaxed); }
void StartPeak() { g_peak.store(g_now.load(std::memory_order_relaxed), std::memory_order_relaxed); }

}  // namespace memory_use::detail

#endif  // QUELT_SANITIZED
