/*
 * Sets up the imaging library and inspects raw picture bytes before decoding. StartImageLibrary
 * runs the library's start once and sets its resource limits; g_tried and g_started record the
 * outcome for IsImageLibraryStarted. A progress callback kept in g_progress is reached through the
 * library's monitor hook by ReportProgress, which turns counts into percent and can cancel.
 * SniffImageType picks a type code by signature, and FindExifSegment walks JPEG segments;
 * ReadExifThumbnail uses the same walk to hand the EXIF payload to libexif.
 */
#include "ImageLibrary.h"

#include <Magick++.h>
#include <libexif/exif-data.h>

#include <cstring>

namespace {

bool g_started = false;
std::function<bool(int)> g_progress;

unsigned int ReportProgress(const char*, const MagickLib::magick_int64_t quantum,
                                         const MagickLib::magick_uint64_t span,
                                         MagickLib::ExceptionInfo*) {
    if (!g_progress) return MagickPass;
    // Counts become a percentage: quantum 50 of span 200 gives 25. A zero span reports 0 rather
    // than dividing by it.
    const int percent = span ? static_cast<int>((quantum * 100) / static_cast<MagickLib::magick_int64_t>(span)) : 0;
    // Returning MagickFail asks the library to abandon the running operation.
    return g_progress(percent) ? MagickPass : MagickFail;
}
bool g_tried = false;

bool HasPrefix(const unsigned char* p, std::size_t size, const char* sig, std::size_t n) {
    return size >= n && std::memcmp(p, sig, n) == 0;
}

// The payload of the JPEG's first APP1 segment that holds EXIF data ("Exif\0\0" onwards), or
// null. Only the segments before the scan are looked at.
const unsigned char* FindExifSegment(const unsigned char* p, std::size_t size, std::size_t& length) {
    // The data must begin with the JPEG start-of-image marker FF D8.
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) return nullptr;
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (p[pos] != 0xFF) return nullptr;
        const unsigned char marker = p[pos + 1];
        // Padding FF bytes before a marker are skipped one at a time.
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return nullptr;  // scan or end: no EXIF before it
        const std::size_t segment = (std::size_t{p[pos + 2]} << 8) | p[pos + 3];
        // The length counts its own two bytes, so a value of 0x0010 covers a 14-byte body. A
        // length under 2, or one that runs past the data, ends the search.
        if (segment < 2 || pos + 2 + segment > size) return nullptr;
        const unsigned char* body = p + pos + 4;
        const std::size_t bodySize = segment - 2;
        if (marker == 0xE1 && HasPrefix(body, bodySize, "Exif\0\0", 6)) {
            length = bodySize;
            return body;
        }
        pos += 2 + segment;
    }
    return nullptr;
}

bool IsPcxHeader(const unsigned char* p, std::size_t size) {
    // A PCX header is 128 bytes; byte 0 must be 0x0A, byte 2 the encoding, byte 3 bits per plane,
    // byte 65 the plane count.
    if (size < 128 || p[0] != 0x0A) return false;
    const unsigned char version = p[1];
    if (version != 0 && version != 2 && version != 3 && version != 4 && version != 5) return false;
    if (p[2] != 1) return false;  // run-length encoding
    const unsigned char bits = p[3];
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return false;
    const unsigned planes = p[65];
    return planes >= 1 && planes <= 4;
}

}  // namespace

bool StartImageLibrary() {
    // A start is tried only once; a failure is not retried, and later calls return the first
    // outcome.
    if (g_tried) return g_started;
    g_tried = true;
    try {
        using namespace MagickLib;
        // The program keeps its own signal handling: the library installs none.
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        const MagickPassFail started = InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        DestroyExceptionInfo(&exception);
        if (started != MagickPass) return false;
        // A picture larger than a big camera's, or a decompression bomb, fails instead of
        // taking the machine's memory; nothing goes to a disk cache.
        SetMagickResourceLimit(WidthResource, 30000);
        SetMagickResourceLimit(HeightResource, 30000);
        SetMagickResourceLimit(PixelsResource, 60000000);
        // Memory and memory-mapped pixel caches are each held to 768 MiB; the disk limit of 0
        // below forbids a disk cache.
        SetMagickResourceLimit(MemoryResource, 768LL * 1024 * 1024);
        SetMagickResourceLimit(MapResource, 768LL * 1024 * 1024);
        SetMagickResourceLimit(DiskResource, 0);
        SetMagickResourceLimit(ThreadsResource, 1);
        g_started = true;
    } catch (const std::exception&) {
        g_started = false;
    }
    return g_started;
}

bool IsImageLibraryStarted() { return g_started; }

void SetImageProgressHandler(std::function<bool(int percent)> handler) {
    g_progress = std::move(handler);
    // The monitor hook is installed only while a handler is set and removed when it is null.
    MagickLib::SetMonitorHandler(g_progress ? ReportProgress : nullptr);
}

int SniffImageType(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    if (!p) return kImageTypeNone;
    if (HasPrefix(p, size, "\x89PNG\r\n\x1A\n", 8)) return kImageTypePng;
    if (HasPrefix(p, size, "GIF87a", 6) || HasPrefix(p, size, "GIF89a", 6)) return kImageTypeGif;
    // A JPEG needs FF D8 FF. The whole data is then walked to tell EXIF JPEGs apart.
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        std::size_t length = 0;
        return FindExifSegment(p, size, length) ? kImageTypeJpegExif : kImageTypeJpeg;
    }
    if (HasPrefix(p, size, "II*\0", 4) || HasPrefix(p, size, "MM\0*", 4)) return kImageTypeTiff;
    // At least 26 bytes are needed: a 14-byte file header and the smallest, 12-byte info header.
    if (size >= 26 && HasPrefix(p, size, "BM", 2)) return kImageTypeBmp;
    if (IsPcxHeader(p, size)) return kImageTypePcx;
    return kImageTypeNone;
}

bool ReadExifThumbnail(const void* data, std::size_t size, std::string& thumbnail) {
    thumbnail.clear();
    std::size_t length = 0;
    const unsigned char* segment =
        FindExifSegment(static_cast<const unsigned char*>(data), size, length);
    if (!segment) return false;
    ExifData* exif = exif_data_new();
    if (!exif) return false;
    // Loading then leaves the tags as they are, rather than adjusting them to the specification.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, segment, static_cast<unsigned int>(length));
    // libexif keeps only what lies inside the block; a thumbnail that a lying offset or length
    // cut off lacks the end marker and is not taken.
    if (exif->data && exif->size >= 4 && exif->data[exif->size - 2] == 0xFF &&
        exif->data[exif->size - 1] == 0xD9) {
        thumbnail.assign(reinterpret_cast<const char*>(exif->data), exif->size);
    }
    exif_data_unref(exif);
    const int type = thumbnail.empty() ? kImageTypeNone : SniffImageType(thumbnail.data(), thumbnail.size());
    // The thumbnail must itself sniff as a JPEG; anything else is dropped, and false is returned.
    if (type != kImageTypeJpeg && type != kImageTypeJpegExif) thumbnail.clear();
    return !thumbnail.empty();
}
