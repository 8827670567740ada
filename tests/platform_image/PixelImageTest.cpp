// The imaging library's stand-in over hand-made pictures: signatures, decoding to pixels and
// depth, encoding with the save options, depth changes, resizing, EXIF thumbnails and hostile
// bytes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ImageFixtures.h"
#include "ImageLibrary.h"
#include "PixelImage.h"

using namespace image_fixtures;

namespace {

// The test suite starts the imaging library once, before its first test; if it fails to start,
// every test in the suite is stopped.
class PixelImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartImageLibrary()); }
};

// Any failure to read back the pixels is recorded as a test failure, and the vector is still
// returned, possibly empty.
std::vector<std::uint32_t> PixelsOf(const CPixelImage& image) {
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(image.GetPixels32(pixels));
    return pixels;
}

// Compares only the three low bytes, each within the tolerance, and ignores the top byte. This
// lets a decoded pixel with any top byte match a colour constant.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    // Shifts 0, 8 and 16 pick out the three colour bytes. For example, 0x00FF0000 against
    // 0x00F40000 differs by 11 in one byte, so it passes at tolerance 12.
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance) return false;
    }
    return true;
}

// The four-colour square as 32-bit pixels, for encoding.
CPixelImage Square() {
    // The order is row by row, top-left first. Every decode test expects the same order back.
    const std::uint32_t pixels[] = {kRed, kGreen, kBlue, kWhite};
    CPixelImage image;
    EXPECT_TRUE(image.SetPixels32(2, 2, pixels, false));
    return image;
}

// w * h is multiplied as int before the cast, so callers keep both sides small.
CPixelImage Solid(int w, int h, std::uint32_t colour) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h), colour);
    CPixelImage image;
    EXPECT_TRUE(image.SetPixels32(w, h, pixels.data(), false));
    return image;
}

// The format is streamed into the failure message so a loop over formats shows which one failed.
std::string Encoded(const CPixelImage& image, int format, const CImageSaveOptions& options = {}) {
    std::string out;
    EXPECT_TRUE(image.Encode(format, options, out)) << format;
    return out;
}

// The value of a tag in a TIFF's first directory (either byte order), -1 when absent.
long TiffTag(const std::string& s, int tag) {
    // Eight bytes cover the byte-order mark, the 42 and the offset of the first directory.
    if (s.size() < 8) return -1;
    // "II" means little-endian. Anything else is read as big-endian.
    const bool le = s[0] == 'I';
    // Reads n bytes at `at` as an unsigned number. For big-endian the byte index is reversed, so
    // the byte with the lowest address becomes the high byte.
    auto u = [&](std::size_t at, int n) {
        unsigned long v = 0;
        for (int i = 0; i < n; ++i) {
            // Example: little-endian bytes 08 00 00 00 at offset 4 give 8. The same bytes read
            // big-endian give 0x08000000, which the next check rejects.
            const auto b = static_cast<unsigned char>(s[at + (le ? i : n - 1 - i)]);
            v |= static_cast<unsigned long>(b) << (8 * i);
        }
        return v;
    };
    // In the TIFF header, the offset of the first directory sits at bytes 4 to 7.
    const std::size_t ifd = u(4, 4);
    // A directory starts with a two-byte entry count, so the count must fit inside the string.
    if (ifd + 2 > s.size()) return -1;
    const unsigned long count = u(ifd, 2);
    // Each entry is 12 bytes: tag, type, count and value. The loop stops at the first entry that
    // would run past the end, so a count larger than the data cannot be used to read out of
    // bounds.
    for (unsigned long i = 0; i < count && ifd + 2 + i * 12 + 12 <= s.size(); ++i) {
        const std::size_t e = ifd + 2 + i * 12;
        // Type 3 (a 16-bit value) is read from the first two bytes of the value field. Every other
        // type is read as four bytes.
        if (static_cast<int>(u(e, 2)) == tag) return static_cast<long>(u(e + 2, 2) == 3 ? u(e + 8, 2) : u(e + 8, 4));
    }
    return -1;
}

