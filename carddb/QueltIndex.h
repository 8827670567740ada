#pragma once
// CQueltIndex: a sorted table of one item's values over the displayed cards of a card data,
// with the display position of each, for finding the card that holds a key by bisection
// (linked items look up the card whose key item equals a value).
//
// Neighbouring cards with equal keys give one entry; equal keys further apart give one entry
// each, and a lookup answers the lowest display position of the key, as a linear search from
// the first card would. The index notes the change count of the data it was built over; once
// that data has changed it is stale, and lookups search the data linearly until it is built
// again, so an index never changes a looked-up card.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "QueltIndexItem.h"
#include "WinTypes.h"

class CQueltData;

class CQueltIndex {
public:
    // Indexes the values of the item over the displayed cards of the source, which must outlive
    // the index's use. The option word is kept for the caller.
    void Build(const CQueltData* source, int item, int options);
    // The display position of the first displayed card whose value of the item is exactly the
    // text, or -1 (also when nothing was built).
    int Find(LPCTSTR text) const;
    // Deletes every entry and forgets the source.
    void Clear();

    BOOL IsBuilt() const { return m_source != nullptr; }
    BOOL IsStale() const;
    const CQueltData* GetSource() const { return m_source; }
    int GetItem() const { return m_item; }
    int GetOptions() const { return m_options; }
    // The entries in key order (code page 932 character codes, then display position).
    int GetSize() const { return static_cast<int>(m_entries.size()); }
    CQueltIndexItem GetAt(int i) const;

private:
    // The keys are kept one after another in one text.
    struct Entry {
        std::size_t offset;
        std::uint32_t length;
        int card;
    };
    std::string_view KeyOf(const Entry& e) const {
        return std::string_view(m_keys).substr(e.offset, e.length);
    }

    std::string m_keys;
    std::vector<Entry> m_entries;
    const CQueltData* m_source = nullptr;
    int m_item = -1;
    int m_options = 0;
    unsigned m_builtAt = 0;
};
