// The strict DIB reader: each depth read to its pixels, and headers that lie refused.
#include <gtest/gtest.h>

#include "DibReader.h"
#include "ImageFixtures.h"
#include "ImageLibrary.h"
#include "PixelImage.h"

using namespace image_fixtures;

namespace {

// A BITMAPINFOHEADER with the given fields.
std::string DibHeader(int width, int height, int bits, int compression = 0, int colours = 0) {
    // The fields are written in BITMAPINFOHEADER order: size 40, width, height, planes 1, bit
    // count, compression, image size, both resolutions, colours used and colours important.
    std::string s;
    PutLE(s, 40, 4);
    PutLE(s, static_cast<std::uint32_t>(width), 4);
    PutLE(s, static_cast<std::uint32_t>(height), 4);
    PutLE(s, 1, 2);
    PutLE(s, static_cast<std::uint32_t>(bits), 2);
    PutLE(s, static_cast<std::uint32_t>(compression), 4);
    PutLE(s, 0, 4);
    PutLE(s, 0, 4);
    PutLE(s, 0, 4);
    PutLE(s, static_cast<std::uint32_t>(colours), 4);
    PutLE(s, 0, 4);
    return s;
}

const std::vector<std::uint32_t> kSquare = {kRed, kGreen, kBlue, kWhite};

TEST(DibReaderTest, EachDepthReadsToItsPixels) {
    // The packed DIBs of the BMP fixtures (their file header dropped).
    std::string bits24 = DibHeader(2, -2, 24);  // top-down rows
    PutBytes(bits24, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0});
    // With compression 0, 16-bit pixels are read as 5-5-5 with no masks.
    std::string bits16 = DibHeader(2, 2, 16);  // 5-5-5, bottom-up
    PutLE(bits16, 0x001F, 2);
    PutLE(bits16, 0x7FFF, 2);
    PutLE(bits16, 0x7C00, 2);
    PutLE(bits16, 0x03E0, 2);
    // Compression 3 means three 4-byte masks follow the header, in the order red, green, blue,
    // before the pixels.
    std::string bits32 = DibHeader(2, 2, 32, 3);  // bit fields R, G, B
    PutLE(bits32, 0x000000FF, 4);
    PutLE(bits32, 0x0000FF00, 4);
    PutLE(bits32, 0x00FF0000, 4);
    PutLE(bits32, 0x00FF0000, 4);
    PutLE(bits32, 0x00FFFFFF, 4);
    PutLE(bits32, 0x000000FF, 4);
    PutLE(bits32, 0x0000FF00, 4);
    // A mask of all 32 bits: the channel is the value's top eight bits.
    std::string wideMask = DibHeader(1, 1, 32, 3);
    // With a red mask covering all 32 bits, the pixel 0xAB000000 yields red AB and an opaque top
    // byte, which is 0xFFAB0000.
    PutLE(wideMask, 0xFFFFFFFF, 4);
    PutLE(wideMask, 0, 4);
    PutLE(wideMask, 0, 4);
    PutLE(wideMask, 0xAB000000, 4);
    // A 1-bit image with a two-colour palette: two 4-byte palette entries, then one row padded to
    // 4 bytes.
    std::string bits1 = DibHeader(2, 1, 1, 0, 2);
    PutBytes(bits1, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0x40, 0, 0, 0});
    const struct {
        std::string dib;
        int bits;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {Bmp24().substr(14), 24, kSquare},
        {Bmp8().substr(14), 8, kSquare},
        {bits24, 24, kSquare},
        {bits16, 16, kSquare},
        {bits32, 32, kSquare},
        {wideMask, 32, {0xFFAB0000u}},
        {bits1, 1, {0xFF000000u, kWhite}},
    };
    for (const auto& c : cases) {
        CDibPicture picture;
        // A null second block means the pixels follow the header and palette in the same block.
        ASSERT_TRUE(ReadDib(c.dib.data(), c.dib.size(), nullptr, 0, picture)) << c.bits;
        EXPECT_EQ(picture.bitCount, c.bits);
        EXPECT_EQ(picture.pixels, c.pixels) << c.bits;
        // The image library is started before each SetDibPicture, which must keep the picture's
        // bit depth.
        ASSERT_TRUE(StartImageLibrary());
        CPixelImage image;
        ASSERT_TRUE(image.SetDibPicture(picture));
        EXPECT_EQ(image.GetBitCount(), c.bits);
    }
    // Header and rows in two blocks, as a plug-in hands them over.
    const std::string dib = Bmp24().substr(14);
    CDibPicture picture;
    // Exactly 40 header bytes go in the first block, and the rows in the second.
    ASSERT_TRUE(ReadDib(dib.data(), 40, dib.data() + 40, dib.size() - 40, picture));
    EXPECT_EQ(picture.pixels, kSquare);
}

