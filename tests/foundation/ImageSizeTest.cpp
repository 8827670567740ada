// The size a picture file gives the image tag: GIF and PNG headers, the JPEG marker scan, and
// files that end early or are missing.
#include "ImageSize.h"

#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"

namespace {

using namespace std::string_literals;

// GIF89a, then width 0x0140 (320) and height 0x00F0 (240) little-endian.
const std::string kSizeGif = "GIF89a\x40\x01\xF0\x00\x80\x00\x00"s;
// The signature, the IHDR length and type, then width 640 and height 480 big-endian.
const std::string kSizePng = "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x02\x80\x00\x00\x01\xE0\x08\x02\x00\x00\x00"s;
// SOI, an APP1 (EXIF) segment of 8 bytes, fill bytes, then SOF0 with height 100 and width 200.
const std::string kSizeJpegExif =
    "\xFF\xD8\xFF\xE1\x00\x08" "Exif\x00\x00" "\xFF\xFF\xC0\x00\x11\x08\x00\x64\x00\xC8\x03"s;

// Each row gives the bytes, the extension passed as the kind, the expected result, and the size
// expected afterwards.
struct ImageSizeCase {
    const char* what;
    std::string bytes;
    const char* extension;
    ImageSizeResult result;
    int width, height;  // from 7 and 9
};

// A broken or cut-off JPEG still returns kRead and writes 0 by 0. A GIF or PNG too short for its
// header returns kUnchanged, and so does an extension such as BMP.
TEST(ImageSizeTest, ReadsEachKindAndNeverPastTheEnd) {
    // In kSizeJpegExif the APP1 length of 8 covers its own two length bytes, so the next marker
    // starts at byte 12, and the extra 0xFF there is a fill byte before SOF0. At 16 bytes the
    // frame length is not yet whole; at 20 bytes the height is there but the width is not.
    const ImageSizeCase cases[] = {
        {"gif", kSizeGif, "GIF", ImageSizeResult::kRead, 320, 240},
        {"png", kSizePng, "PNG", ImageSizeResult::kRead, 640, 480},
        {"jpeg with exif before its frame", kSizeJpegExif, "JPG", ImageSizeResult::kRead, 200, 100},
        {".jpeg as jpeg", kSizeJpegExif, "JPEG", ImageSizeResult::kRead, 200, 100},
        {"jpeg without SOI gives 0", "\x00\x01"s + kSizeJpegExif, "JPG", ImageSizeResult::kRead, 0, 0},
        {"jpeg ending before its frame", kSizeJpegExif.substr(0, 16), "JPG", ImageSizeResult::kRead, 0, 0},
        {"jpeg cut inside the frame", kSizeJpegExif.substr(0, 20), "JPG", ImageSizeResult::kRead, 0, 0},
        {"marker length below 2", "\xFF\xD8\xFF\xE0\x00\x01\xFF\xC0\x00\x11\x08\x00\x64\x00\xC8"s, "JPG",
         ImageSizeResult::kRead, 0, 0},
        {"start of scan ends the scan", "\xFF\xD8\xFF\xDA\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x00\x64\x00\xC8"s,
         "JPG", ImageSizeResult::kRead, 0, 0},
        {"a few bytes of gif", "GIF8"s, "GIF", ImageSizeResult::kUnchanged, 7, 9},
        {"a few bytes of png", kSizePng.substr(0, 20), "PNG", ImageSizeResult::kUnchanged, 7, 9},
        {"other extension", kSizeGif, "BMP", ImageSizeResult::kUnchanged, 7, 9},
    };
    for (const ImageSizeCase& c : cases) {
        // Preset to 7 and 9 so that a call which writes nothing can be told apart from one that
        // writes zeros.
        int width = 7, height = 9;
        EXPECT_EQ(ReadImageSizeFromBytes(c.bytes, c.extension, width, height), c.result) << c.what;
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
    }
}

class ImageSizeFileTest : public TempDirTest {
protected:
    void WriteFile(const char* name, const std::string& bytes) { Put(dir + "/" + name, bytes); }
    CString Path(const char* name) const { return CString((dir + "/" + name).c_str()); }
};

// The extension is matched in any case, so b.Jpeg reads as JPEG. A name without an extension, a
// missing file and an empty path each leave the size alone, and only the missing file gives
// kMissing.
TEST_F(ImageSizeFileTest, TakesTheKindFromTheExtensionInAnyCase) {
    WriteFile("a.jpg", kSizeJpegExif);
    WriteFile("b.Jpeg", kSizeJpegExif);
    WriteFile("c.gif", kSizeGif);
    WriteFile("noext", kSizeGif);
    int width = 7, height = 9;
    EXPECT_EQ(ReadImageSizeFromFile(Path("a.jpg"), width, height), ImageSizeResult::kRead);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(ReadImageSizeFromFile(Path("b.Jpeg"), width, height), ImageSizeResult::kRead);
    EXPECT_EQ(ReadImageSizeFromFile(Path("c.gif"), width, height), ImageSizeResult::kRead);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(ReadImageSizeFromFile(Path("noext"), width, height), ImageSizeResult::kUnchanged);
    EXPECT_EQ(ReadImageSizeFromFile(Path("missing.png"), width, height), ImageSizeResult::kMissing);
    EXPECT_EQ(ReadImageSizeFromFile(Path(""), width, height), ImageSizeResult::kUnchanged);
    // Still 320 from c.gif, so none of the last three calls wrote anything.
    EXPECT_EQ(width, 320);
}

}  // namespace
