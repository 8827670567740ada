#pragma once
// Large pages for a large buffer. Touching fresh memory costs a page fault for every 4 KB page,
// which for a text of tens of megabytes takes longer than anything done with it; asked for, the
// system gives whole 2 MB pages instead.
#include <cstddef>

// Asks for large pages over the whole 2 MB pages inside a buffer of at least a few megabytes
// (a part page would be cleared whole for a few bytes); smaller buffers are left as they are.
void AdviseLargePages(void* buffer, std::size_t bytes);
