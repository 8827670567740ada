/*
 * Keeps fitted preview pictures in a list, most recent first. KeyOf names a file's state and area,
 * Find moves a hit to the front, and Add inserts at the front and drops entries from the back
 * until both limits hold. m_pixels is the running total of the entries' pixels.
 */
#include "PreviewCache.h"

#include "Paths.h"
#include "SystemCalls.h"
#include "PixelImage.h"

CPreviewCache::CPreviewCache(std::size_t maxCount, std::size_t maxPixels)
    : m_maxCount(maxCount), m_maxPixels(maxPixels) {}

CPreviewCache::~CPreviewCache() = default;

CPreviewCache& CPreviewCache::Previews() {
    // Some dozens of tiles' pictures, at most about 16 million pixels (64 MB of pixel rows).
    static CPreviewCache cache(64, 16u * 1024 * 1024);
    return cache;
}

std::string CPreviewCache::KeyOf(const CString& path, CSize area) {
    std::string fsPath;
    struct stat st {};
    // An empty key makes Find and Add do nothing, so an unreadable file is never cached. An
    // example key is "12.5:7:2048:200x150:/cards/a.png".
    if (path.IsEmpty() || !ToFsPath(path, fsPath) || sys_io::Stat(fsPath.c_str(), &st) != 0) return std::string();
    // The modification time to the nanosecond: a file rewritten within a second is another.
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
           std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" + std::to_string(area.cx) + "x" +
           std::to_string(area.cy) + ":" + fsPath;
}

std::shared_ptr<const CPixelImage> CPreviewCache::Find(const std::string& key) {
    if (key.empty()) return nullptr;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key != key) continue;
        // Splice moves the node without copying the picture, and the shared pointer keeps a
        // returned picture alive even if Add later evicts it.
        m_entries.splice(m_entries.begin(), m_entries, it);
        return m_entries.front().picture;
    }
    return nullptr;
}

void CPreviewCache::Add(const std::string& key, const CPixelImage& picture) {
    if (key.empty()) return;
    const std::size_t pixels =
        static_cast<std::size_t>(picture.GetWidth()) * static_cast<std::size_t>(picture.GetHeight());
    // A picture over the whole pixel budget is not kept.
    if (pixels > m_maxPixels) return;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key != key) continue;
        // An entry with the same key is replaced, and its pixels come off the total first.
        m_pixels -= it->pixels;
        m_entries.erase(it);
        break;
    }
    m_entries.push_front({key, std::make_shared<const CPixelImage>(picture), pixels});
    m_pixels += pixels;
    while (m_entries.size() > m_maxCount || m_pixels > m_maxPixels) {
        m_pixels -= m_entries.back().pixels;
        m_entries.pop_back();
    }
}

void CPreviewCache::Clear() {
    m_entries.clear();
    m_pixels = 0;
}
