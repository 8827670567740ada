#pragma once
// Allocation of the memory store's rows, with a failure that tests can provoke.
#include <cstddef>

// Grows or shrinks a block; null when memory runs out (the block is then unchanged).
void* StoreRealloc(void* block, size_t size);
void StoreFree(void* block);
// Throws std::bad_alloc when tests asked this allocation to fail.
void StoreAllocationCheck();
