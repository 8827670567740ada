#pragma once

// The memory the process uses, for bounds that keep a reading or an edit in the order of its data:
// the bytes the program has asked of the allocator and not given back, in both builds. Resident
// memory would say little: the sanitizers' allocator keeps freed memory aside and surrounds every
// block with guards, and on a loaded machine the system drops pages of the program's code and
// files that come back within the measured step. Under the sanitizers their allocator's hooks
// count; in the normal build the C library's allocation functions, replaced in the test binary
// (MemoryUse.cpp, which a binary that includes this header compiles in), count. The same bounds
// hold in both builds.

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>

#ifdef QUELT_SANITIZED
// The sanitizers' allocator interface, which the compiler's headers do not declare.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
int __sanitizer_get_ownership(const volatile void* p);
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
std::size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace memory_use {

#ifdef QUELT_SANITIZED

namespace detail {
// Bytes allocated less bytes freed since the hooks went in, and the highest that has been.
inline std::atomic<long long> now{0};
inline std::atomic<long long> peak{0};
inline long long base = 0;

inline void OnMalloc(const volatile void*, std::size_t bytes) {
    const long long n = now.fetch_add(static_cast<long long>(bytes), std::memory_order_relaxed) +
                        static_cast<long long>(bytes);
    long long high = peak.load(std::memory_order_relaxed);
    while (n > high && !peak.compare_exchange_weak(high, n, std::memory_order_relaxed)) {
    }
}

inline void OnFree(const volatile void* p) {
    // A block the allocator does not own (a double free) is left to the sanitizers to report.
    if (p && __sanitizer_get_ownership(p))
        now.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}
}  // namespace detail

// Counts the highest use from now on.
inline void ResetPeak() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(detail::OnMalloc, detail::OnFree) != 0;
    if (!installed) std::abort();
    detail::base = detail::now.load();
    detail::peak.store(detail::base);
}

// Bytes more at the highest use since ResetPeak() than at it.
inline long long PeakAdded() { return detail::peak.load() - detail::base; }

// Bytes the process holds now.
inline long long Held() { return static_cast<long long>(__sanitizer_get_current_allocated_bytes()); }

#else

namespace detail {
// Bytes handed out and not given back since the process began, the highest since StartPeak, and
// a new start of that highest (MemoryUse.cpp).
long long Now();
long long Peak();
void StartPeak();
inline long long base = 0;
}  // namespace detail

// Counts the highest use from now on.
inline void ResetPeak() {
    detail::base = detail::Now();
    detail::StartPeak();
}

// Bytes more at the highest use since ResetPeak() than at it.
inline long long PeakAdded() { return detail::Peak() - detail::base; }

// Bytes the process holds now.
inline long long Held() { return detail::Now(); }

#endif

}  // namespace memory_use
