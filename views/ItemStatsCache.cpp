#include "ItemStatsCache.h"

#include <algorithm>

#include "ChangeStamps.h"
#include "QueltData.h"

const ItemStats& CItemStatsCache::Get(CQueltData& data, int item) {
    if (item < 0) item = 0;
    if (static_cast<std::size_t>(item) >= m_entries.size()) m_entries.resize(item + 1);
    Entry& e = m_entries[static_cast<std::size_t>(item)];
    const std::uint64_t changed =
        std::max(change_stamps::StructureStamp(), change_stamps::ValueStamp(item));
    if (e.filled && e.data == &data && e.changeCount == data.GetChangeCount() &&
        e.stamp >= changed) {
        // The card data remembers the line count of the item asked last.
        data.m_lineCount = e.stats.maxLineCount;
        return e.stats;
    }
    e.stats.maxLength = data.GetMaxValueLength(item);
    e.stats.minLength = data.GetMinValueLength(item);
    e.stats.averageLength = data.GetAverageValueLength(item);
    e.stats.maxLineCount = data.GetMaxLineCount(item);
    e.data = &data;
    e.changeCount = data.GetChangeCount();
    e.stamp = change_stamps::Current();
    e.filled = true;
    ++m_computed;
    return e.stats;
}
