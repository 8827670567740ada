/*
 * Emulates the Windows clipboard on Qt's clipboard through one process-wide state. Between
 * OpenClipboard and CloseClipboard, blocks given to SetClipboardData are collected per format.
 * Only when EmptyClipboard ran in that session does CloseClipboard convert them into one
 * QMimeData, publish it and free the blocks. Reads go the other way: GetClipboardData turns the
 * current Qt data into a new block, which is kept in handedOut and freed at the next close.
 * Registered formats map to private MIME types named after them.
 */
#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Codec932.h"
#include "Collections.h"
#include "FileDrop.h"
#include "GlobalMemoryBlock.h"
#include "Paths.h"
#include "QtText.h"

namespace {

struct ClipboardState {
    bool open = false;
    // Set by EmptyClipboard; CloseClipboard publishes only when it is set.
    bool emptied = false;
    std::map<UINT, HGLOBAL> written;  // blocks set since EmptyClipboard
    std::vector<HGLOBAL> handedOut;   // blocks given by GetClipboardData, freed at close
    // Two-way map between registered names and their ids.
    std::map<std::string, UINT> formats;
    std::map<UINT, std::string> names;
    // Characters of the last CF_TEXT read that could not be mapped.
    int unmapped = 0;
    std::vector<CString> unreadableFiles;
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

// Ids are given in order of registration: the first name gets 0xC000, the second 0xC001.
constexpr UINT kFirstRegistered = 0xC000;

QString MimeOf(const std::string& name) {
    // Percent-encoding keeps any name valid inside a MIME type: 'Csv' stays 'Csv', and 'a b'
    // becomes 'a%20b'.
    return QStringLiteral("application/x-quelt-") +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(name)));
}

// Copies a block's bytes, and null gives an empty string. With stopAtZero the text ends at the
// first zero byte; otherwise every byte, zeros included, is kept.
std::string Bytes(HGLOBAL h, bool stopAtZero) {
    if (!h) return {};
    std::string s(h->bytes.begin(), h->bytes.end());
    if (stopAtZero) {
        const auto z = s.find('\0');
        if (z != std::string::npos) s.resize(z);
    }
    return s;
}

HGLOBAL BlockOf(const std::string& s, bool terminate) {
    // With terminate, one byte more than the string is allocated.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, s.size() + (terminate ? 1 : 0));
    std::memcpy(h->bytes.data(), s.data(), s.size());
    return h;
}

QList<QUrl> UrlsFromDrop(HGLOBAL h) {
    QList<QUrl> urls;
    // 0xFFFFFFFF asks for the file count; a null buffer asks for one name's length.
    const UINT n = DragQueryFile(h, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        const UINT len = DragQueryFile(h, i, nullptr, 0);
        std::string buf(len + 1, '\0');
        DragQueryFile(h, i, buf.data(), len + 1);
        // Drops the zero written after the name.
        buf.resize(len);
        std::string fs;
        // Names that give no file-system path are left out of the list.
        if (ToFsPath(CString(std::string_view(buf)), fs))
            urls << QUrl::fromLocalFile(QString::fromStdString(fs));
    }
    return urls;
}

}  // namespace

UINT RegisterClipboardFormat(LPCTSTR name) {
    // Null and empty names get 0, which no registered id uses.
    if (!name || !*name) return 0;
    ClipboardState& s = State();
    // operator[] inserts 0 for a new name, marking it unassigned; a repeated name gets its first
    // id back.
    UINT& id = s.formats[name];
    if (id == 0) {
        id = kFirstRegistered + static_cast<UINT>(s.names.size());
        s.names[id] = name;
    }
    return id;
}

BOOL OpenClipboard(HWND) {
    ClipboardState& s = State();
    // Only one session at a time: a second open fails until close.
    if (s.open) return FALSE;
    s.open = true;
    s.emptied = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& s = State();
    if (!s.open) return FALSE;
    // Blocks written earlier in this session are freed here, so their handles must not be used
    // afterwards.
    for (auto& [f, h] : s.written) GlobalFree(h);
    s.written.clear();
    s.emptied = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE hMem) {
    ClipboardState& s = State();
    auto* h = static_cast<HGLOBAL>(hMem);
    if (!s.open || !h) return nullptr;
    HGLOBAL& slot = s.written[format];
    // Setting a format again frees its earlier block unless it is the same block.
    if (slot && slot != h) GlobalFree(slot);
    slot = h;
    return hMem;
}

