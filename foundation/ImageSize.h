#pragma once
// The pixel size of a picture file as the image tag dialog inserts it: GIF and PNG from their
// headers, JPEG by scanning its markers for the start of a frame. The reader never reads past
// the end of the bytes it is given.
#include <cstddef>
#include <string_view>

#include "CString.h"

enum class ImageSizeResult {
    kUnchanged,  // not a kind the reader knows: the size fields stay
    kRead,       // width and height were set (a JPEG without a frame gives 0 and 0)
    kMissing,    // the file could not be opened
};

// By the upper-cased extension ("GIF", "JPG", "JPEG", "PNG"); any other leaves the size.
ImageSizeResult ReadImageSizeFromBytes(std::string_view bytes, const CString& extension,
                                       int& width, int& height);
// The extension is the text after the last "." of the path; without one nothing is read.
ImageSizeResult ReadImageSizeFromFile(const CString& path, int& width, int& height);
