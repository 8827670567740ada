/*
 * Wraps one decoded CPixelImage with loading, saving, resizing, colour conversion, drawing and
 * clipboard paste. Every change of picture goes through Replace, which swaps in the new image and
 * drops the 32-bit pixels that Draw caches. Loading reads file bytes up to a size cap and decodes
 * them with the image library, falling back to plug-ins. Saving reduces the colour depth where the
 * format needs it and reads per-format options from the profile. Long steps can show host progress
 * for their scope.
 */
#include "ImageKit.h"

#include <algorithm>
#include <string>

#include "Clipboard.h"
#include "Codec932.h"
#include "Dc.h"
#include "DibReader.h"
#include "File.h"
#include "FileUtil.h"
#include "HostServices.h"
#include "ImageLibrary.h"
#include "PixelImage.h"
#include "ProfileStore.h"
#include "SPIControl.h"
#include "StreamFile.h"
#include "Wnd.h"

IMPLEMENT_DYNAMIC(CImageKit, CObject)

namespace {

// Files beyond this size are not read for a picture.
constexpr ULONGLONG kMaxImageFileSize = 512ull * 1024 * 1024;
// Enough of a file for its signature and the EXIF block before the picture.
constexpr UINT kImageHeadSize = 256 * 1024;

// Takes the extension from the last dot, lower-cased; a dot before the last '/' gives none.
// Example: "/x/P.JPG" gives ".jpg", and "/a.b/c" gives "".
CString ExtensionOf(const CString& path) {
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('/');
    if (dot < 0 || dot < slash) return CString();
    CString ext = path.Mid(dot);
    ext.MakeLower();
    return ext;
}

bool IsKnownExtension(const CString& ext) {
    for (const char* known : {".bmp", ".gif", ".jpg", ".jpeg", ".tif", ".tiff", ".pcx", ".png"})
        if (ext == known) return true;
    return false;
}

// The save format of an extension, 0 for none.
int SaveFormatOf(const CString& ext) {
    if (ext == ".bmp") return kImageTypeBmp;
    if (ext == ".gif") return kImageTypeGif;
    if (ext == ".jpg" || ext == ".jpeg") return kImageTypeJpeg;
    if (ext == ".tif" || ext == ".tiff") return kImageTypeTiff;
    if (ext == ".pcx") return kImageTypePcx;
    if (ext == ".png") return kImageTypePng;
    return 0;
}

// Up to limit bytes of the file from its start; false when it cannot be read.
bool ReadFileBytes(const CString& path, ULONGLONG limit, std::string& bytes) {
    // Cleared first, so a failure never leaves earlier data.
    bytes.clear();
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
        const ULONGLONG length = file.GetLength();
        // A file over the cap fails only when the caller wants the whole file; a head read of a
        // large file still succeeds.
        if (length > kMaxImageFileSize && limit > kMaxImageFileSize) return false;
        bytes.resize(static_cast<std::size_t>(std::min(length, limit)));
        // Shrunk to the count Read returns, so a short read keeps only the bytes read.
        if (!bytes.empty()) bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        return true;
    } catch (const CException&) {
        bytes.clear();
        return false;
    }
}

// The progress display for one call that asked for it; the user's cancel fails the call.
class CImageProgress {
public:
    // Installs a handler that forwards each percent to the host and returns false once the user
    // cancels. The destructor removes it and ends the display, so progress lasts for the object's
    // scope.
    explicit CImageProgress(BOOL on) : m_on(on) {
        if (!m_on) return;
        IHostServices& host = GetHostServices();
        host.BeginProgress(SJ("処理中"), SJ("処理中です..."), 0, 100, true);
        SetImageProgressHandler([&host](int percent) {
            host.SetProgressPos(percent);
            return !host.IsProgressCancelled();
        });
    }
    ~CImageProgress() {
        if (!m_on) return;
        SetImageProgressHandler(nullptr);
        GetHostServices().EndProgress();
    }
    CImageProgress(const CImageProgress&) = delete;
    CImageProgress& operator=(const CImageProgress&) = delete;

private:
    BOOL m_on;
};

}  // namespace

CImageKit::CImageKit() = default;
CImageKit::~CImageKit() = default;

void CImageKit::Release() { Replace(nullptr); }

void CImageKit::SetPicture(const CPixelImage& picture) {
    // An empty picture clears the kit instead of being stored.
    Replace(picture.IsEmpty() ? nullptr : std::make_unique<CPixelImage>(picture));
}

void CImageKit::Replace(std::unique_ptr<CPixelImage> image) {
    m_image = std::move(image);
    // The cached pixels belong to the old image, so they are dropped with it.
    m_pixels.clear();
}

