// Filtering: which cards are shown, by the find condition, marks, duplicates or another file;
// and extraction of the matching cards into another card data.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "QueltData.h"

namespace {

// Groups of equal keys found by hash (open addressing): every group is numbered in the order it
// was first met, and the caller keeps what each group stands for and says whether a key equals
// a group's.
class GroupTable {
public:
    void Reserve(std::size_t groups) {
        std::size_t size = 64;
        while (size < groups * 2) size *= 2;
        if (size > m_slots.size()) Rehash(size);
        m_hashes.reserve(groups);
    }
    int Count() const { return static_cast<int>(m_hashes.size()); }

    // The group of a key with this hash for which equal(group) holds, or -1.
    template <class Equal>
    int Find(std::uint64_t hash, Equal equal) const {
        if (m_slots.empty()) return -1;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint64_t entry = m_slots[slot];
            if (entry == 0) return -1;
            const int group = static_cast<int>(entry & 0xFFFFFFFFu) - 1;
            if ((entry >> 32) == (hash >> 32) && equal(group)) return group;
        }
    }
    // The same, adding a new group when there is none; added tells which.
    template <class Equal>
    int Add(std::uint64_t hash, Equal equal, bool& added) {
        if (m_hashes.size() * 2 >= m_slots.size())
            Rehash(std::max<std::size_t>(64, m_slots.size() * 2));
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint64_t entry = m_slots[slot];
            if (entry == 0) {
                m_hashes.push_back(hash);
                m_slots[slot] = Slot(hash, m_hashes.size() - 1);
                added = true;
                return static_cast<int>(m_hashes.size() - 1);
            }
            const int group = static_cast<int>(entry & 0xFFFFFFFFu) - 1;
            if ((entry >> 32) == (hash >> 32) && equal(group)) {
                added = false;
                return group;
            }
        }
    }