// A JPEG's start-of-frame: its marker (0xC0 baseline, 0xC2 progressive) and the first
// component's sampling byte.
void JpegFrame(const std::string& s, int& marker, int& sampling) {
    // -1 in both outputs means no frame header was reached.
    marker = sampling = -1;
    // Starts at 2 to skip the start-of-image marker, and walks the segments by their declared
    // lengths.
    for (std::size_t i = 2; i + 4 < s.size();) {
        // A byte other than 0xFF where a marker should be means the walk has reached data that is
        // not a segment, so the search gives up.
        if (static_cast<unsigned char>(s[i]) != 0xFF) return;
        const int m = static_cast<unsigned char>(s[i + 1]);
        // The big-endian segment length counts its own two bytes but not the marker. The step
        // below therefore adds 2 for the marker.
        const std::size_t len = (static_cast<unsigned char>(s[i + 2]) << 8) | static_cast<unsigned char>(s[i + 3]);
        // 0xC1 also counts as a frame, but only 0xC0 and 0xC2 are expected by the tests.
        if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
            marker = m;
            // After the length come precision (1), height (2), width (2), component count (1) and
            // the first component's id (1), so the sampling byte is 9 bytes past the length's
            // first byte.
            sampling = static_cast<unsigned char>(s[i + 2 + 9]);
            return;
        }
        i += 2 + len;
    }
}

// The first value of a JPEG's first quantisation table.
int JpegFirstQuant(const std::string& s) {
    // The first quantisation segment found is the one read.
    const auto at = s.find("\xFF\xDB");
    // At +5, past marker (2), length (2) and the precision/table byte (1), lies the table's first
    // value. A lower value means finer quantisation.
    return at == std::string::npos ? -1 : static_cast<unsigned char>(s[at + 5]);
}

// Sniffing must go by content alone. Text formats, a bare "BM", a truncated PCX and an empty
// buffer must all give kImageTypeNone.
TEST_F(PixelImageTest, SignaturesDecideTheFileType) {
    // The JPEG is made by the encoder under test rather than by a fixture, so its signature is
    // whatever Encode writes.
    const std::string jpeg = Encoded(Square(), kImageTypeJpeg);
    const struct {
        std::string bytes;
        int type;
    } cases[] = {
        {Bmp24(), kImageTypeBmp},
        {Gif(), kImageTypeGif},
        {jpeg, kImageTypeJpeg},
        {WithExifThumbnail(jpeg, jpeg), kImageTypeJpegExif},
        {Tiff(), kImageTypeTiff},
        {"MM" + Tiff().substr(2), kImageTypeNone},  // big-endian mark needs its own 42
        {Pcx(), kImageTypePcx},
        {Png(), kImageTypePng},
        {"%!PS-Adobe-3.0\n0 0 moveto\n", kImageTypeNone},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", kImageTypeNone},
        {"<html><body>x</body></html>", kImageTypeNone},
        {"BM", kImageTypeNone},
        {Pcx().substr(0, 100), kImageTypeNone},
        {"", kImageTypeNone},
    };
    // Only the first 8 bytes are printed on failure, enough to tell the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(SniffImageType(c.bytes.data(), c.bytes.size()), c.type) << c.bytes.substr(0, 8);
}

// Each fixture is the same 2×2 four-colour square. Only the reported bit count differs by format:
// the GIF is 4-bit, and the BMP8 and PCX are 8-bit.
TEST_F(PixelImageTest, EachFormatDecodesToItsPixelsAndDepth) {
    const struct {
        const char* name;
        std::string bytes;
        int bits;
    } cases[] = {
        {"bmp24", Bmp24(), 24}, {"bmp8", Bmp8(), 8}, {"gif", Gif(), 4},
        {"pcx", Pcx(), 8},      {"png", Png(), 24},  {"tiff", Tiff(), 24},
    };
    for (const auto& c : cases) {
        CPixelImage image;
        ASSERT_TRUE(image.Decode(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(image.GetWidth(), 2) << c.name;
        EXPECT_EQ(image.GetHeight(), 2) << c.name;
        EXPECT_EQ(image.GetBitCount(), c.bits) << c.name;
        EXPECT_EQ(PixelsOf(image), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite})) << c.name;
    }
}

