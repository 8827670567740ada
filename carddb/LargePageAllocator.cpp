/*
 * Arrays below kMapped come from the global operator new; larger ones are rounded up to whole
 * large pages and are served either from a range kept under a KeepFreed or from a new mapping
 * aligned on a large page. Kept ranges sit in one mutex-guarded list that all threads share. Free
 * must get the byte count that Allocate got, so that both choose the same path and round to the
 * same mapped size.
 */
#include "LargePageAllocator.h"

#include <sys/mman.h>

#include <mutex>

// The sanitizer builds take every array from the heap, where they see every access.
#if defined(__SANITIZE_ADDRESS__)
#define QUELT_LARGE_ARRAYS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELT_LARGE_ARRAYS_ON_HEAP 1
#endif
#endif

namespace large_pages {

namespace {

#if defined(QUELT_LARGE_ARRAYS_ON_HEAP)
constexpr std::size_t kMapped = SIZE_MAX;
#else
// Arrays of this size or more are mapped.
constexpr std::size_t kMapped = std::size_t{4} << 20;
#endif

// The mask needs kLargePage to be a power of two; for example, 5 MiB rounds up to 6 MiB, which is
// three 2 MiB pages.
std::size_t MappedSize(std::size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

// The mapped ranges freed while a KeepFreed lives, for reuse: start and size, each a multiple
// of a large page.
struct KeptRanges {
    std::mutex lock;
    int keepers = 0;
    std::vector<std::pair<std::uintptr_t, std::size_t>> ranges;
};

KeptRanges& Kept() {
    static KeptRanges kept;
    return kept;
}

// The start of the smallest kept range of at least size bytes, its rest kept; 0 when none is.
std::uintptr_t TakeKept(std::size_t size) {
    KeptRanges& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    // This is a best fit: the smallest kept range that is large enough wins, so larger ranges stay
    // whole for larger requests.
    auto best = kept.ranges.end();
    for (auto it = kept.ranges.begin(); it != kept.ranges.end(); ++it) {
        if (it->second >= size && (best == kept.ranges.end() || it->second < best->second)) best = it;
    }
    if (best == kept.ranges.end()) return 0;
    const std::uintptr_t start = best->first;
    // The request is carved from the front. Because both sizes are multiples of a large page, the
    // remainder stays aligned; for example, an 8 MiB range asked for 6 MiB returns its start and
    // keeps start+6 MiB, 2 MiB.
    if (best->second > size) {
        best->first += size;
        best->second -= size;
    } else {
        kept.ranges.erase(best);
    }
    return start;
}

void* Map(std::size_t bytes) {
    const std::size_t size = MappedSize(bytes);
    if (const std::uintptr_t kept = TakeKept(size)) return reinterpret_cast<void*>(kept);
    return MapAligned(size);
}

void Unmap(void* p, std::size_t bytes) noexcept {
    KeptRanges& kept = Kept();
    {
        const std::lock_guard<std::mutex> hold(kept.lock);
        // While any keeper lives, the range is recorded instead of unmapped; if recording it
        // throws, it falls through to munmap.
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

}  // namespace

std::size_t MappedFrom() { return kMapped; }

void* Allocate(std::size_t bytes) {
    // The size alone picks heap or mapping, and Free repeats the same test.
    if (bytes < kMapped) return ::operator new(bytes);
    return Map(bytes);
}

void Free(void* p, std::size_t bytes) noexcept {
    if (bytes < kMapped) {
        ::operator delete(p);
    } else {
        Unmap(p, bytes);
    }
}

void* MapAligned(std::size_t size) {
    // One extra large page is mapped so that an aligned start with size bytes after it always
    // fits. For example, with at 4 KiB past a boundary and size 4 MiB, 6 MiB is mapped, the head
    // is 2 MiB-4 KiB and the tail is 4 KiB, and both are unmapped.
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

KeepFreed::KeepFreed() {
    const std::lock_guard<std::mutex> hold(Kept().lock);
    ++Kept().keepers;
}

KeepFreed::~KeepFreed() {
    std::vector<std::pair<std::uintptr_t, std::size_t>> ranges;
    {
        const std::lock_guard<std::mutex> hold(Kept().lock);
        // Only the last keeper to end releases anything. The list is swapped out under the lock
        // and unmapped after the lock is released.
        if (--Kept().keepers > 0) return;
        ranges.swap(Kept().ranges);
    }
    for (const auto& [start, size] : ranges) ::munmap(reinterpret_cast<void*>(start), size);
}

}  // namespace large_pages
