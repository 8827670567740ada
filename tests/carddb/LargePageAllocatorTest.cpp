#include "LargePageAllocator.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#ifdef QUELT_SANITIZED
// The sanitizers' runtime: whether its heap gave the memory (its allocator interface, which the
// compiler's headers do not declare).
extern "C" int __sanitizer_get_ownership(const volatile void* p);
#endif

namespace {

// Whether the page at p is mapped: mincore fails with ENOMEM on an unmapped range.
bool Mapped(const void* p) {
    unsigned char resident = 0;
    const auto page = reinterpret_cast<std::uintptr_t>(p) & ~(static_cast<std::uintptr_t>(::getpagesize()) - 1);
    return ::mincore(reinterpret_cast<void*>(page), 1, &resident) == 0 || errno != ENOMEM;
}

constexpr std::size_t kMB = std::size_t{1} << 20;

}  // namespace

// Arrays freed while a KeepFreed lives are handed to the next ones (a larger range split, its
// rest kept), written through, and unmapped once the last KeepFreed ends; an array that outlives
// it stays.
TEST(LargePageAllocatorTest, FreedArraysAreReusedWhileKeptAndUnmappedAfter) {
    if (large_pages::MappedFrom() == SIZE_MAX) GTEST_SKIP() << "arrays come from the heap in this build";
    const std::uint8_t* first = nullptr;
    const std::uint8_t* rest = nullptr;
    LargeVector<std::uint8_t> outliving;
    {
        const large_pages::KeepFreed keep;
        {
            LargeVector<std::uint8_t> big(8 * kMB, 1);
            first = big.data();
        }
        EXPECT_TRUE(Mapped(first));
        {
            const large_pages::KeepFreed nested;  // the outer one still keeps
        }
        LargeVector<std::uint8_t> small(4 * kMB, 2);
        EXPECT_EQ(small.data(), first);
        EXPECT_EQ(small[4 * kMB - 1], 2);
        outliving.assign(4 * kMB, 3);
        rest = outliving.data();
        EXPECT_EQ(rest, first + 4 * kMB);
        EXPECT_EQ(outliving[0], 3);
    }
    EXPECT_FALSE(Mapped(first));
    ASSERT_TRUE(Mapped(rest));
    EXPECT_EQ(outliving[4 * kMB - 1], 3);
    // Without a KeepFreed, a freed array is unmapped at once.
    outliving = LargeVector<std::uint8_t>();
    EXPECT_FALSE(Mapped(rest));
}

// The tests are built with other flags than the library (without the sanitizers' checks), yet an
// array they allocate comes from where the library's would: mapped on a large page in the normal
// build, from the sanitizers' heap in theirs.
TEST(LargePageAllocatorTest, ArraysComeFromWhereTheLibraryTakesThemWhateverTheFlags) {
    const LargeVector<std::uint8_t> big(8 * kMB, 1);
#ifdef QUELT_SANITIZED
    EXPECT_EQ(large_pages::MappedFrom(), SIZE_MAX);
    EXPECT_NE(__sanitizer_get_ownership(big.data()), 0) << "not from the sanitizers' heap";
#else
    EXPECT_LE(large_pages::MappedFrom(), 8 * kMB);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.data()) % large_pages::kLargePage, 0u);
#endif
}