// Each format is encoded, sniffed back as the same type, decoded and compared pixel by pixel.
TEST_F(PixelImageTest, SavingRoundTripsPixelsInEveryFormat) {
    for (int format : {kImageTypeBmp, kImageTypeGif, kImageTypeJpeg, kImageTypeTiff, kImageTypePcx,
                       kImageTypePng}) {
        CPixelImage source = Square();
        // GIF is only written from a palette image, so the 32-bit square is first reduced to 8
        // bits.
        if (format == kImageTypeGif) {
            ASSERT_TRUE(source.ConvertDepth(8, 0, false));
        }
        // Without chroma subsampling, so that each pixel keeps its own colour.
        CImageSaveOptions options;
        // 2 is the subsampling value that, in the JPEG checks below, writes 0x11 sampling.
        options.subsampling = 2;
        options.quality = 100;
        const std::string bytes = Encoded(source, format, options);
        EXPECT_EQ(SniffImageType(bytes.data(), bytes.size()), format);
        CPixelImage back;
        ASSERT_TRUE(back.Decode(bytes.data(), bytes.size())) << format;
        const auto pixels = PixelsOf(back);
        const std::uint32_t want[] = {kRed, kGreen, kBlue, kWhite};
        ASSERT_EQ(pixels.size(), 4u);
        // JPEG loses some colour on so small a picture; the others are exact.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(pixels[i], want[i], format == kImageTypeJpeg ? 12 : 0))
                << format << " pixel " << i << std::hex << " " << pixels[i];
    }
}

// Checks the written bytes directly, so each option is proven to reach the file and not just to
// round-trip.
TEST_F(PixelImageTest, FilesCarryTheOptionsSet) {
    CImageSaveOptions on;
    on.interlace = true;
    on.transparent = true;
    // With transparent set, this colour becomes the transparent one. The PNG decode below shows
    // the red corner coming back with a zero top byte.
    on.backColor = 0x0000FF;  // red, low byte first

    CPixelImage palette = Square();
    ASSERT_TRUE(palette.ConvertDepth(8, 0, false));
    const std::string gifPlain = Encoded(palette, kImageTypeGif);
    const std::string gifSet = Encoded(palette, kImageTypeGif, on);
    // The search starts past the 13-byte header and a four-entry colour table, so a 0x2C byte
    // inside those bytes is not taken for the image separator.
    const auto descriptor = gifSet.find('\x2C', 13 + 3 * 4);
    // The graphic control block is optional in a plain file. When present, its transparency flag
    // must be clear.
    const auto control = gifPlain.find("\x21\xF9");
    EXPECT_TRUE(control == std::string::npos || (gifPlain[control + 3] & 1) == 0);
    ASSERT_NE(gifSet.find("\x21\xF9"), std::string::npos);
    // After 21 F9 comes the block size byte, so +3 is the packed byte, whose bit 0 marks a
    // transparent index.
    EXPECT_EQ(gifSet[gifSet.find("\x21\xF9") + 3] & 1, 1);  // transparent index flag
    ASSERT_NE(descriptor, std::string::npos);
    // The descriptor's packed byte sits after the separator and four two-byte fields (left, top,
    // width, height). Bit 0x40 is the interlace flag.
    EXPECT_EQ(gifSet[descriptor + 9] & 0x40, 0x40);  // interlaced

    const std::string pngPlain = Encoded(Square(), kImageTypePng);
    const std::string pngSet = Encoded(Square(), kImageTypePng, on);
    // 8 signature bytes, then the IHDR length and type (8), then width and height (8), depth,
    // colour type, compression and filter put the interlace method at offset 12 of the data.
    EXPECT_EQ(pngPlain[8 + 8 + 12], 0);
    EXPECT_EQ(pngSet[8 + 8 + 12], 1);  // IHDR's interlace method
    // Without the options, there is neither a tRNS chunk nor colour type 6 (colour with alpha), so
    // there is no transparency.
    EXPECT_EQ(pngPlain.find("tRNS") == std::string::npos && pngPlain[8 + 8 + 9] != 6, true);
    EXPECT_TRUE(pngSet.find("tRNS") != std::string::npos || pngSet[8 + 8 + 9] == 6);
    CPixelImage back;
    ASSERT_TRUE(back.Decode(pngSet.data(), pngSet.size()));
    // The top byte of a pixel read back holds its alpha.
    EXPECT_EQ(PixelsOf(back)[0] >> 24, 0u);     // the red corner is transparent
    EXPECT_EQ(PixelsOf(back)[1] >> 24, 0xFFu);  // green is not

    // A 32×32 picture is used here instead of the 2×2 square, so the JPEG has a full block to
    // subsample.
    const CPixelImage photo = Solid(32, 32, 0xFF808040u);
    // Options 0 and out-of-range 7 both give 0x22, 1 gives 0x21, and 2 gives 0x11. Every case
    // still writes a baseline 0xC0 frame.
    for (const auto& [sub, sampling] : {std::pair{0, 0x22}, {1, 0x21}, {2, 0x11}, {7, 0x22}}) {
        CImageSaveOptions o;
        o.subsampling = sub;
        int marker = 0, got = 0;
        JpegFrame(Encoded(photo, kImageTypeJpeg, o), marker, got);
        EXPECT_EQ(marker, 0xC0) << sub;
        EXPECT_EQ(got, sampling) << sub;
    }
    CImageSaveOptions progressive;
    progressive.interlace = true;
    int marker = 0, sampling = 0;
    JpegFrame(Encoded(photo, kImageTypeJpeg, progressive), marker, sampling);
    EXPECT_EQ(marker, 0xC2);
    // The first table value measures quality. At 100 it is 1, and 1000 must behave as 100.
    CImageSaveOptions best, worst, beyond;
    best.quality = 100;
    worst.quality = 5;
    beyond.quality = 1000;  // clamped to 100
    // Quality 100 gives the finest step of 1, and quality 5 a step above 50.
    EXPECT_EQ(JpegFirstQuant(Encoded(photo, kImageTypeJpeg, best)), 1);
    EXPECT_GT(JpegFirstQuant(Encoded(photo, kImageTypeJpeg, worst)), 50);
    EXPECT_EQ(JpegFirstQuant(Encoded(photo, kImageTypeJpeg, beyond)), 1);

    // Tag 259 is TIFF's Compression field. Option 9 falls back to the same value as option 0, and
    // option 8 may be written as either 8 or 32946.
    for (const auto& [type, tag] : {std::pair{0, 1}, {1, 5}, {2, 32773}, {3, 8}, {9, 1}}) {
        CImageSaveOptions o;
        o.compression = type;
        const std::string tiff = Encoded(photo, kImageTypeTiff, o);
        const long got = TiffTag(tiff, 259);
        EXPECT_TRUE(got == tag || (tag == 8 && got == 32946)) << type << " gave " << got;
    }
}

