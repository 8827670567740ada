#pragma once
// The global memory block behind an HGLOBAL: its bytes and lock count. Shared by the block
// functions (GlobalMemory.cpp) and the clipboard, which fills and reads blocks directly.
#include <vector>

struct HGLOBAL__ {
    std::vector<char> bytes;
    int locks = 0;
};
