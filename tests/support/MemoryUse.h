#pragma once

// The memory the process uses, for bounds that keep a reading or an edit in the order of its data.
// The normal build asks the system for the resident memory. Under the sanitizers resident memory
// says little (their allocator keeps freed memory aside and surrounds every block with guards), so
// there the bytes the program has asked of the allocator are counted instead, through the
// sanitizers' allocator hooks: the same bounds hold in both builds.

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
// A value of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline long long StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1)) * 1024;
    return 0;
}
inline long long base = 0;
}  // namespace detail

// Counts the highest use from now on, from what the process holds once the allocator has given
// back what is free (writing 5 resets the peak resident memory).
inline void ResetPeak() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    detail::base = detail::StatusBytes("VmRSS");
}

// Bytes more at the highest use since ResetPeak() than at it.
inline long long PeakAdded() { return detail::StatusBytes("VmHWM") - detail::base; }

// Bytes the process holds now: resident once the allocator has given back what is free, not
// what it held a moment ago.
inline long long Held() {
    ::malloc_trim(0);
    return detail::StatusBytes("VmRSS");
}

#endif

}  // namespace memory_use
