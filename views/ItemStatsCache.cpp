/*
 * Answers the per-item layout figures from a vector of entries indexed by item. Each entry is
 * tagged with the card data it came from, that data's change count and the change stamp current
 * when it was filled. An entry is reused only when all three still match and its stamp is not
 * older than the later of the structure stamp and the item's value stamp. A miss on an existing
 * item recomputes every stale item in one ComputeItemFigures call, while an item past the card
 * data is computed on its own. Either way the asked item's line count is left in the card data's
 * m_lineCount.
 */
#include "ItemStatsCache.h"

#include <algorithm>

#include "ChangeStamps.h"
#include "QueltData.h"

const ItemStats& CItemStatsCache::Get(CQueltData& data, int item) {
    // A negative item is treated as item 0.
    if (item < 0) item = 0;
    if (static_cast<std::size_t>(item) >= m_entries.size()) m_entries.resize(item + 1);
    Entry& e = m_entries[static_cast<std::size_t>(item)];
    // The entry is out of date once the structure or this item's values changed after it was
    // stamped; e.g. entry stamp 7, structure stamp 5 and value stamp 9 give 9, so 7 >= 9 fails and
    // the item is recomputed.
    const std::uint64_t changed =
        std::max(change_stamps::StructureStamp(), change_stamps::ValueStamp(item));
    if (e.filled && e.data == &data && e.changeCount == data.GetChangeCount() &&
        e.stamp >= changed) {
        // The card data remembers the line count of the item asked last.
        data.m_lineCount = e.stats.maxLineCount;
        return e.stats;
    }
    // Items at or beyond the item count are computed one by one through the single-item getters,
    // because the batch below covers only existing items.
    if (item >= data.GetItemCount()) {
        e.stats.maxLength = data.GetMaxValueLength(item);
        e.stats.minLength = data.GetMinValueLength(item);
        e.stats.averageLength = data.GetAverageValueLength(item);
        e.stats.maxLineCount = data.GetMaxLineCount(item);
        Stamp(e, data);
        ++m_computed;
        return e.stats;
    }
    // The form asks for every item in turn: all that are out of date are computed together, in
    // one pass over the cards.
    const int count = data.GetItemCount();
    if (m_entries.size() < static_cast<std::size_t>(count)) m_entries.resize(static_cast<std::size_t>(count));
    std::vector<int> stale;
    for (int i = 0; i < count; ++i) {
        const Entry& other = m_entries[static_cast<std::size_t>(i)];
        const std::uint64_t otherChanged =
            std::max(change_stamps::StructureStamp(), change_stamps::ValueStamp(i));
        // The asked item already failed the check above, and listing it here keeps it in the
        // batch.
        if (i == item || !other.filled || other.data != &data || other.changeCount != data.GetChangeCount() ||
            other.stamp < otherChanged)
            stale.push_back(i);
    }
    // figures[k] belongs to stale[k]: the results are read back by position.
    const std::vector<CQueltData::ItemFigures> figures = data.ComputeItemFigures(stale);
    // One increment per pass, however many items it covered, so ComputeCount counts passes, not
    // items.
    ++m_computed;
    for (std::size_t k = 0; k < stale.size(); ++k) {
        Entry& s = m_entries[static_cast<std::size_t>(stale[k])];
        s.stats.maxLength = figures[k].maxLength;
        s.stats.minLength = figures[k].minLength;
        s.stats.averageLength = figures[k].averageLength;
        s.stats.maxLineCount = figures[k].maxLineCount;
        Stamp(s, data);
    }
    Entry& asked = m_entries[static_cast<std::size_t>(item)];
    data.m_lineCount = asked.stats.maxLineCount;
    return asked.stats;
}

void CItemStatsCache::Stamp(Entry& e, const CQueltData& data) {
    e.data = &data;
    e.changeCount = data.GetChangeCount();
    // Any later structure or value change gives a larger stamp than this one, which invalidates
    // the entry.
    e.stamp = change_stamps::Current();
    e.filled = true;
}
