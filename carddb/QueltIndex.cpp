/*
 * Build packs each kept key into one shared text and records its offset, length and display
 * position as an entry, then sorts the entries by code page 932 character codes. Find bisects
 * those entries with the same order while the source's change count still matches. Otherwise it
 * hands the lookup to the source's own linear search.
 */
#include "QueltIndex.h"

#include <algorithm>

#include "ChunkSort.h"
#include "Mbcs.h"
#include "QueltData.h"

namespace {

// Find's bisection order, which must agree with the order the chunk sort in Build produces, or
// lower_bound could step past a key that is present.
int CompareKeys(std::string_view a, std::string_view b) { return CompareCodes932(a, b, false); }

}  // namespace

void CQueltIndex::Build(const CQueltData* source, int item, int options) {
    Clear();
    m_source = source;
    m_item = item;
    m_options = options;
    if (!source) return;
    // Taken before reading any card, so that IsStale later compares the data's count against the
    // state this build saw.
    m_builtAt = source->GetChangeCount();
    const int n = source->DisplayCardCount();
    m_entries.reserve(static_cast<std::size_t>(n));
    std::string_view last;
    const CCardList& cards = source->DisplayCards();
    for (int i = 0; i < n; ++i) {
        CQueltData::PrefetchCards(cards, static_cast<std::size_t>(i));
        const Quelt* card = source->CardAt(i);
        const std::string_view value =
            item >= 0 && item < card->GetCount() ? card->ValueView(item) : std::string_view();
        // Neighbours with equal keys give one entry.
        if (i > 0 && value == last) continue;
        last = value;
        // The offset is taken before the append, so the entry points at where this value begins in
        // m_keys.
        m_entries.push_back({m_keys.size(), static_cast<std::uint32_t>(value.size()), i});
        m_keys.append(value);
    }
    // In the order of the character codes; equal keys by position (the entries are in display
    // order, so by their index).
    std::vector<std::uint32_t> order(m_entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // Each call hands back the next CodeChunk::kCodes character codes of the key from offset and
    // moves offset past them.
    SortByChunks(order, [this](std::uint32_t id, std::uint32_t& offset) {
        const std::string_view key = KeyOf(m_entries[id]);
        CodeChunk chunk{};
        for (int k = 0; k < CodeChunk::kCodes; ++k) {
            unsigned code = 0;
            // Past the key's end the code is 0, so a key sorts before any longer key it begins.
            if (offset < key.size()) {
                const int len =
                    CharLen932(key.data() + offset, static_cast<int>(key.size() - offset));
                code = CharCode932(key.data() + offset, len);
                offset += static_cast<std::uint32_t>(len);
            }
            chunk.Push(code);
        }
        return chunk;
    });
    std::vector<Entry> sorted;
    sorted.reserve(m_entries.size());
    for (std::uint32_t i : order) sorted.push_back(m_entries[i]);
    m_entries.swap(sorted);
}

int CQueltIndex::Find(LPCTSTR text) const {
    if (!m_source) return -1;
    const std::string_view key = text ? text : "";
    // A stale index could name a card that no longer matches, so the source is searched directly.
    if (IsStale()) return m_source->FindCardByValue(m_item, key.data());
    const auto it = std::lower_bound(
        m_entries.begin(), m_entries.end(), key,
        [this](const Entry& e, std::string_view k) { return CompareKeys(KeyOf(e), k) < 0; });
    // lower_bound only finds the first entry not below the key, so an exact match is checked here.
    if (it == m_entries.end() || KeyOf(*it) != key) return -1;
    return it->card;
}

CQueltIndexItem CQueltIndex::GetAt(int i) const {
    // No bounds check: i must lie in [0, GetSize()).
    const Entry& e = m_entries[static_cast<std::size_t>(i)];
    return CQueltIndexItem(CString(KeyOf(e)), e.card);
}

void CQueltIndex::Clear() {
    m_entries = std::vector<Entry>();
    m_keys = std::string();
    m_source = nullptr;
    m_item = -1;
    m_options = 0;
    m_builtAt = 0;
}

// An unbuilt index, with no source, is never stale.
BOOL CQueltIndex::IsStale() const { return m_source && m_source->GetChangeCount() != m_builtAt; }
