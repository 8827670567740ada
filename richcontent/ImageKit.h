#pragma once
// CImageKit: one picture for what the program does with images: loaded from a file (by the
// imaging library, else by the image plug-ins), previewed cheaply from a camera thumbnail, saved
// in the format its extension names with the options of the registry, drawn, resized, converted
// to another depth, taken from the clipboard. A failed operation returns 0 and leaves the
// object empty (a load) or as it was (anything else).
#include <cstdint>
#include <memory>
#include <vector>

#include "CString.h"
#include "Geometry.h"
#include "Object.h"

class CDC;
class CWnd;
class CPixelImage;

class CImageKit : public CObject {
    DECLARE_DYNAMIC(CImageKit)
public:
    CImageKit();
    ~CImageKit() override;
    CImageKit(const CImageKit&) = delete;
    CImageKit& operator=(const CImageKit&) = delete;

    BOOL HasImage() const { return m_image != nullptr; }
    // progress 1 shows the progress display, which can cancel the call.
    BOOL LoadFile(const CString& path, BOOL progress);
    // As LoadFile, but a camera JPEG's own thumbnail serves an area at most 160 wide or at
    // most 120 high, and a large JPEG may be decoded at a scale that still covers the area.
    BOOL LoadPreviewFile(const CString& path, CSize size, BOOL progress);
    // Saves in the format of the extension; 0 for any other extension or a failure.
    BOOL SaveFile(const CString& path, BOOL progress);
    // Draws into (0, 0, width, height) with the viewport origin moved by (x, y) for the call;
    // -1 is the picture's own width or height. Mode 1 keeps the proportions (fitted into the
    // rectangle at its top left corner); another mode fills the rectangle.
    BOOL Draw(CDC* pDC, int x, int y, int width, int height, int mode, int flag);
    CSize GetSize() const;
    int GetBitCount() const;
    BOOL Resize(int width, int height, BOOL progress);
    BOOL ConvertColor(int bits, int paletteMode, int dither, BOOL progress);
    // The clipboard's picture; 0 when it holds none.
    BOOL PasteFromClipboard(CWnd* pWnd);
    // The picture as the image plug-ins deliver it; 0 when none does.
    BOOL LoadWithPlugins(const CString& path);
    void Release();
    // The picture itself (null without one), and a copy of another taken in.
    const CPixelImage* GetPicture() const { return m_image.get(); }
    void SetPicture(const CPixelImage& picture);

private:
    BOOL LoadBytes(const CString& path, int hintWidth, int hintHeight);
    // LoadFile, decoding a large JPEG at a scale that covers the area (0 by 0: full size).
    BOOL LoadScaled(const CString& path, CSize area, BOOL progress);
    void Replace(std::unique_ptr<CPixelImage> image);

    std::unique_ptr<CPixelImage> m_image;
    mutable std::vector<std::uint32_t> m_pixels;  // the drawn pixels, made at the first draw
};

// The file-type code (1 BMP, 2 GIF, 3 JPEG, 4 TIFF, 5 PCX, 6 PNG, 23 JPEG with EXIF data) of
// a file with one of the known extensions, by its content; 0 for a missing or empty file, an
// unknown extension or content no decoder knows.
int GetImageFileType(const CString& path);
// Starts the imaging library; when it cannot start, every image operation returns 0.
void BindImageKit();
