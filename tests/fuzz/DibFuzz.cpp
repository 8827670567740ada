// Windows DIBs as plug-ins and the clipboard hand them over, read strictly: a picture read has
// one pixel for each of its width times height, and its depth is one of Windows'.
//
// Input: a byte choosing a packed DIB or two blocks, then the BITMAPINFO (and, for two blocks,
// a 0 byte and the rows).
#include "DibReader.h"
#include "FuzzSupport.h"
#include "ImageFixtures.h"

namespace {

void FuzzDib(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const bool packed = in.Flag();
    CDibPicture dib;
    bool read;
    if (packed) {
        // Copied, so that a read past the block is a read past an allocation.
        const std::string block(in.Rest());
        read = ReadDib(block.data(), block.size(), nullptr, 0, dib);
    } else {
        const std::string info(in.Part());
        const std::string rows(in.Rest());
        read = ReadDib(info.data(), info.size(), rows.data(), rows.size(), dib);
    }
    if (!read) {
        FUZZ_CHECK(dib.pixels.empty(), "a refused DIB left pixels");
        return;
    }
    FUZZ_CHECK(dib.width > 0 && dib.height > 0, "an empty picture read");
    FUZZ_CHECK(dib.pixels.size() == static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.height),
               "pixels for another size");
    const int bits = dib.bitCount;
    FUZZ_CHECK(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32,
               std::to_string(bits) + " bits");
}

void MakeDibSeeds(std::vector<std::string>& seeds) {
    using namespace image_fixtures;
    for (const std::string& bmp : {Bmp24(), Bmp8()}) seeds.push_back('\1' + bmp.substr(14));
}

}  // namespace

QUELT_FUZZ_TARGET(dib, FuzzDib, MakeDibSeeds);
