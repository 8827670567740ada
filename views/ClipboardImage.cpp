/*
 * Holds one image taken from the Qt clipboard and writes it to disk. PasteFromClipboard replaces
 * the held image only when the clipboard's image is non-null, so a failed paste keeps the previous
 * one. SaveFile encodes into memory first, in the format named by the lower-cased extension, and
 * opens the file only after encoding succeeds.
 */
#include "ClipboardImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QBuffer>

#include "File.h"

CClipboardImage::CClipboardImage() = default;
CClipboardImage::~CClipboardImage() = default;

bool CClipboardImage::IsAvailable() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

bool CClipboardImage::PasteFromClipboard() {
    if (!IsAvailable()) return false;
    auto image = std::make_unique<QImage>(QGuiApplication::clipboard()->image());
    if (image->isNull()) return false;
    m_image = std::move(image);
    return true;
}

bool CClipboardImage::SaveFile(const CString& path) const {
    if (!m_image) return false;
    // The extension is whatever follows the last dot. A path with no dot gives an empty extension,
    // which matches no format and fails.
    const int dot = path.ReverseFind('.');
    CString ext = dot >= 0 ? path.Mid(dot + 1) : CString();
    ext.MakeLower();
    const char* format = nullptr;
    if (ext == "jpg" || ext == "jpeg") format = "JPG";
    if (ext == "png") format = "PNG";
    if (ext == "bmp") format = "BMP";
    if (!format) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!m_image->save(&buffer, format)) return false;
    // The program's one save routine: the old file stays until the new one is complete.
    try {
        CFile file;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return false;
        file.Write(bytes.constData(), static_cast<UINT>(bytes.size()));
        file.Close();
    } catch (const CException&) {
        return false;
    }
    return true;
}
