#pragma once
// A Windows device-independent bitmap (BITMAPINFO with its colour table, then the pixel rows,
// bottom-up unless the height is negative) read strictly: every size is checked against the
// blocks before a byte is read, so a header that lies gives no picture.
#include <cstddef>
#include <cstdint>
#include <vector>

struct CDibPicture {
    int width = 0;
    int height = 0;
    int bitCount = 0;                   // 1, 4, 8, 16, 24 or 32
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, rows top-down
};

// info: the BITMAPINFO (header and colour table); bits: the rows. When bits is null the rows
// follow the colour table inside info (a packed DIB, as the clipboard holds it).
bool ReadDib(const void* info, std::size_t infoSize, const void* bits, std::size_t bitsSize,
             CDibPicture& picture);
