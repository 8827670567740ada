#pragma once
// Tiny pictures whose bytes are laid out here by hand from each format's rules, so that the
// decoders are checked against files no writer of ours made. Every picture is 2 by 2: red,
// green on the top row, blue, white below (the GIF and PCX ones through a palette of those four).
#include <cstdint>
#include <initializer_list>
#include <string>

namespace image_fixtures {

constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                        kWhite = 0xFFFFFFFFu;

inline void PutLE(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutBE(std::string& s, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutBytes(std::string& s, std::initializer_list<int> bytes) {
    for (int b : bytes) s.push_back(static_cast<char>(b));
}

// BMP, 24 bits: file header, 40-byte information header, rows bottom-up as B, G, R padded to 4.
inline std::string Bmp24() {
    std::string s = "BM";
    PutLE(s, 14 + 40 + 16, 4);
    PutLE(s, 0, 4);
    PutLE(s, 14 + 40, 4);
    PutLE(s, 40, 4);
    PutLE(s, 2, 4);  // width
    PutLE(s, 2, 4);  // height (bottom-up)
    PutLE(s, 1, 2);
    PutLE(s, 24, 2);
    PutLE(s, 0, 4);  // BI_RGB
    PutLE(s, 16, 4);
    PutLE(s, 2835, 4);
    PutLE(s, 2835, 4);
    PutLE(s, 0, 4);
    PutLE(s, 0, 4);
    PutBytes(s, {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0});  // bottom: blue, white
    PutBytes(s, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0});  // top: red, green
    return s;
}

// BMP, 8 bits with a four-colour table (B, G, R, 0 each).
inline std::string Bmp8() {
    std::string s = "BM";
    PutLE(s, 14 + 40 + 16 + 8, 4);
    PutLE(s, 0, 4);
    PutLE(s, 14 + 40 + 16, 4);
    PutLE(s, 40, 4);
    PutLE(s, 2, 4);
    PutLE(s, 2, 4);
    PutLE(s, 1, 2);
    PutLE(s, 8, 2);
    PutLE(s, 0, 4);
    PutLE(s, 8, 4);
    PutLE(s, 2835, 4);
    PutLE(s, 2835, 4);
    PutLE(s, 4, 4);  // colours used
    PutLE(s, 0, 4);
    PutBytes(s, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    PutBytes(s, {2, 3, 0, 0});  // bottom row
    PutBytes(s, {0, 1, 0, 0});  // top row
    return s;
}

// GIF89a with a four-colour global table; the code stream, two-bit minimum code size, is
// clear(4) 0 1 2 (three bits each) then 3 and end(5) in four bits, packed from the low bit:
// 4 + (1 << 6) + (2 << 9) + (3 << 12) + (5 << 16) = 0x053444.
inline std::string Gif() {
    std::string s = "GIF89a";
    PutLE(s, 2, 2);
    PutLE(s, 2, 2);
    PutBytes(s, {0xF1, 0, 0});
    PutBytes(s, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    PutBytes(s, {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0});
    PutBytes(s, {2, 3, 0x44, 0x34, 0x05, 0, 0x3B});
    return s;
}

// PCX version 5, 8 bits, one plane, two bytes a line; pixel bytes below 0xC0 stand alone; the
// 256-colour palette follows a 0x0C byte.
inline std::string Pcx() {
    std::string s;
    PutBytes(s, {0x0A, 5, 1, 8});
    PutLE(s, 0, 2);
    PutLE(s, 0, 2);
    PutLE(s, 1, 2);
    PutLE(s, 1, 2);
    PutLE(s, 72, 2);
    PutLE(s, 72, 2);
    s.append(48, '\0');
    PutBytes(s, {0, 1});
    PutLE(s, 2, 2);
    PutLE(s, 1, 2);
    s.append(128 - s.size(), '\0');
    PutBytes(s, {0, 1, 2, 3, 0x0C});
    PutBytes(s, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    s.append(768 - 12, '\0');
    return s;
}

inline std::uint32_t Crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PngChunk(std::string& s, const char* type, const std::string& body) {
    PutBE(s, static_cast<std::uint32_t>(body.size()), 4);
    const std::string typed = std::string(type, 4) + body;
    s += typed;
    PutBE(s, Crc32(typed), 4);
}

// PNG, RGB 8 bits; the image data is one stored deflate block (no compression) in a zlib
// stream, each row led by filter byte 0.
inline std::string Png() {
    std::string s = "\x89PNG\r\n\x1A\n";
    std::string ihdr;
    PutBE(ihdr, 2, 4);
    PutBE(ihdr, 2, 4);
    PutBytes(ihdr, {8, 2, 0, 0, 0});
    PngChunk(s, "IHDR", ihdr);
    std::string raw;
    PutBytes(raw, {0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::string z;
    PutBytes(z, {0x78, 0x01, 0x01});
    PutLE(z, static_cast<std::uint32_t>(raw.size()), 2);
    PutLE(z, static_cast<std::uint32_t>(~raw.size() & 0xFFFF), 2);
    z += raw;
    PutBE(z, (b << 16) | a, 4);
    PngChunk(s, "IDAT", z);
    PngChunk(s, "IEND", "");
    return s;
}

// TIFF, little-endian, RGB 8 bits, uncompressed, one strip: the header, the 12 pixel bytes at
// 8, the three bits-per-sample values at 20, the directory of ten entries at 26.
inline std::string Tiff() {
    std::string s = "II";
    PutLE(s, 42, 2);
    PutLE(s, 26, 4);
    PutBytes(s, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    PutLE(s, 8, 2);
    PutLE(s, 8, 2);
    PutLE(s, 8, 2);
    PutLE(s, 10, 2);
    auto entry = [&s](int tag, int type, int count, std::uint32_t value) {
        PutLE(s, static_cast<std::uint32_t>(tag), 2);
        PutLE(s, static_cast<std::uint32_t>(type), 2);
        PutLE(s, static_cast<std::uint32_t>(count), 4);
        PutLE(s, value, 4);  // a SHORT sits in the low half
    };
    entry(256, 3, 1, 2);     // width
    entry(257, 3, 1, 2);     // length
    entry(258, 3, 3, 20);    // bits per sample, at 20
    entry(259, 3, 1, 1);     // no compression
    entry(262, 3, 1, 2);     // RGB
    entry(273, 4, 1, 8);     // strip at 8
    entry(277, 3, 1, 3);     // samples per pixel
    entry(278, 3, 1, 2);     // rows per strip
    entry(279, 4, 1, 12);    // strip bytes
    entry(284, 3, 1, 1);     // contiguous
    PutLE(s, 0, 4);
    return s;
}

// A JPEG with an EXIF block inserted after its start marker: "Exif\0\0", a little-endian TIFF
// header, an empty first directory, and a second one naming the thumbnail's offset (0x201)
// and length (0x202) within the block. A lying offset or length is given by the last two.
inline std::string WithExifThumbnail(const std::string& jpeg, const std::string& thumbnail,
                                     std::uint32_t offsetDelta = 0, std::uint32_t lengthDelta = 0) {
    std::string tiff = "II";
    PutLE(tiff, 42, 2);
    PutLE(tiff, 8, 4);
    PutLE(tiff, 0, 2);   // IFD0: no entries
    PutLE(tiff, 14, 4);  // IFD1 at 14
    PutLE(tiff, 2, 2);
    const std::uint32_t data = 14 + 2 + 2 * 12 + 4;
    PutLE(tiff, 0x201, 2);
    PutLE(tiff, 4, 2);
    PutLE(tiff, 1, 4);
    PutLE(tiff, data + offsetDelta, 4);
    PutLE(tiff, 0x202, 2);
    PutLE(tiff, 4, 2);
    PutLE(tiff, 1, 4);
    PutLE(tiff, static_cast<std::uint32_t>(thumbnail.size()) + lengthDelta, 4);
    PutLE(tiff, 0, 4);
    tiff += thumbnail;
    std::string app1 = std::string("Exif\0\0", 6) + tiff;
    std::string out = jpeg.substr(0, 2);
    PutBytes(out, {0xFF, 0xE1});
    PutBE(out, static_cast<std::uint32_t>(app1.size() + 2), 2);
    out += app1;
    out += jpeg.substr(2);
    return out;
}

}  // namespace image_fixtures