// Both failed depth changes and failed resizes must leave the image as it was.
TEST_F(PixelImageTest, DepthChangesAndResizeKeepTheImageOnFailure) {
    CPixelImage image = Square();
    // Going from 8 bits back to 32 and then down to 1 bit must each report the new depth.
    EXPECT_TRUE(image.ConvertDepth(8, 1, true));  // the fixed palette holds all four exactly
    EXPECT_EQ(image.GetBitCount(), 8);
    EXPECT_EQ(PixelsOf(image), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite}));
    EXPECT_TRUE(image.ConvertDepth(32, 0, true));
    EXPECT_EQ(image.GetBitCount(), 32);
    EXPECT_TRUE(image.ConvertDepth(1, 0, false));
    EXPECT_EQ(image.GetBitCount(), 1);
    // Depths outside the supported set fail, and the failures leave the 1-bit image untouched.
    for (int bad : {0, 2, 12, 48}) EXPECT_FALSE(image.ConvertDepth(bad, 0, true)) << bad;
    EXPECT_EQ(image.GetBitCount(), 1);

    // 40×20 is resized to 10×5: a four-times reduction on both axes.
    CPixelImage big = Solid(40, 20, kBlue);
    // A zero or negative side fails without changing the width.
    EXPECT_FALSE(big.Resize(0, 10));
    EXPECT_FALSE(big.Resize(10, -1));
    EXPECT_EQ(big.GetWidth(), 40);
    ASSERT_TRUE(big.Resize(10, 5));
    EXPECT_EQ(big.GetWidth(), 10);
    EXPECT_EQ(big.GetHeight(), 5);
    // Pixel 12 is row 1, column 2, an inside pixel. Resampling a single colour may move each byte
    // by at most 2.
    EXPECT_TRUE(Near(PixelsOf(big)[12], kBlue, 2));

    // An image with no pixels refuses resize, depth change and encoding.
    CPixelImage empty;
    EXPECT_FALSE(empty.Resize(1, 1));
    EXPECT_FALSE(empty.ConvertDepth(24, 0, true));
    std::string out;
    EXPECT_FALSE(empty.Encode(kImageTypePng, {}, out));
}

