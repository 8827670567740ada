#pragma once
// CPixelImage: one picture held by the imaging library: decoded from bytes whose signature
// decides the decoder, encoded to bytes in one of the six formats with its options, converted
// to another colour depth, resized, and traded as 32-bit pixel rows. Bits per pixel are counted
// as Windows counts them (1, 4, 8, 16, 24, 32). Every failure leaves the picture as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DibReader.h"
#include "WinTypes.h"

struct CImageSaveOptions {
    bool interlace = false;    // GIF and PNG interlace, JPEG progressive scan
    bool transparent = false;  // GIF and PNG: the background colour is transparent
    COLORREF backColor = 0;
    int quality = 75;       // JPEG, 1-100
    int subsampling = 0;    // JPEG: 0 4:2:0, 1 4:2:2, 2 4:4:4
    int compression = 0;    // TIFF: 0 none, 1 LZW, 2 PackBits, 3 Deflate
};

class CPixelImage {
public:
    CPixelImage();
    ~CPixelImage();
    CPixelImage(const CPixelImage& other);
    CPixelImage& operator=(const CPixelImage& other);

    bool IsEmpty() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetBitCount() const { return m_bits; }

    // Decodes with the decoder of the bytes' signature (none: false). A JPEG may be decoded at
    // a reduced scale that still covers hintWidth by hintHeight (0: full size).
    bool Decode(const void* data, std::size_t size, int hintWidth = 0, int hintHeight = 0);
    // Encodes in format (an ImageFileType of the six) at the picture's present depth.
    bool Encode(int format, const CImageSaveOptions& options, std::string& out) const;
    // paletteMode 0: an adaptive palette; 1: a fixed uniform one (a 6x6x6 cube and greys).
    bool ConvertDepth(int bits, int paletteMode, bool dither);
    // Smooth scaling to exactly width by height.
    bool Resize(int width, int height);

    // Pixels as 0xAARRGGBB values, rows top-down.
    bool GetPixels32(std::vector<std::uint32_t>& pixels) const;
    // A picture from such pixels; alpha says whether the alpha byte counts (32 bits) or not (24).
    bool SetPixels32(int width, int height, const std::uint32_t* pixels, bool alpha);
    // A picture read from a DIB, at the DIB's own depth.
    bool SetDibPicture(const CDibPicture& dib);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_bits = 0;
};