TEST(DibReaderTest, HeadersThatLieGiveNoPicture) {
    // This is just enough for 2x2 at 24 bits: each 6-byte row is padded to 8, so 16 bytes in all.
    const std::string rows(16, '\0');
    std::string smallHeader = DibHeader(2, 2, 24);
    // 12 is the size of the older core header, which is refused.
    smallHeader[0] = 12;
    std::string bigHeader = DibHeader(2, 2, 24);
    bigHeader[1] = 1;  // 296 bytes
    std::string twoPlanes = DibHeader(2, 2, 24);
    // Byte 12 is the low byte of the planes field, which must be 1.
    twoPlanes[12] = 2;
    // A 42-byte header with compression 3 leaves only 2 bytes where 12 bytes of masks are needed.
    std::string header42 = DibHeader(2, 2, 32, 3) + "\x01\x02";
    header42[0] = 42;
    // Other cases: 257 colours is more than 8 bits can index, and 200 entries need 800 bytes
    // beyond the 40-byte block. A width of 0x7FFFFFFF at 4 bytes a pixel overflows the row size,
    // and 20000 by 20000 is 400,000,000 pixels, refused even at 1 bit.
    const struct {
        const char* name;
        std::string info;
        std::size_t rowBytes;
    } cases[] = {
        {"header size 12", smallHeader, 16},
        {"header size beyond the block", bigHeader, 16},
        {"two planes", twoPlanes, 16},
        {"width 0", DibHeader(0, 2, 24), 16},
        {"negative width", DibHeader(-2, 2, 24), 16},
        {"height 0", DibHeader(2, 0, 24), 16},
        {"bit count 7", DibHeader(2, 2, 7), 16},
        {"bit count 0", DibHeader(2, 2, 0), 16},
        {"run-length compressed", DibHeader(2, 2, 8, 1), 16},
        {"palette beyond 8 bits", DibHeader(2, 2, 8, 0, 257), 16},
        {"palette beyond the block", DibHeader(2, 2, 8, 0, 200), 16},
        {"rows short by one byte", DibHeader(2, 2, 24), 15},
        {"width times stride overflows", DibHeader(0x7FFFFFFF, 0x7FFFFFFF, 32), 16},
        {"too many pixels", DibHeader(20000, 20000, 1), 16},
        {"bit fields without masks", DibHeader(2, 2, 32, 3), 16},
        {"bit fields, a 42-byte header and no masks", header42, 16},
    };
    for (const auto& c : cases) {
        CDibPicture picture;
        EXPECT_FALSE(ReadDib(c.info.data(), c.info.size(), rows.data(), c.rowBytes, picture)) << c.name;
        // A refused read leaves no pixels behind.
        EXPECT_TRUE(picture.pixels.empty()) << c.name;
    }
    CDibPicture picture;
    // A null header pointer is refused even with a size given.
    EXPECT_FALSE(ReadDib(nullptr, 40, rows.data(), rows.size(), picture));
    // A palette index beyond the colours the header declares.
    std::string index = DibHeader(1, 1, 8, 0, 1);
    PutBytes(index, {0, 0, 0, 0, 5, 0, 0, 0});
    EXPECT_FALSE(ReadDib(index.data(), index.size(), nullptr, 0, picture));
}

}  // namespace