// The thumbnail is taken only when its declared offset and length lie inside the EXIF block.
TEST_F(PixelImageTest, ExifThumbnailIsFoundOnlyInsideItsBlock) {
    const std::string main = Encoded(Solid(64, 48, kRed), kImageTypeJpeg);
    const std::string thumb = Encoded(Solid(8, 6, kBlue), kImageTypeJpeg);
    std::string got;
    // The returned thumbnail must equal the embedded JPEG byte for byte.
    ASSERT_TRUE(ReadExifThumbnail(WithExifThumbnail(main, thumb).data(), WithExifThumbnail(main, thumb).size(), got));
    EXPECT_EQ(got, thumb);
    // Each pair points past the block. Two of them use values near the 32-bit limit.
    for (const auto& [offset, length] : {std::pair<std::uint32_t, std::uint32_t>{100000, 0}, {0, 100000},
                                         {0xFFFFFFF0u, 0}, {0, 0xFFFFFFF0u}}) {
        const std::string lying = WithExifThumbnail(main, thumb, offset, length);
        EXPECT_FALSE(ReadExifThumbnail(lying.data(), lying.size(), got)) << offset << " " << length;
        CPixelImage still;  // the picture itself still decodes
        EXPECT_TRUE(still.Decode(lying.data(), lying.size()));
    }
    // A JPEG with no EXIF block has no thumbnail.
    EXPECT_FALSE(ReadExifThumbnail(main.data(), main.size(), got));
}

// Every case is decoded into an existing 2×2 image, and each must fail without replacing it.
TEST_F(PixelImageTest, HostileBytesFailCleanly) {
    std::string brokenGif = Gif();
    // The last image-data bytes are overwritten with 0x7F so the decoder meets codes the table
    // does not hold.
    brokenGif[brokenGif.size() - 5] = '\x7F';  // codes beyond the table
    brokenGif[brokenGif.size() - 4] = '\x7F';
    std::string bomb = Png();
    // Bytes 16 to 23 are the IHDR width and height, big-endian, set here to a huge picture size.
    bomb[16] = '\x00';  // IHDR width and height 0x00FFFFFF each
    bomb[17] = bomb[18] = bomb[19] = '\xFF';
    bomb[20] = '\x00';
    bomb[21] = bomb[22] = bomb[23] = '\xFF';
    std::string truncated = Png();
    truncated.resize(truncated.size() / 2);
    // Bytes 18 to 21 are the little-endian width in the BMP info header, set here to 0x7FFFFFFF.
    std::string bmpLies = Bmp24();
    bmpLies[18] = '\xFF';  // width 0x7FFFFFFF
    bmpLies[19] = bmpLies[20] = '\xFF';
    bmpLies[21] = '\x7F';
    // Also covered: text formats, a TIFF cut to 30 bytes, a PCX cut to 130 bytes, and a single
    // 0xFF byte.
    const std::string cases[] = {
        "%!PS-Adobe-3.0\n", "<svg/>", "<html></html>", brokenGif, bomb, truncated, bmpLies,
        Tiff().substr(0, 30), Pcx().substr(0, 130), std::string(1, '\xFF'),
    };
    // Starting from Square() gives each case a known image to check after the failure.
    for (const auto& bytes : cases) {
        CPixelImage image = Square();
        EXPECT_FALSE(image.Decode(bytes.data(), bytes.size())) << bytes.substr(0, 8);
        EXPECT_EQ(image.GetWidth(), 2);  // the failed decode kept what was there
    }
}

// Passing a target area of 100×75 lets the JPEG decoder scale down while decoding. The result must
// be no smaller than the area asked for, and smaller than the full 800 width.
TEST_F(PixelImageTest, LargeJpegDecodesAtReducedScaleForASmallArea) {
    const std::string jpeg = Encoded(Solid(800, 600, kGreen), kImageTypeJpeg);
    CPixelImage reduced;
    // The full decode below, with no area given, shows that the reduction comes only from the
    // extra arguments.
    ASSERT_TRUE(reduced.Decode(jpeg.data(), jpeg.size(), 100, 75));
    EXPECT_GE(reduced.GetWidth(), 100);
    EXPECT_LT(reduced.GetWidth(), 800);
    CPixelImage full;
    ASSERT_TRUE(full.Decode(jpeg.data(), jpeg.size()));
    EXPECT_EQ(full.GetWidth(), 800);
}

}  // namespace
