#pragma once
// CPreviewCache: fitted preview pictures kept by path, modification time, file size and area,
// so that showing a card again does not decode its pictures again. Bounded by count and by
// pixels; the least recently used picture goes first.
#include <cstddef>
#include <ctime>
#include <list>
#include <memory>
#include <string>

#include "CString.h"
#include "Geometry.h"

class CPixelImage;

class CPreviewCache {
public:
    CPreviewCache(std::size_t maxCount, std::size_t maxPixels);
    ~CPreviewCache();

    // The key of a file shown in an area; empty when the file cannot be looked at.
    static std::string KeyOf(const CString& path, CSize area);
    std::shared_ptr<const CPixelImage> Find(const std::string& key);
    void Add(const std::string& key, const CPixelImage& picture);
    void Clear();
    std::size_t GetCount() const { return m_entries.size(); }

    // The one cache of the previews.
    static CPreviewCache& Previews();

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const CPixelImage> picture;
        std::size_t pixels;
    };
    std::list<Entry> m_entries;  // most recent first
    std::size_t m_maxCount;
    std::size_t m_maxPixels;
    std::size_t m_pixels = 0;
};