int GetImageFileType(const CString& path) {
    // Returns 0 for an unknown extension or a size of 0. Otherwise the type comes from sniffing up
    // to the first 256 KB.
    if (!IsKnownExtension(ExtensionOf(path)) || GetFileSizeByName(path) == 0) return 0;
    std::string head;
    if (!ReadFileBytes(path, kImageHeadSize, head)) return 0;
    return SniffImageType(head.data(), head.size());
}

void BindImageKit() { StartImageLibrary(); }

BOOL CImageKit::LoadBytes(const CString& path, int hintWidth, int hintHeight) {
    std::string bytes;
    // Asking for one byte past the cap makes ReadFileBytes refuse files larger than the cap.
    if (!ReadFileBytes(path, kMaxImageFileSize + 1, bytes)) return FALSE;
    auto image = std::make_unique<CPixelImage>();
    // The current image stays when the read or the decode fails.
    if (!image->Decode(bytes.data(), bytes.size(), hintWidth, hintHeight)) return FALSE;
    Replace(std::move(image));
    return TRUE;
}

BOOL CImageKit::LoadFile(const CString& path, BOOL progress) { return LoadScaled(path, CSize(0, 0), progress); }

BOOL CImageKit::LoadScaled(const CString& path, CSize area, BOOL progress) {
    CImageProgress shown(progress);
    if (GetFileSizeByName(path) == 0) {
        Release();
        return FALSE;
    }
    const int type = GetImageFileType(path);
    // Released before loading, so a failed load leaves the kit empty. LoadFile passes a 0 by 0
    // area, so no scale hint is given.
    Release();
    if (type != 0 && LoadBytes(path, area.cx, area.cy)) return TRUE;
    // Unknown extensions and content the library rejects go to the plug-ins.
    return LoadWithPlugins(path);
}

BOOL CImageKit::LoadPreviewFile(const CString& path, CSize size, BOOL progress) {
    // Only EXIF JPEGs qualify, and only for a small preview, when the width is at most 160 or the
    // height at most 120.
    if (GetImageFileType(path) == kImageTypeJpegExif && (size.cx <= 160 || size.cy <= 120)) {
        // The thumbnail is read only here, where it is used.
        Release();
        std::string bytes;
        std::string thumbnail;
        // The thumbnail must lie within the first 256 KB read. On any failure the call falls
        // through to the full load.
        if (ReadFileBytes(path, kImageHeadSize, bytes) &&
            ReadExifThumbnail(bytes.data(), bytes.size(), thumbnail)) {
            auto image = std::make_unique<CPixelImage>();
            if (image->Decode(thumbnail.data(), thumbnail.size())) {
                Replace(std::move(image));
                return TRUE;
            }
        }
    }
    // A large JPEG is decoded at the smallest scale that still covers the area.
    return LoadScaled(path, size, progress);
}

BOOL CImageKit::SaveFile(const CString& path, BOOL progress) {
    const int format = SaveFormatOf(ExtensionOf(path));
    if (!m_image || format == 0) return FALSE;
    CProfileStore& profile = GetProfileStore();
    const int bits = m_image->GetBitCount();
    int depth = 0;
    // GIF holds at most 8 bits: every deeper picture is reduced, not only a 24-bit one.
    if (format == kImageTypeGif && bits > 8) depth = 8;
    if (format == kImageTypeJpeg && bits != 24) depth = 24;
    if ((format == kImageTypePcx || format == kImageTypePng) && (bits == 16 || bits == 32)) depth = 24;
    if (depth != 0) {
        const int pal = static_cast<int>(profile.GetProfileInt("Color", "Pal", 0));
        const int dither = static_cast<int>(profile.GetProfileInt("Color", "Dither", 1));
        // The converted picture replaces the kit's own, so it stays reduced after the save; a
        // failed conversion aborts the save.
        if (!ConvertColor(depth, pal, dither, progress)) return FALSE;
    }
    CImageSaveOptions options;
    // GIF and PNG read the same three keys, each from its own section.
    auto readColour = [&](LPCTSTR section) {
        options.transparent = profile.GetProfileInt(section, "Back", 0) == 1;
        options.interlace = profile.GetProfileInt(section, "Inter", 0) == 1;
        options.backColor = profile.GetProfileInt(section, "BackColor", 0);
    };
    if (format == kImageTypeGif) readColour("Gif");
    if (format == kImageTypePng) readColour("Png");
    if (format == kImageTypeJpeg) {
        options.quality = static_cast<int>(profile.GetProfileInt("Jpeg", "Quality", 75));
        options.interlace = profile.GetProfileInt("Jpeg", "Inter", 0) == 1;
        options.subsampling = static_cast<int>(profile.GetProfileInt("Jpeg", "SubSamp", 0));
    }
    if (format == kImageTypeTiff) options.compression = static_cast<int>(profile.GetProfileInt("Tiff", "Type", 0));
    std::string bytes;
    {
        // Progress is shown only while encoding; the scope ends before the file is written.
        CImageProgress shown(progress);
        if (!m_image->Encode(format, options, bytes)) return FALSE;
    }
    // The program's one save routine: the old file stays until the new one is complete.
    try {
        CStreamFile file;
        file.Open(path, "wb", CFile::modeNoLeave);  // a picture, no card values
        file.Write(bytes.data(), bytes.size());
        file.Close();
    } catch (const CHaskoFileException&) {
        return FALSE;
    }
    return TRUE;
}

