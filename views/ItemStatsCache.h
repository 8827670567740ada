#pragma once
// The per-item figures of the automatic layout (longest, shortest and average value length,
// largest line count), computed once per change of the card data and kept, so that laying the
// form out again costs the items, not the cards; the figures out of date are computed together
// in one pass over the cards.
#include <cstdint>
#include <vector>

class CQueltData;

struct ItemStats {
    int maxLength = 0;
    int minLength = 0;
    int averageLength = 0;
    int maxLineCount = 1;
};

class CItemStatsCache {
public:
    // The figures of an item of this card data, computed again only after a change.
    const ItemStats& Get(CQueltData& data, int item);
    void Clear() { m_entries.clear(); }
    // How many passes over the cards computed figures (for tests and benchmarks).
    int ComputeCount() const { return m_computed; }

private:
    struct Entry {
        const CQueltData* data = nullptr;
        unsigned changeCount = 0;
        std::uint64_t stamp = 0;
        bool filled = false;
        ItemStats stats;
    };
    void Stamp(Entry& e, const CQueltData& data);

    std::vector<Entry> m_entries;
    int m_computed = 0;
};
