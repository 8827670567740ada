// Pictures read by the imaging library's stand-in: the signature decides the decoder (or none
// runs), and a decoded picture has a size and a Windows depth. The first byte chooses a reduced
// scale for JPEGs and whether the EXIF thumbnail is looked for and decoded too.
//
// Input: an options byte, then the file.
#include "FuzzSupport.h"
#include "ImageFixtures.h"
#include "ImageLibrary.h"
#include "PixelImage.h"

namespace {

void CheckPicture(const CPixelImage& image) {
    const int bits = image.GetBitCount();
    FUZZ_CHECK(image.GetWidth() > 0 && image.GetHeight() > 0, "an empty picture decoded");
    FUZZ_CHECK(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32,
               std::to_string(bits) + " bits");
}

void FuzzImage(const std::uint8_t* bytes, std::size_t size) {
    FUZZ_CHECK(StartImageLibrary(), "the library did not start");
    quelt_fuzz::Input in(bytes, size);
    const unsigned options = in.Byte();
    const std::string_view file = in.Rest();
    const int type = SniffImageType(file.data(), file.size());
    CPixelImage image;
    const int hint = (options & 1) ? 40 : 0;
    const bool decoded = image.Decode(file.data(), file.size(), hint, hint);
    FUZZ_CHECK(!decoded || type != kImageTypeNone, "decoded without a known signature");
    if (decoded) CheckPicture(image);
    if (options & 2) {
        std::string thumbnail;
        if (ReadExifThumbnail(file.data(), file.size(), thumbnail)) {
            FUZZ_CHECK(type == kImageTypeJpegExif, "a thumbnail outside an EXIF JPEG");
            CPixelImage small;
            if (small.Decode(thumbnail.data(), thumbnail.size())) CheckPicture(small);
        }
    }
}

// The hand-made pictures of the tests, and a JPEG with an EXIF thumbnail.
void MakeImageSeeds(std::vector<std::string>& seeds) {
    using namespace image_fixtures;
    for (const std::string& file : {Bmp24(), Bmp8(), Gif(), Pcx(), Png(), Tiff()})
        for (char options : {'\0', '\3'}) seeds.push_back(options + file);
    if (!StartImageLibrary()) return;
    const std::uint32_t pixels[] = {kRed, kGreen, kBlue, kWhite};
    CPixelImage square;
    std::string jpeg;
    if (square.SetPixels32(2, 2, pixels, false) && square.Encode(kImageTypeJpeg, {}, jpeg)) {
        seeds.push_back('\1' + jpeg);
        seeds.push_back('\3' + WithExifThumbnail(jpeg, jpeg));
    }
}

}  // namespace

QUELT_FUZZ_TARGET(image, FuzzImage, MakeImageSeeds);
