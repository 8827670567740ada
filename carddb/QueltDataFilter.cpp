// Filtering: which cards are shown, by the find condition, marks, duplicates or another file;
// and extraction of the matching cards into another card data.
#include <climits>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "QueltData.h"

namespace {

// Groups cards whose chosen values are byte for byte equal: every card gets the number of its
// group (the first card met of each group gives the group its number). The values of a card
// are its whole value list (items null) or the listed items' values (a missing value counts as
// absent, which equals only another absent value).
class CardGroups {
public:
    explicit CardGroups(const CUIntArray* items) : m_items(items) {}

    // The group of the card, adding a new group for a card unlike every earlier one.
    int Add(const Quelt* card) {
        const std::uint64_t h = Hash(*card);
        auto range = m_byHash.equal_range(h);
        for (auto it = range.first; it != range.second; ++it) {
            if (Equal(*m_firsts[static_cast<std::size_t>(it->second)], *card)) return it->second;
        }
        const int group = static_cast<int>(m_firsts.size());
        m_firsts.push_back(card);
        m_byHash.emplace(h, group);
        return group;
    }
    // The group of an equal card added earlier, or -1.
    int Lookup(const Quelt* card) const {
        auto range = m_byHash.equal_range(Hash(*card));
        for (auto it = range.first; it != range.second; ++it) {
            if (Equal(*m_firsts[static_cast<std::size_t>(it->second)], *card)) return it->second;
        }
        return -1;
    }
    int GroupCount() const { return static_cast<int>(m_firsts.size()); }
    void Reserve(std::size_t n) {
        m_byHash.reserve(n);
        m_firsts.reserve(n);
    }

private:
    std::uint64_t Hash(const Quelt& card) const {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull + (h >> 29); };
        if (!m_items) {
            mix(static_cast<std::uint64_t>(card.GetCount()));
            for (int i = 0; i < card.GetCount(); ++i) mix(std::hash<std::string_view>()(card.ValueView(i)));
            return h;
        }
        for (UINT item : *m_items) {
            const int i = static_cast<int>(item);
            mix(i < card.GetCount() ? std::hash<std::string_view>()(card.ValueView(i)) : 0x9e3779b97f4a7c15ull);
        }
        return h;
    }
    bool Equal(const Quelt& a, const Quelt& b) const {
        return m_items ? a.HasSameValues(b, *m_items) != FALSE : a.IsEqual(b) != FALSE;
    }

    const CUIntArray* m_items;
    std::unordered_multimap<std::uint64_t, int> m_byHash;
    std::vector<const Quelt*> m_firsts;
};

// Compares one item of this data's cards with one item of the other's: groups keyed by a single
// value.
class ValueCounts {
public:
    void Reserve(std::size_t n) { m_counts.reserve(n); }
    void Add(std::string_view v) { ++m_counts[v]; }
    long long Count(std::string_view v) const {
        auto it = m_counts.find(v);
        return it == m_counts.end() ? 0 : it->second;
    }

private:
    std::unordered_map<std::string_view, long long> m_counts;
};

int Saturate(long long n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

int CQueltData::FilterMatching() {
    ClearMatchError();
    const int n = DisplayCardCount();
    std::vector<char> matched(static_cast<std::size_t>(n));
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (MatchCard(*m_display[static_cast<std::size_t>(i)], TRUE, 1)) {
            matched[static_cast<std::size_t>(i)] = 1;
            ++count;
        } else if (HasMatchError()) {
            return -1;
        }
    }
    if (count > 0) {
        for (int i = 0; i < n; ++i) m_display[static_cast<std::size_t>(i)]->SetSelected(matched[static_cast<std::size_t>(i)]);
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
    CardGroups groups(&items);
    groups.Reserve(n);
    std::vector<int> groupOf(n);
    for (std::size_t i = 0; i < n; ++i) groupOf[i] = groups.Add(m_display[i]);
    std::vector<long long> sizes(static_cast<std::size_t>(groups.GroupCount()));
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
    const std::size_t n = m_display.size();
    std::vector<long long> matches(n);
    long long pairs = 0;
    if (itemHere != -1) {
        ValueCounts counts;
        counts.Reserve(other.m_display.size());
        for (const Quelt* card : other.m_display) {
            if (itemThere >= 0 && itemThere < card->GetCount()) counts.Add(card->ValueView(itemThere));
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Quelt* card = m_display[i];
            if (itemHere >= 0 && itemHere < card->GetCount()) matches[i] = counts.Count(card->ValueView(itemHere));
        }
    } else {
        CardGroups groups(nullptr);
        groups.Reserve(other.m_display.size());
        std::vector<long long> sizes;
        for (const Quelt* card : other.m_display) {
            const int g = groups.Add(card);
            if (static_cast<std::size_t>(g) == sizes.size()) sizes.push_back(0);
            ++sizes[static_cast<std::size_t>(g)];
        }
        for (std::size_t i = 0; i < n; ++i) {
            const int g = groups.Lookup(m_display[i]);
            if (g >= 0) matches[i] = sizes[static_cast<std::size_t>(g)];
        }
    }
    for (long long m : matches) pairs += m;
    if (pairs > 0) {
        for (std::size_t i = 0; i < n; ++i) m_display[i]->SetSelected(matches[i] > 0 ? 1 : 0);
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
