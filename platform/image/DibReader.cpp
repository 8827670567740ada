/*
 * Decodes an uncompressed or bit-field Windows DIB into 0xFFRRGGBB pixels, top row first. ReadDib
 * reads the header fields with DibLE, checks the colour table and the rows against the two blocks
 * before any pixel is read, then converts each pixel. Palette pixels go through the colour table.
 * 24-bit pixels are read as bytes. 16- and 32-bit pixels are split by their masks, using MaskShape
 * and Channel. Any failure leaves the picture empty.
 */
#include "DibReader.h"

#include <cstring>
#include <limits>

namespace {

// Reads 1 to 4 little-endian bytes, high byte first in the loop; bytes 28 00 00 00 give 40.
std::uint32_t DibLE(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The shift and width of a bit-field mask (16 and 32 bits with BI_BITFIELDS).
void MaskShape(std::uint32_t mask, int& shift, int& width) {
    // A zero mask has no channel; shift and width stay 0, and Channel then yields 0.
    shift = width = 0;
    if (!mask) return;
    // Only the lowest run of set bits is measured: 0x03E0 gives shift 5, width 5.
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++width;
    }
}

std::uint32_t Channel(std::uint32_t value, int shift, int width) {
    if (width == 0) return 0;
    // A mask may take all 32 bits: its width is shifted as a 64-bit number.
    const auto ones = static_cast<std::uint32_t>((std::uint64_t{1} << width) - 1u);
    const std::uint32_t v = (value >> shift) & ones;
    // Eight or more bits keep the top eight. Fewer bits are scaled to 0-255: a 5-bit 31 gives 255,
    // and 16 gives 16*255/31 = 131.
    return width >= 8 ? v >> (width - 8) : (v * 255u) / ones;
}

}  // namespace

bool ReadDib(const void* infoBlock, std::size_t infoSize, const void* bitsBlock, std::size_t bitsSize,
             CDibPicture& picture) {
    // Reset first, so every false return below leaves an empty picture.
    picture = CDibPicture();
    const auto* info = static_cast<const unsigned char*>(infoBlock);
    if (!info || infoSize < 40) return false;
    const std::uint32_t headerSize = DibLE(info, 4);
    // The header size field may not be under the 40-byte info header, nor run past the block;
    // larger headers are allowed.
    if (headerSize < 40 || headerSize > infoSize) return false;
    const auto width = static_cast<std::int32_t>(DibLE(info + 4, 4));
    const auto rawHeight = static_cast<std::int32_t>(DibLE(info + 8, 4));
    const std::uint32_t planes = DibLE(info + 12, 2);
    const int bitCount = static_cast<int>(DibLE(info + 14, 2));
    const std::uint32_t compression = DibLE(info + 16, 4);
    std::uint32_t colours = DibLE(info + 32, 4);
    // Zero width or height, negative width and INT32_MIN height are refused here; a negative
    // height only marks top-down rows.
    if (planes != 1 || width <= 0 || rawHeight == 0 || rawHeight == std::numeric_limits<std::int32_t>::min())
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    const bool bitFields = compression == 3;
    // Compression 0 (none) is always accepted; 3 (bit fields) only for 16 and 32 bits; RLE and
    // others are refused.
    if (compression != 0 && !(bitFields && (bitCount == 16 || bitCount == 32))) return false;
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    // Pictures beyond 30000 pixels a side or 60 million pixels are refused, as the library
    // refuses them.
    if (width > 30000 || height > 30000 || static_cast<std::int64_t>(width) * height > 60000000) return false;

    if (bitCount <= 8) {
        // A colour count of 0 means the full table, 2^bitCount entries: 256 for 8 bits.
        if (colours == 0) colours = 1u << bitCount;
        if (colours > (1u << bitCount)) return false;
    } else {
        // Direct-colour pictures use no table, whatever the header's count says.
        colours = 0;
    }
    std::size_t tableAt = headerSize;
    std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    // Without bit fields, 16-bit pixels are 5-5-5; 24- and 32-bit use the 8-8-8 defaults above.
    if (bitCount == 16 && !bitFields) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (bitFields) {
        // The three masks sit in a 40-byte header's tail, inside larger headers: either way in
        // the 12 bytes after the first 40, which the block must hold.
        if (infoSize < 52) return false;
        // With a 40-byte header the masks follow it, so the table starts after them; larger
        // headers hold the masks inside, and the table starts at headerSize.
        if (headerSize == 40) tableAt = 52;
        for (int i = 0; i < 3; ++i) masks[i] = DibLE(info + 40 + 4 * i, 4);
    }
    const std::uint64_t tableBytes = std::uint64_t{colours} * 4;
    // Sums are 64-bit, so a huge colour count cannot wrap past the check.
    if (tableAt + tableBytes > infoSize) return false;
    const unsigned char* table = info + tableAt;

    // Rows are padded to 4 bytes: width 3 at 24 bits gives (72+31)/32*4 = 12; width 10 at 1 bit
    // gives 4.
    const std::uint64_t stride = ((std::uint64_t{static_cast<std::uint32_t>(width)} * bitCount + 31) / 32) * 4;
    const std::uint64_t total = stride * static_cast<std::uint64_t>(height);
    const unsigned char* bits = static_cast<const unsigned char*>(bitsBlock);
    std::size_t available = bitsSize;
    if (!bits) {
        bits = table + tableBytes;
        // In a packed DIB the rows are whatever follows the table. The check above keeps this
        // subtraction from going below zero.
        available = infoSize - tableAt - static_cast<std::size_t>(tableBytes);
    }
    if (total > available) return false;

    int shift[3], span[3];
    for (int i = 0; i < 3; ++i) MaskShape(masks[i], shift[i], span[i]);
    picture.width = width;
    picture.height = static_cast<int>(height);
    picture.bitCount = bitCount;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        // Bottom-up rows are stored last row first, so output row 0 reads stored row height-1.
        const unsigned char* row = bits + stride * static_cast<std::uint64_t>(topDown ? y : height - 1 - y);
        std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t rgb = 0;
            if (bitCount <= 8) {
                const std::uint32_t bitAt = static_cast<std::uint32_t>(x) * bitCount;
                const unsigned byte = row[bitAt / 8];
                // Pixels are packed from the high bit. For 4 bits at x=3, bitAt is 12, so row[1]
                // is read with shift 8-4-4 = 0, the low nibble. For 1 bit at x=0 the shift is 7.
                const unsigned index = (byte >> (8 - bitCount - bitAt % 8)) & ((1u << bitCount) - 1u);
                // An index past the table fails the whole picture and clears what was filled.
                if (index >= colours) return picture = CDibPicture(), false;
                const unsigned char* c = table + 4 * index;
                // Table entries are blue, green, red, reserved.
                rgb = (std::uint32_t{c[2]} << 16) | (std::uint32_t{c[1]} << 8) | c[0];
            } else if (bitCount == 24) {
                const unsigned char* p = row + 3 * static_cast<std::size_t>(x);
                rgb = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
            } else {
                // A 32-bit pixel's fourth byte is only read through the masks; it is never taken
                // as alpha.
                const std::uint32_t v = DibLE(row + static_cast<std::size_t>(x) * (bitCount / 8), bitCount / 8);
                rgb = (Channel(v, shift[0], span[0]) << 16) | (Channel(v, shift[1], span[1]) << 8) |
                      Channel(v, shift[2], span[2]);
            }
            // Every output pixel is opaque.
            out[x] = 0xFF000000u | rgb;
        }
    }
    return true;
}
