// The picture size the image tag dialog reads from a file: GIF and PNG headers and the JPEG
// marker scan, which must stop at the end of any input.
//
// Input: an options byte choosing the extension, then the file.
#include "FuzzSupport.h"
#include "ImageSize.h"

namespace {

void FuzzImageSize(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    static const char* const kExtensions[] = {"GIF", "JPG", "JPEG", "PNG", "BMP"};
    const char* extension = kExtensions[in.Pick(5)];
    const std::string_view file = in.Rest();
    int width = -7, height = -9;
    const ImageSizeResult result = ReadImageSizeFromBytes(file, extension, width, height);
    FUZZ_CHECK(result != ImageSizeResult::kMissing, "bytes reported as a missing file");
    if (result == ImageSizeResult::kUnchanged)
        FUZZ_CHECK(width == -7 && height == -9, "an unread size changed");
    else
        FUZZ_CHECK(width >= 0 && height >= 0, "a negative size");
}

// A GIF, a PNG and a JPEG with an EXIF segment before its frame, each under its extension.
void MakeImageSizeSeeds(std::vector<std::string>& seeds) {
    using namespace std::string_literals;
    seeds.push_back("\0GIF89a\x40\x01\xF0\x00\x80\x00\x00"s);
    seeds.push_back("\3\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x02\x80\x00\x00\x01\xE0\x08\x02\x00\x00\x00"s);
    const std::string jpeg = "\xFF\xD8\xFF\xE1\x00\x08" "Exif\x00\x00" "\xFF\xFF\xC0\x00\x11\x08\x00\x64\x00\xC8\x03"s;
    seeds.push_back("\1"s + jpeg);
    seeds.push_back("\2"s + jpeg);
}

}  // namespace

QUELT_FUZZ_TARGET(image_size, FuzzImageSize, MakeImageSizeSeeds);
