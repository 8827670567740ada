#include "ImageSize.h"

#include <iterator>
#include <string>

#include "File.h"

namespace {

unsigned SizeByte(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

void ReadJpegSize(std::string_view b, int& width, int& height) {
    width = height = 0;
    if (b.size() < 2 || SizeByte(b, 0) != 0xFF || SizeByte(b, 1) != 0xD8) return;
    std::size_t pos = 2;
    for (;;) {
        while (pos < b.size() && SizeByte(b, pos) != 0xFF) ++pos;  // to the next FF
        while (pos < b.size() && SizeByte(b, pos) == 0xFF) ++pos;  // fill bytes
        if (pos >= b.size()) return;
        const unsigned marker = SizeByte(b, pos++);
        if (marker >= 0xC0 && marker <= 0xC3) {
            // length (2), precision (1), height (2), width (2)
            if (pos + 7 > b.size()) return;
            height = static_cast<int>(SizeByte(b, pos + 3) << 8 | SizeByte(b, pos + 4));
            width = static_cast<int>(SizeByte(b, pos + 5) << 8 | SizeByte(b, pos + 6));
            return;
        }
        if (marker == 0xDA || pos + 2 > b.size()) return;
        const std::size_t length = SizeByte(b, pos) << 8 | SizeByte(b, pos + 1);
        if (length < 2) return;
        pos += length;  // the length counts its own two bytes
    }
}

}  // namespace

ImageSizeResult ReadImageSizeFromBytes(std::string_view b, const CString& extension, int& width,
                                       int& height) {
    if (extension == "GIF") {
        if (b.size() < 10) return ImageSizeResult::kUnchanged;
        width = static_cast<int>(SizeByte(b, 6) | SizeByte(b, 7) << 8);
        height = static_cast<int>(SizeByte(b, 8) | SizeByte(b, 9) << 8);
        return ImageSizeResult::kRead;
    }
    if (extension == "JPG" || extension == "JPEG") {
        ReadJpegSize(b, width, height);
        return ImageSizeResult::kRead;
    }
    if (extension == "PNG") {
        if (b.size() < 24) return ImageSizeResult::kUnchanged;
        auto be32 = [&](std::size_t i) {
            return SizeByte(b, i) << 24 | SizeByte(b, i + 1) << 16 | SizeByte(b, i + 2) << 8 | SizeByte(b, i + 3);
        };
        // Sizes past the range of the fields' numbers are no size at all.
        const unsigned w = be32(16), h = be32(20);
        if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return ImageSizeResult::kUnchanged;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return ImageSizeResult::kRead;
    }
    return ImageSizeResult::kUnchanged;
}

ImageSizeResult ReadImageSizeFromFile(const CString& path, int& width, int& height) {
    const int dot = path.ReverseFind('.');
    if (dot < 0) return ImageSizeResult::kUnchanged;
    CString extension = path.Mid(dot + 1);
    extension.MakeUpper();
    if (extension != "GIF" && extension != "JPG" && extension != "JPEG" && extension != "PNG")
        return ImageSizeResult::kUnchanged;
    // A header is enough for GIF and PNG; a JPEG is scanned up to its frame (at most 64 MiB).
    // Only a regular file opens: a pipe or a device would block or never end.
    std::string bytes;
    const std::size_t limit = extension == "GIF" || extension == "PNG" ? 24 : (64u << 20);
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return ImageSizeResult::kMissing;
        bytes.resize(limit);
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(limit)));
    } catch (const CFileException&) {
        return ImageSizeResult::kMissing;
    }
    return ReadImageSizeFromBytes(bytes, extension, width, height);
}
