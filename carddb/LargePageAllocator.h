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
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace large_pages {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// The size from which arrays are mapped: a few megabytes, or never (SIZE_MAX) in the sanitizer
// builds. Decided where the library is compiled, so that code built with other flags (the
// tests are built without the sanitizers' checks) allocates as the library does.
std::size_t MappedFrom();

// An array's memory: mapped from MappedFrom() bytes on, else from the heap; throws
// std::bad_alloc when it cannot be had. Free takes the same size back.
void* Allocate(std::size_t bytes);
void Free(void* p, std::size_t bytes) noexcept;

// A new mapping of size bytes (a multiple of the system's page) starting on a large page, the
// whole large pages in it marked for large pages (a part page past them would be cleared whole
// for a few bytes); throws std::bad_alloc when it cannot be made. Unmapped with munmap(p, size).
void* MapAligned(std::size_t size);

// Keeps the mapped arrays freed while it lives for reuse, and unmaps them when the last one ends.
class KeepFreed {
public:
    KeepFreed();
    ~KeepFreed();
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

    // The heap's memory is aligned for any type of the usual alignments, and a mapping on a page.
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(large_pages::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { large_pages::Free(p, n * sizeof(T)); }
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