BOOL SetClipboardTextBlock(HWND owner, const CString& text) {
    if (!OpenClipboard(owner)) return FALSE;
    EmptyClipboard();
    // GHND zeroes the block, so the extra byte ends the text.
    HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(text.GetLength()) + 1);
    if (block) {
        std::memcpy(GlobalLock(block), text.GetString(), static_cast<std::size_t>(text.GetLength()));
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
    // TRUE even when the allocation failed and no text was set.
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& s = State();
    if (!s.open) return FALSE;
    s.open = false;
    // Blocks handed out in this session are freed first, so readers must copy what they need
    // before closing.
    for (HGLOBAL h : s.handedOut) GlobalFree(h);
    s.handedOut.clear();
    // Without EmptyClipboard nothing is published and the Qt clipboard stays as it was.
    if (!s.emptied) return TRUE;
    auto* data = new QMimeData;
    for (auto& [format, h] : s.written) {
        if (format == CF_TEXT) {
            data->setText(ToQString(CString(std::string_view(Bytes(h, true)))));
        } else if (format == CF_UNICODETEXT) {
            // Whole 2-byte units only, cut at the first zero unit; 10 bytes give 5 units.
            std::u16string u(h->bytes.size() / 2, u'\0');
            std::memcpy(u.data(), h->bytes.data(), u.size() * 2);
            const auto z = u.find(u'\0');
            if (z != std::u16string::npos) u.resize(z);
            data->setText(QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size())));
        } else if (format == CF_HDROP) {
            data->setUrls(UrlsFromDrop(h));
        } else if (auto it = s.names.find(format); it != s.names.end()) {
            data->setData(MimeOf(it->second), QByteArray::fromStdString(Bytes(h, false)));
        }
        GlobalFree(h);
    }
    s.written.clear();
    s.emptied = false;
    // Qt takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(data);
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return FALSE;
    // Judged from the Qt clipboard alone; no open session is needed.
    if (format == CF_TEXT || format == CF_UNICODETEXT) return data->hasText();
    if (format == CF_HDROP) return data->hasUrls();
    if (format == CF_DIB) return data->hasImage();
    auto it = State().names.find(format);
    return it != State().names.end() && data->hasFormat(MimeOf(it->second));
}

namespace {
// A packed DIB of the picture: a 40-byte header (top-down rows, 32 bits, no compression), then
// the rows of B, G, R, A bytes.
HGLOBAL DibBlockOf(const QImage& picture) {
    // A null picture gives no block.
    if (picture.isNull()) return nullptr;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const auto w = static_cast<std::uint32_t>(image.width());
    const auto h = static_cast<std::uint32_t>(image.height());
    // ARGB32 rows have 4 bytes per pixel and no padding. A 3×2 picture has 12-byte rows and a
    // block of 40+24=64 bytes.
    const std::size_t rowBytes = std::size_t{w} * 4;
    std::string block(40 + rowBytes * h, '\0');
    // Stores v as n little-endian bytes.
    auto put = [&block](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) block[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(0, 40, 4);
    put(4, w, 4);
    // A negative height marks top-down rows; height 2 is stored as 0xFFFFFFFE.
    put(8, static_cast<std::uint32_t>(-static_cast<std::int32_t>(h)), 4);
    // One plane, then 32 bits per pixel; the compression field stays zero.
    put(12, 1, 2);
    put(14, 32, 2);
    put(20, static_cast<std::uint32_t>(rowBytes * h), 4);
    for (std::uint32_t y = 0; y < h; ++y)
        std::memcpy(&block[40 + rowBytes * y], image.constScanLine(static_cast<int>(y)), rowBytes);
    return BlockOf(block, false);
}
}  // namespace

HANDLE GetClipboardData(UINT format) {
    ClipboardState& s = State();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Reading needs an open clipboard and data on the Qt clipboard.
    if (!s.open || !data) return nullptr;
    HGLOBAL h = nullptr;
    if (format == CF_TEXT && data->hasText()) {
        int unmapped = 0;
        const CString text = FromQString(data->text(), &unmapped);
        // Kept for LastClipboardUnmappedCount.
        s.unmapped = unmapped;
        h = BlockOf(text.ToStdString(), true);
    } else if (format == CF_UNICODETEXT && data->hasText()) {
        const QString t = data->text();
        // One more 2-byte unit than the text, for a terminator.
        h = GlobalAlloc(GMEM_MOVEABLE, (static_cast<size_t>(t.size()) + 1) * 2);
        std::memcpy(h->bytes.data(), t.utf16(), static_cast<size_t>(t.size()) * 2);
    } else if (format == CF_HDROP && data->hasUrls()) {
        CStringArray paths;
        // The unreadable-file list describes only the most recent CF_HDROP read.
        s.unreadableFiles.clear();
        LocalFilesOf(data, paths, &s.unreadableFiles);
        h = MakeDropFiles(paths);
    } else if (format == CF_DIB && data->hasImage()) {
        h = DibBlockOf(qvariant_cast<QImage>(data->imageData()));
    } else if (auto it = s.names.find(format);
               it != s.names.end() && data->hasFormat(MimeOf(it->second))) {
        h = BlockOf(data->data(MimeOf(it->second)).toStdString(), true);
    }
    // Every returned block is owned here and freed at CloseClipboard.
    if (h) s.handedOut.push_back(h);
    return h;
}

int LastClipboardUnmappedCount() { return State().unmapped; }

const std::vector<CString>& LastClipboardUnreadableFiles() { return State().unreadableFiles; }
