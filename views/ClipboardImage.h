#pragma once
// CClipboardImage: the clipboard's bitmap taken for an image item and saved as a file, in the
// format its extension names (jpg, jpeg, png, bmp). It stands in for the imaging library until
// that comes; another extension is a failure.
#include <memory>

#include "CString.h"

class QImage;

class CClipboardImage {
public:
    CClipboardImage();
    ~CClipboardImage();
    // Whether the clipboard offers a bitmap.
    static bool IsAvailable();
    // Takes the clipboard's bitmap; false without one.
    bool PasteFromClipboard();
    // Writes it to the path (a code page 932 name); false when the format is not one of ours,
    // the name cannot be a file name, or the file cannot be written.
    bool SaveFile(const CString& path) const;

private:
    std::unique_ptr<QImage> m_image;
};
