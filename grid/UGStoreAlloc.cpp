/*
 * Routes the memory store's allocations through realloc and free, with a counter that tests set to
 * make allocations fail.
 */
#include "UGStoreAlloc.h"

#include <cstdlib>
#include <new>

#include "UGMem.h"

namespace {
int g_failAfter = -1;  // allocations still allowed before they fail; -1 never

bool FailNow() {
    // Example: after 2 lets two calls succeed; the third and every later one fail, since the count
    // stays at 0.
    if (g_failAfter < 0) return false;
    if (g_failAfter == 0) return true;
    --g_failAfter;
    return false;
}
}  // namespace

void* StoreRealloc(void* block, size_t size) {
    if (FailNow()) return nullptr;
    return std::realloc(block, size);
}

void StoreFree(void* block) { std::free(block); }

void StoreAllocationCheck() {
    if (FailNow()) throw std::bad_alloc();
}

namespace grid_testing {
void FailStoreAllocation(int after) { g_failAfter = after; }
}  // namespace grid_testing