private:
    // The hash's high half beside the group + 1, so that most probes read only the table.
    static std::uint64_t Slot(std::uint64_t hash, std::size_t group) {
        return (hash & 0xFFFFFFFF00000000ull) | static_cast<std::uint64_t>(group + 1);
    }
    void Rehash(std::size_t size) {
        std::vector<std::uint64_t> slots(size);
        const std::size_t mask = size - 1;
        for (std::size_t g = 0; g < m_hashes.size(); ++g) {
            std::size_t slot = m_hashes[g] & mask;
            while (slots[slot] != 0) slot = (slot + 1) & mask;
            slots[slot] = Slot(m_hashes[g], g);
        }
        m_slots.swap(slots);
    }

    std::vector<std::uint64_t> m_slots;  // 0 for a free slot
    std::vector<std::uint64_t> m_hashes;
};

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t Finish(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::uint64_t HashValue(std::string_view v) { return std::hash<std::string_view>()(v); }

// The hash of a card's values: all of them (items null), or those of the listed items, where a
// missing value is absent (equal only to another absent value).
std::uint64_t HashCard(const Quelt& card, const CUIntArray* items) {
    std::uint64_t h = 0;
    if (!items) {
        h = Mix(h, static_cast<std::uint64_t>(card.GetCount()));
        for (int i = 0; i < card.GetCount(); ++i) h = Mix(h, HashValue(card.ValueView(i)));
        return Finish(h);
    }
    for (UINT item : *items) {
        const int i = static_cast<int>(item);
        h = Mix(h, i < card.GetCount() ? HashValue(card.ValueView(i)) : 0x51ed2701u);
    }
    return Finish(h);
}

bool EqualCards(const Quelt& a, const Quelt& b, const CUIntArray* items) {
    return items ? a.HasSameValues(b, *items) != FALSE : a.IsEqual(b) != FALSE;
}

int Saturate(long long n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

void CQueltData::PrefetchCards(const std::vector<Quelt*>& cards, std::size_t i) {
    constexpr std::size_t kAhead = 8;
    if (i + 2 * kAhead < cards.size()) __builtin_prefetch(cards[i + 2 * kAhead]);
    if (i + kAhead < cards.size()) {
        if (const char* block = reinterpret_cast<const char*>(cards[i + kAhead]->m_block)) {
            for (int line = 0; line < 4; ++line) __builtin_prefetch(block + 64 * line);
        }
    }
}

int CQueltData::FilterMatching() {
    ClearMatchError();
    const int n = DisplayCardCount();
    std::vector<char> matched(static_cast<std::size_t>(n));
    int count = 0;
    for (int i = 0; i < n; ++i) {
        PrefetchCards(m_display, static_cast<std::size_t>(i));
        if (MatchCard(*m_display[static_cast<std::size_t>(i)], TRUE, 1)) {
            matched[static_cast<std::size_t>(i)] = 1;
            ++count;
        } else if (HasMatchError()) {
            return -1;
        }
    }
    if (count > 0) {
        for (int i = 0; i < n; ++i)
            m_display[static_cast<std::size_t>(i)]->SetSelected(
                matched[static_cast<std::size_t>(i)]);
    }
    RebuildDisplayList();
    return count;
}

int CQueltData::Widen() {
    ClearMatchError();
    if (!IsFiltered()) return 0;
    std::vector<Quelt*> added;
    for (Quelt* card : m_all) {
        if (card->IsSelected()) continue;
        if (MatchCard(*card, TRUE, 1)) {
            added.push_back(card);
        } else if (HasMatchError()) {
            return -1;
        }
    }
    for (Quelt* card : added) card->SetSelected(1);
    RebuildDisplayList();
    return static_cast<int>(added.size());
}

void CQueltData::ShowAllCards() {
    for (Quelt* card : m_all) card->SetSelected(1);
    m_selectSet.Select.RemoveAll();
    m_selectSet.Name.Empty();
    m_selectSet.Options = 0;
    RebuildDisplayList();
}

int CQueltData::HideMarkedCards() {
    int hidden = 0;
    for (Quelt* card : m_display) {
        if (card->IsMarked()) {
            card->SetSelected(0);
            ++hidden;
        }
    }
    RebuildDisplayList();
    if (m_display.empty()) InvertFilter();
    return hidden;
}

void CQueltData::InvertFilter() {
    for (Quelt* card : m_all) card->SetSelected(card->IsSelected() ? 0 : 1);
    RebuildDisplayList();
}

int CQueltData::FilterDuplicates(const CUIntArray& items, BOOL laterOnly) {
    // A group of g equal cards holds g(g-1)/2 equal pairs; every card of a group of two or more
    // is shown, or every card but the group's first with laterOnly.
    const std::size_t n = m_display.size();
    GroupTable table;
    table.Reserve(n);
    std::vector<const Quelt*> firsts;
    std::vector<int> groupOf(n);
    std::vector<std::uint64_t> hashes(n);
    for (std::size_t i = 0; i < n; ++i) {
        PrefetchCards(m_display, i);
        hashes[i] = HashCard(*m_display[i], &items);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Quelt& card = *m_display[i];
        bool added = false;
        groupOf[i] = table.Add(
            hashes[i],
            [&](int g) { return EqualCards(*firsts[static_cast<std::size_t>(g)], card, &items); },
            added);
        if (added) firsts.push_back(&card);
    }
    std::vector<long long> sizes(firsts.size());
    for (int g : groupOf) ++sizes[static_cast<std::size_t>(g)];
    long long pairs = 0;
    for (long long g : sizes) pairs += g * (g - 1) / 2;
    if (pairs > 0) {
        std::vector<char> seen(sizes.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t g = static_cast<std::size_t>(groupOf[i]);
            const bool first = !seen[g];
            seen[g] = 1;
            m_display[i]->SetSelected(sizes[g] > 1 && !(laterOnly && first) ? 1 : 0);
        }
    }
    RebuildDisplayList();
    return Saturate(pairs);
}

int CQueltData::FilterByOtherFile(const CQueltData& other, int itemHere, int itemThere) {
    // The other file's displayed cards in groups of equal keys, with their counts; each card here
    // matches as many cards there as its key's group holds.
    const bool whole = itemHere == -1;
    const CUIntArray* all = nullptr;
    GroupTable table;
    table.Reserve(other.m_display.size());
    std::vector<const Quelt*> firsts;
    std::vector<long long> counts;
    for (std::size_t i = 0; i < other.m_display.size(); ++i) {
        PrefetchCards(other.m_display, i);
        const Quelt* card = other.m_display[i];
        bool added = false;
        int g;
        if (whole) {
            g = table.Add(
                HashCard(*card, all),
                [&](int k) { return EqualCards(*firsts[static_cast<std::size_t>(k)], *card, all); },
                added);
        } else {
            if (itemThere < 0 || itemThere >= card->GetCount()) continue;
            const std::string_view v = card->ValueView(itemThere);
            g = table.Add(
                Finish(HashValue(v)),
                [&](int k) {
                    return firsts[static_cast<std::size_t>(k)]->ValueView(itemThere) == v;
                },
                added);
        }
        if (added) {
            firsts.push_back(card);
            counts.push_back(0);
        }
        ++counts[static_cast<std::size_t>(g)];
    }
    const std::size_t n = m_display.size();
    std::vector<char> matched(n);
    long long pairs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        PrefetchCards(m_display, i);
        const Quelt& card = *m_display[i];
        int g = -1;
        if (whole) {
            g = table.Find(HashCard(card, all), [&](int k) {
                return EqualCards(*firsts[static_cast<std::size_t>(k)], card, all);
            });
        } else if (itemHere >= 0 && itemHere < card.GetCount()) {
            const std::string_view v = card.ValueView(itemHere);
            g = table.Find(Finish(HashValue(v)), [&](int k) {
                return firsts[static_cast<std::size_t>(k)]->ValueView(itemThere) == v;
            });
        }
        if (g >= 0) {
            matched[i] = 1;
            pairs += counts[static_cast<std::size_t>(g)];
        }
    }
    if (pairs > 0) {
        for (std::size_t i = 0; i < n; ++i) m_display[i]->SetSelected(matched[i]);
    }
    RebuildDisplayList();
    return Saturate(pairs);
}

int CQueltData::ExtractMatching(CQueltData& target, int mode, CUIntArray& keep) {
    ClearMatchError();
    // The cards are chosen first, so that a failing pattern leaves the target untouched.
    std::vector<const Quelt*> chosen;
    // Adds the card when it is to be taken; false on a pattern error.
    auto take = [&](const Quelt* card, bool always) {
        if (always || MatchCard(*card, TRUE, 1)) {
            chosen.push_back(card);
            return true;
        }
        return !HasMatchError();
    };
    if (mode == 0 || mode == 2) {
        // Mode 2 as the filter's widening shows them: the shown cards and the hidden ones that
        // match, in file order.
        for (const Quelt* card : m_all) {
            if (!take(card, mode == 2 && card->IsSelected())) return -1;
        }
    } else if (mode == 1) {
        for (const Quelt* card : m_display) {
            if (!take(card, false)) return -1;
        }
    }

    target.ResetWithHeader(m_header);
    target.DeleteDisplayedCards();
    target.m_all.reserve(chosen.size());
    for (const Quelt* card : chosen) {
        Quelt* copy = new Quelt(*card);
        copy->SetSelected(1);
        target.AdoptCard(copy);
    }
    target.RebuildDisplayList();
    for (int i = 0; i < keep.GetSize();) {
        if (keep[i] == 0) {
            target.DeleteItem(i);
            keep.RemoveAt(i);
        } else {
            ++i;
        }
    }
    return static_cast<int>(chosen.size());
}
