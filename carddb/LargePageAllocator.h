#pragma once
// LargePageAllocator: an allocator for the arrays of a pass over a whole large file (a sort's
// records and tables of texts). An array of a few megabytes or more is mapped on its own, aligned
// so that the system may back it with large pages: an array of a million records then costs a
// few dozen page faults instead of thousands, and each fault is dear under some virtual
// machines. Smaller arrays come from the heap, as do all arrays in the sanitizer builds, which
// then still see every access. Elements constructed without a value are left uninitialised (an
// array about to be written whole is not cleared first): give the value where one is needed.
// While a large_pages::KeepFreed lives, mapped arrays freed are kept for the next ones, which so
// reuse pages already faulted in: a pass made of several steps, each with arrays of its own,
// touches new memory for the first steps only.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace large_pages {

#if defined(__SANITIZE_ADDRESS__)
#define QUELT_LARGE_ARRAYS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELT_LARGE_ARRAYS_ON_HEAP 1
#endif
#endif
#if defined(QUELT_LARGE_ARRAYS_ON_HEAP)
constexpr std::size_t kMapped = SIZE_MAX;
#else
// Arrays of this size or more are mapped.
constexpr std::size_t kMapped = std::size_t{4} << 20;
#endif
constexpr std::size_t kLargePage = std::size_t{2} << 20;

inline std::size_t MappedSize(std::size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

// The mapped ranges freed while a KeepFreed lives, for reuse: start and size, each a multiple
// of a large page.
struct KeptRanges {
    std::mutex lock;
    int keepers = 0;
    std::vector<std::pair<std::uintptr_t, std::size_t>> ranges;
};
inline KeptRanges& Kept() {
    static KeptRanges kept;
    return kept;
}

// The start of the smallest kept range of at least size bytes, its rest kept; 0 when none is.
inline std::uintptr_t TakeKept(std::size_t size) {
    KeptRanges& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    auto best = kept.ranges.end();
    for (auto it = kept.ranges.begin(); it != kept.ranges.end(); ++it) {
        if (it->second >= size && (best == kept.ranges.end() || it->second < best->second)) best = it;
    }
    if (best == kept.ranges.end()) return 0;
    const std::uintptr_t start = best->first;
    if (best->second > size) {
        best->first += size;
        best->second -= size;
    } else {
        kept.ranges.erase(best);
    }
    return start;
}

// A new mapping of size bytes (a multiple of the system's page) starting on a large page, the
// whole large pages in it marked for large pages (a part page past them would be cleared whole
// for a few bytes); throws std::bad_alloc when it cannot be made. Unmapped with munmap(p, size).
inline void* MapAligned(std::size_t size) {
    void* p = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (at + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
    if (aligned > at) ::munmap(p, aligned - at);
    const std::uintptr_t stop = at + size + kLargePage;
    if (aligned + size < stop) ::munmap(reinterpret_cast<void*>(aligned + size), stop - aligned - size);
    if (size >= kLargePage)
        ::madvise(reinterpret_cast<void*>(aligned), size & ~(kLargePage - 1), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

inline void* Map(std::size_t bytes) {
    const std::size_t size = MappedSize(bytes);
    if (const std::uintptr_t kept = TakeKept(size)) return reinterpret_cast<void*>(kept);
    return MapAligned(size);
}

inline void Unmap(void* p, std::size_t bytes) noexcept {
    KeptRanges& kept = Kept();
    {
        const std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.keepers > 0) {
            try {
                kept.ranges.emplace_back(reinterpret_cast<std::uintptr_t>(p), MappedSize(bytes));
                return;
            } catch (const std::bad_alloc&) {
                // Not kept: unmapped below.
            }
        }
    }
    ::munmap(p, MappedSize(bytes));
}

// Keeps the mapped arrays freed while it lives for reuse, and unmaps them when the last one ends.
class KeepFreed {
public:
    KeepFreed() {
        const std::lock_guard<std::mutex> hold(Kept().lock);
        ++Kept().keepers;
    }
    ~KeepFreed() {
        std::vector<std::pair<std::uintptr_t, std::size_t>> ranges;
        {
            const std::lock_guard<std::mutex> hold(Kept().lock);
            if (--Kept().keepers > 0) return;
            ranges.swap(Kept().ranges);
        }
        for (const auto& [start, size] : ranges) ::munmap(reinterpret_cast<void*>(start), size);
    }
    KeepFreed(const KeepFreed&) = delete;
    KeepFreed& operator=(const KeepFreed&) = delete;
};

}  // namespace large_pages

template <class T>
class LargePageAllocator {
public:
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        if (n * sizeof(T) < large_pages::kMapped) return std::allocator<T>().allocate(n);
        return static_cast<T*>(large_pages::Map(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < large_pages::kMapped) {
            std::allocator<T>().deallocate(p, n);
        } else {
            large_pages::Unmap(p, n * sizeof(T));
        }
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(p)) U;
        } else {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;