CSize CImageKit::GetSize() const {
    return m_image ? CSize(m_image->GetWidth(), m_image->GetHeight()) : CSize(0, 0);
}

int CImageKit::GetBitCount() const { return m_image ? m_image->GetBitCount() : 0; }

BOOL CImageKit::Resize(int width, int height, BOOL progress) {
    if (!m_image) return FALSE;
    CImageProgress shown(progress);
    // Works on a copy, so a failed resize leaves the current image.
    auto resized = std::make_unique<CPixelImage>(*m_image);
    if (!resized->Resize(width, height)) return FALSE;
    Replace(std::move(resized));
    return TRUE;
}

BOOL CImageKit::ConvertColor(int bits, int paletteMode, int dither, BOOL progress) {
    if (!m_image) return FALSE;
    CImageProgress shown(progress);
    auto converted = std::make_unique<CPixelImage>(*m_image);
    // Palette mode 1 passes 1 and any other value passes 0; any nonzero dither turns dithering on.
    if (!converted->ConvertDepth(bits, paletteMode == 1 ? 1 : 0, dither != 0)) return FALSE;
    Replace(std::move(converted));
    return TRUE;
}

BOOL CImageKit::Draw(CDC* pDC, int x, int y, int width, int height, int mode, int) {
    if (!m_image || !pDC) return FALSE;
    // Pixels are converted once and cached until the next Replace.
    if (m_pixels.empty() && !m_image->GetPixels32(m_pixels)) return FALSE;
    const int w = m_image->GetWidth();
    const int h = m_image->GetHeight();
    // A width or height of -1 draws at the picture's own size.
    if (width == -1) width = w;
    if (height == -1) height = h;
    CRect dest(0, 0, width, height);
    // Example: a 200 by 100 picture in 100 by 100 gives byWidth 10000 and byHeight 20000, so the
    // height becomes 10000 / 200 = 50. The products use long long to avoid overflow, and max keeps
    // at least one pixel.
    if (mode == 1 && width > 0 && height > 0) {
        // The largest rectangle of the picture's shape inside the one asked for.
        const long long byWidth = static_cast<long long>(width) * h;
        const long long byHeight = static_cast<long long>(height) * w;
        if (byWidth <= byHeight)
            dest.bottom = std::max(1, static_cast<int>(byWidth / w));
        else
            dest.right = std::max(1, static_cast<int>(byHeight / h));
    }
    // Shifting the viewport draws dest at x, y; the old origin is restored after.
    const CPoint origin = pDC->OffsetViewportOrg(x, y);
    const BOOL drawn = pDC->DrawPixels32(m_pixels.data(), w, h, &dest);
    pDC->SetViewportOrg(origin);
    return drawn;
}

BOOL CImageKit::PasteFromClipboard(CWnd* pWnd) {
    if (!OpenClipboard(pWnd ? pWnd->GetSafeHwnd() : nullptr)) return FALSE;
    BOOL taken = FALSE;
    if (auto block = static_cast<HGLOBAL>(GetClipboardData(CF_DIB))) {
        const void* data = GlobalLock(block);
        CDibPicture dib;
        auto image = std::make_unique<CPixelImage>();
        // Only a CF_DIB block is read. The kit keeps its image unless the DIB both reads and
        // converts.
        if (data && ReadDib(data, GlobalSize(block), nullptr, 0, dib) && image->SetDibPicture(dib)) {
            Replace(std::move(image));
            taken = TRUE;
        }
        GlobalUnlock(block);
    }
    // Reached on every path once the clipboard is open, so it is always closed again.
    CloseClipboard();
    return taken;
}

BOOL CImageKit::LoadWithPlugins(const CString& path) {
    CDibPicture dib;
    // A picture the plug-ins cannot read, or that does not convert, leaves the kit as it was.
    if (!GetSusiePlugins().LoadDib(path, dib)) return FALSE;
    auto image = std::make_unique<CPixelImage>();
    if (!image->SetDibPicture(dib)) return FALSE;
    Replace(std::move(image));
    return TRUE;
}
