/*
 * CPixelImage holds one decoded picture as a library image inside Impl, together with m_bits, the
 * depth Windows would give it. The library image exists only once a picture is set. Decode picks
 * the decoder from SniffImageType, and Encode writes any coder CoderName maps. ConvertDepth,
 * Resize and the 32-bit pixel calls each work on a copy and commit only on success, so a failure
 * leaves the picture as it was. SetDibPicture takes ReadDib's output through SetPixels32 and
 * ConvertDepth. Every operation needs StartImageLibrary to have succeeded; otherwise IsEmpty
 * reports every picture empty.
 */
#include "PixelImage.h"

#include <Magick++.h>

#include <algorithm>
#include <cstdio>

#include "ImageLibrary.h"

struct CPixelImage::Impl {
    Magick::Image image;
};

namespace {

// Both JPEG type codes use the JPEG coder. An unmapped code gives null, which Decode and Encode
// refuse.
const char* CoderName(int type) {
    switch (type) {
        case kImageTypeBmp: return "BMP";
        case kImageTypeGif: return "GIF";
        case kImageTypeJpeg:
        case kImageTypeJpegExif: return "JPEG";
        case kImageTypeTiff: return "TIFF";
        case kImageTypePcx: return "PCX";
        case kImageTypePng: return "PNG";
        default: return nullptr;
    }
}

unsigned ReadLE(const unsigned char* p, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// A BMP file's own bits per pixel, 0 when its header does not tell.
int BmpBitCount(const unsigned char* p, std::size_t size) {
    if (size < 30) return 0;
    // Byte 14 holds the info header's size. A 12-byte core header keeps the bit count at file
    // offset 24; the larger headers keep it at 28.
    const unsigned header = ReadLE(p + 14, 4);
    const int bits = static_cast<int>(ReadLE(p + (header == 12 ? 24 : 28), 2));
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32 ? bits : 0;
}

// A JPEG's frame size from its start-of-frame segment; false when none is found.
bool JpegFrameSize(const unsigned char* p, std::size_t size, unsigned& width, unsigned& height) {
    std::size_t pos = 2;
    // Each step needs nine bytes, enough for a marker, its length and the frame's height and
    // width.
    while (pos + 9 <= size && p[pos] == 0xFF) {
        const unsigned char marker = p[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        const std::size_t length = (std::size_t{p[pos + 2]} << 8) | p[pos + 3];
        // Frame markers are C0 to CF, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // A frame stores precision, then height, then width, all big-endian.
            height = (unsigned{p[pos + 5]} << 8) | p[pos + 6];
            width = (unsigned{p[pos + 7]} << 8) | p[pos + 8];
            return true;
        }
        // The scan begins the coded data, so no frame comes after it.
        if (marker == 0xDA || length < 2) return false;
        pos += 2 + length;
    }
    return false;
}

// Bits per pixel as Windows would hold the decoded picture: by palette size, else by alpha.
int CountBits(const Magick::Image& image) {
    if (image.classType() == Magick::PseudoClass) {
        const unsigned colours = image.colorMapSize();
        // The depth is the smallest palette that holds the colours: 2 gives 1 bit, 16 gives 4, and
        // 200 gives 8.
        return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    }
    return image.matte() ? 32 : 24;
}

Magick::Color ColorOf(COLORREF c) {
    char name[8];
    // A COLORREF holds red in its low byte, so 0x00FF8040 becomes "#4080ff".
    std::snprintf(name, sizeof name, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return Magick::Color(name);
}

// The fixed palette: the 6x6x6 colour cube and 40 greys between its own.
Magick::Image UniformPalette() {
    std::vector<unsigned char> rgb;
    rgb.reserve(256 * 3);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                // Cube levels run 0, 51, 102 and so on up to 255, 216 entries in all.
                rgb.push_back(static_cast<unsigned char>(r * 51));
                rgb.push_back(static_cast<unsigned char>(g * 51));
                rgb.push_back(static_cast<unsigned char>(b * 51));
            }
    for (int i = 0; i < 40; ++i) {
        // Greys go 6, 12, ... 48, then 55 (past the cube's 51), up to 244 at i=39. With the cube
        // they make 256 entries.
        const auto v = static_cast<unsigned char>(6 + i * 6 + i / 8);
        rgb.insert(rgb.end(), {v, v, v});
    }
    Magick::Image palette;
    // The palette is a 256 by 1 RGB image, used as the map for ConvertDepth.
    palette.read(256, 1, "RGB", Magick::CharPixel, rgb.data());
    return palette;
}

}  // namespace

// The library's picture object is made only with a picture, so that an empty object needs no
// library.
CPixelImage::CPixelImage() = default;
CPixelImage::~CPixelImage() = default;
// The Impl is copied through its own copy; a null Impl stays null.
CPixelImage::CPixelImage(const CPixelImage& other)
    : m_impl(other.m_impl ? std::make_unique<Impl>(*other.m_impl) : nullptr), m_bits(other.m_bits) {}
// The self-check keeps an object from resetting its own Impl while copying from it.
CPixelImage& CPixelImage::operator=(const CPixelImage& other) {
    if (this != &other) {
        m_impl = other.m_impl ? std::make_unique<Impl>(*other.m_impl) : nullptr;
        m_bits = other.m_bits;
    }
    return *this;
}

// Without the library every picture is empty, so that no operation reaches it.
bool CPixelImage::IsEmpty() const { return !m_impl || m_bits == 0 || !IsImageLibraryStarted(); }
int CPixelImage::GetWidth() const { return IsEmpty() ? 0 : static_cast<int>(m_impl->image.columns()); }
int CPixelImage::GetHeight() const { return IsEmpty() ? 0 : static_cast<int>(m_impl->image.rows()); }

bool CPixelImage::Decode(const void* data, std::size_t size, int hintWidth, int hintHeight) {
    if (!IsImageLibraryStarted() || !data) return false;
    const int type = SniffImageType(data, size);
    const char* coder = CoderName(type);
    if (!coder) return false;
    try {
        Magick::Image image;
        // The signature chose the decoder; the library never guesses another.
        image.magick(coder);
        // Only the first frame or page is read, so a GIF animation or a multi-page TIFF gives one
        // picture.
        image.subImage(0);
        image.subRange(1);
        // A JPEG at least twice the area's size each way is decoded at a reduced scale that still
        // covers the area; a smaller one at its own (the decoder would enlarge it).
        unsigned frameWidth = 0, frameHeight = 0;
        // Frame 4000x3000 with a hint of 800x600 passes, since 4000 is at least 1600 and 3000 at
        // least 1200, so the size hint is set. A 1200x900 frame with the same hint is decoded at
        // full size.
        if (hintWidth > 0 && hintHeight > 0 && (type == kImageTypeJpeg || type == kImageTypeJpegExif) &&
            JpegFrameSize(static_cast<const unsigned char*>(data), size, frameWidth, frameHeight) &&
            frameWidth >= 2u * static_cast<unsigned>(hintWidth) && frameHeight >= 2u * static_cast<unsigned>(hintHeight))
            image.size(Magick::Geometry(static_cast<unsigned>(hintWidth), static_cast<unsigned>(hintHeight)));
        image.read(Magick::Blob(data, size));
        if (!image.isValid() || image.columns() == 0 || image.rows() == 0) return false;
        // A BMP keeps the depth its header states; other formats, or a BMP header that says
        // nothing usable, take CountBits.
        int bits = type == kImageTypeBmp ? BmpBitCount(static_cast<const unsigned char*>(data), size) : 0;
        if (bits == 0) bits = CountBits(image);
        // Impl and m_bits are replaced only after a valid read, so a failed decode keeps the old
        // picture.
        m_impl = std::make_unique<Impl>(Impl{image});
        m_bits = bits;
        return true;
    } catch (const Magick::Warning&) {
        // A damaged picture (a broken code stream, a truncated file) is no picture.
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool CPixelImage::Encode(int format, const CImageSaveOptions& options, std::string& out) const {
    out.clear();
    const char* coder = CoderName(format);
    // The EXIF code is only a sniffing result, not an output format.
    if (IsEmpty() || !coder || format == kImageTypeJpegExif) return false;
    try {
        Magick::Image image = m_impl->image;
        image.magick(coder);
        image.depth(8);
        // Alpha is written only for 32-bit pictures.
        if (m_bits != 32) image.matte(false);
        const Magick::InterlaceType interlace =
            options.interlace ? Magick::LineInterlace : Magick::NoInterlace;
        switch (format) {
            case kImageTypeGif:
            case kImageTypePng:
                image.interlaceType(interlace);
                // The back colour becomes the transparent one in GIF and PNG output.
                if (options.transparent) image.transparent(ColorOf(options.backColor));
                break;
            case kImageTypeJpeg: {
                image.interlaceType(interlace);
                // Quality is held to 1-100: 0 gives 1 and 150 gives 100.
                image.quality(static_cast<unsigned>(std::clamp(options.quality, 1, 100)));
                // Index 0 is 4:2:0, 1 is 4:2:2, 2 is 4:4:4. Any other value falls back to 4:2:0.
                static const char* const factors[] = {"2x2,1x1,1x1", "2x1,1x1,1x1", "1x1,1x1,1x1"};
                const int s = options.subsampling >= 0 && options.subsampling <= 2 ? options.subsampling : 0;
                MagickLib::CloneString(&image.imageInfo()->sampling_factor, factors[s]);
                break;
            }
            case kImageTypeTiff: {
                static const Magick::CompressionType kinds[] = {
                    Magick::NoCompression, Magick::LZWCompression, Magick::RLECompression,
                    Magick::ZipCompression};
                // Indexes 0-3 choose none, LZW, RLE or Zip; other values mean none.
                const int c = options.compression >= 0 && options.compression <= 3 ? options.compression : 0;
                image.compressType(kinds[c]);
                break;
            }
            default:
                break;
        }
        Magick::Blob blob;
        image.write(&blob);
        // An empty blob counts as failure, and out stays empty.
        if (blob.length() == 0) return false;
        out.assign(static_cast<const char*>(blob.data()), blob.length());
        return true;
    } catch (const std::exception&) {
        out.clear();
        return false;
    }
}

bool CPixelImage::ConvertDepth(int bits, int paletteMode, bool dither) {
    if (IsEmpty()) return false;
    try {
        Magick::Image image = m_impl->image;
        // Palette depths lose alpha, then either map onto the fixed palette (palette mode 1 at 8
        // bits) or reduce to 2^bits colours: 16 for 4 bits.
        if (bits == 1 || bits == 4 || bits == 8) {
            image.matte(false);
            if (paletteMode == 1 && bits == 8) {
                image.map(UniformPalette(), dither);
            } else {
                image.quantizeColors(1u << bits);
                image.quantizeDither(dither);
                image.quantize();
            }
            // The result must be a palette image; otherwise it is discarded, and the picture keeps
            // its old depth.
            if (image.classType() != Magick::PseudoClass) return false;
        } else if (bits == 16 || bits == 24 || bits == 32) {
            // 16, 24 and 32 all become direct colour, and only 32 keeps alpha. m_bits still
            // records 16 as asked.
            image.classType(Magick::DirectClass);
            if (bits != 32) image.matte(false);
        } else {
            return false;
        }
        m_impl->image = image;
        m_bits = bits;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CPixelImage::Resize(int width, int height) {
    if (IsEmpty() || width < 1 || height < 1) return false;
    try {
        Magick::Image image = m_impl->image;
        Magick::Geometry size(static_cast<unsigned>(width), static_cast<unsigned>(height));
        // Exact size, ignoring the aspect ratio; the check below fails if the library still
        // differs.
        size.aspect(true);
        image.filterType(Magick::TriangleFilter);
        image.resize(size);
        if (static_cast<int>(image.columns()) != width || static_cast<int>(image.rows()) != height) return false;
        m_impl->image = image;
        // Resampling makes new colours, so a palette picture becomes 24-bit; 16 and 32 stay as
        // they are.
        if (m_bits < 16) m_bits = 24;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CPixelImage::GetPixels32(std::vector<std::uint32_t>& pixels) const {
    pixels.clear();
    if (IsEmpty()) return false;
    try {
        const int w = GetWidth();
        const int h = GetHeight();
        pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        // Little-endian B, G, R, A bytes make 0xAARRGGBB values.
        m_impl->image.write(0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), "BGRA",
                            Magick::CharPixel, pixels.data());
        // Alpha is forced opaque unless the image has alpha and is held as 32-bit.
        if (!m_impl->image.matte() || m_bits != 32)
            for (auto& p : pixels) p |= 0xFF000000u;
        return true;
    } catch (const std::exception&) {
        pixels.clear();
        return false;
    }
}

bool CPixelImage::SetPixels32(int width, int height, const std::uint32_t* pixels, bool alpha) {
    if (!IsImageLibraryStarted() || !pixels || width < 1 || height < 1) return false;
    try {
        Magick::Image image;
        image.read(static_cast<unsigned>(width), static_cast<unsigned>(height), "BGRA",
                   Magick::CharPixel, pixels);
        // Without alpha, the fourth byte of each input value is ignored; m_bits then records 24.
        image.matte(alpha);
        m_impl = std::make_unique<Impl>(Impl{image});
        m_bits = alpha ? 32 : 24;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CPixelImage::SetDibPicture(const CDibPicture& dib) {
    // The pixel count must match width times height, so a default CDibPicture with no pixels is
    // refused here.
    if (dib.pixels.size() != static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.height)) return false;
    CPixelImage image;
    if (!image.SetPixels32(dib.width, dib.height, dib.pixels.data(), false)) return false;
    // A palette picture keeps its depth: its colours fit the palette exactly, undithered.
    if (dib.bitCount <= 8 && !image.ConvertDepth(dib.bitCount, 0, false)) return false;
    // The pixels were loaded as 24-bit, so 16- and 32-bit sources get their depth back. Since
    // ReadDib makes every pixel opaque, a 32-bit source still carries no real alpha.
    if (dib.bitCount == 16 || dib.bitCount == 32) image.m_bits = dib.bitCount;
    *this = image;
    return true;
}
