#pragma once
// The imaging library's start and what is read from a picture's bytes before any decoder runs:
// the file-type code by signature and the embedded thumbnail of a camera JPEG.
#include <cstddef>
#include <functional>
#include <string>

// File-type codes, by signature only.
enum ImageFileType {
    kImageTypeNone = 0,
    kImageTypeBmp = 1,
    kImageTypeGif = 2,
    kImageTypeJpeg = 3,
    kImageTypeTiff = 4,
    kImageTypePcx = 5,
    kImageTypePng = 6,
    kImageTypeJpegExif = 23,  // a JPEG carrying EXIF data
};

// Starts the library once: size and memory limits, one thread. False when it could not start;
// every image operation then fails.
bool StartImageLibrary();
bool IsImageLibraryStarted();

// While set, long operations report their progress (0-100) to the handler; its false cancels
// the operation, which then fails. Null removes it.
void SetImageProgressHandler(std::function<bool(int percent)> handler);

// The file-type code of a picture's first bytes (the whole file for EXIF detection).
int SniffImageType(const void* data, std::size_t size);

// The JPEG thumbnail inside a JPEG's EXIF block; false when there is none or the block lies
// about its offsets.
bool ReadExifThumbnail(const void* data, std::size_t size, std::string& thumbnail);
