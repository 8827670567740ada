// Filtering: which cards are shown, by the find condition, marks, duplicates or another file;
// and extraction of the matching cards into another card data.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "Parallel.h"
#include "QueltData.h"

namespace {

// Groups of equal keys found by hash (open addressing, room for a number of groups fixed at the
// start): every group is numbered in the order it was first met, and the caller keeps what each
// group stands for and says whether a key equals a group's.
class GroupTable {
public:
    explicit GroupTable(std::size_t maxGroups) {
        std::size_t size = 64;
        while (size < maxGroups * 2) size *= 2;
        m_slots.assign(size, 0);
    }
    // Asks the processor to fetch the slot where a key with this hash begins its search.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & Mask()]); }

    // The group of a key with this hash for which equal(group) holds, or -1.
    template <class Equal>
    int Find(std::uint64_t hash, Equal equal) const {
        for (std::size_t slot = hash & Mask();; slot = (slot + 1) & Mask()) {
            const std::uint64_t entry = m_slots[slot];
            if (entry == 0) return -1;
            const int group = static_cast<int>(entry & 0xFFFFFFFFu) - 1;
            if ((entry >> 32) == (hash >> 32) && equal(group)) return group;
        }
    }
    // The same, adding a new group when there is none (at most the groups the table was made
    // for); added tells which.
    template <class Equal>
    int Add(std::uint64_t hash, Equal equal, bool& added) {
        for (std::size_t slot = hash & Mask();; slot = (slot + 1) & Mask()) {
            const std::uint64_t entry = m_slots[slot];
            if (entry == 0) {
                // The hash's high half beside the group + 1: most probes read only the table.
                m_slots[slot] =
                    (hash & 0xFFFFFFFF00000000ull) | static_cast<std::uint32_t>(++m_count);
                added = true;
                return m_count - 1;
            }
            const int group = static_cast<int>(entry & 0xFFFFFFFFu) - 1;
            if ((entry >> 32) == (hash >> 32) && equal(group)) {
                added = false;
                return group;
            }
        }
    }

private:
    std::size_t Mask() const { return m_slots.size() - 1; }

    std::vector<std::uint64_t> m_slots;  // 0 for a free slot
    int m_count = 0;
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

// How far ahead of its use a table slot is fetched.
constexpr std::size_t kTableAhead = 8;

// Cards per task of a filter on all cores.
constexpr int kFilterBlock = 8192;

// The display indices of the cards split into parts by the top bits of their hashes (as many
// parts as the cards fill, at most 64), each part in increasing order; blocks of kFilterBlock
// cards are counted and placed on all cores.
std::vector<std::vector<std::uint32_t>> SplitByHash(const std::vector<std::uint64_t>& hashes,
                                                    std::size_t blocks) {
    const std::size_t n = hashes.size();
    int bits = 0;
    while (bits < 6 && (std::size_t{kFilterBlock} << bits) < n) ++bits;
    const std::size_t partCount = std::size_t{1} << bits;
    auto partOf = [bits](std::uint64_t h) {
        return bits == 0 ? std::size_t{0} : static_cast<std::size_t>(h >> (64 - bits));
    };
    // Each block's count per part, then each block's first place in each part.
    std::vector<std::uint32_t> counts(blocks * partCount);
    RunParallel(blocks, [&](std::size_t b) {
        const std::size_t end = std::min<std::size_t>(n, (b + 1) * kFilterBlock);
        for (std::size_t i = b * kFilterBlock; i < end; ++i) ++counts[b * partCount + partOf(hashes[i])];
    });
    std::vector<std::vector<std::uint32_t>> parts(partCount);
    for (std::size_t p = 0; p < partCount; ++p) {
        std::uint32_t place = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::uint32_t c = counts[b * partCount + p];
            counts[b * partCount + p] = place;
            place += c;
        }
        parts[p].resize(place);
    }
    RunParallel(blocks, [&](std::size_t b) {
        const std::size_t end = std::min<std::size_t>(n, (b + 1) * kFilterBlock);
        for (std::size_t i = b * kFilterBlock; i < end; ++i) {
            const std::size_t p = partOf(hashes[i]);
            parts[p][counts[b * partCount + p]++] = static_cast<std::uint32_t>(i);
        }
    });
    return parts;
}

}  // namespace

void CQueltData::PrefetchCards(const CCardList& cards, std::size_t i) {
    constexpr std::size_t kAhead = 8;
    if (i + 2 * kAhead < cards.size()) __builtin_prefetch(cards[i + 2 * kAhead]);
    if (i + kAhead < cards.size()) {
        if (const char* block = reinterpret_cast<const char*>(cards[i + kAhead]->m_block)) {
            for (int line = 0; line < 4; ++line) __builtin_prefetch(block + 64 * line);
        }
    }
}

void CQueltData::PrefetchCards(std::span<Quelt* const> cards, std::size_t i) {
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
    bool failed = false;
    // The cards are matched beside the window, which may draw them meanwhile; only the marks of
    // the matching ones are taken afterwards.
    RunReadingPass(static_cast<std::size_t>(n), [&] {
        if (m_findType == kFindRegExp || n <= kFilterBlock) {
            for (int i = 0; i < n; ++i) {
                PrefetchCards(m_display, static_cast<std::size_t>(i));
                if (MatchCard(*m_display[static_cast<std::size_t>(i)], TRUE, 1)) {
                    matched[static_cast<std::size_t>(i)] = 1;
                    ++count;
                } else if (HasMatchError()) {
                    failed = true;
                    return;
                }
            }
        } else {
            // Blocks of cards on all cores. Each block notes its last card whose items were
            // searched (or that matched by its mark) and its last card that matched with a stretch;
            // matching those two again here, in that order, leaves the item and stretch a match of
            // every card in turn leaves.
            m_prepared.Prepare(m_findType, m_findText, m_foldFlags);
            struct Block {
                int count = 0;
                int lastTested = -1;
                int lastStretch = -1;
            };
            const bool stretches = m_prepared.GivesStretch();
            std::vector<Block> blocks((static_cast<std::size_t>(n) + kFilterBlock - 1) /
                                      kFilterBlock);
            RunParallel(blocks.size(), [&](std::size_t b) {
                Block& block = blocks[b];
                const int begin = static_cast<int>(b) * kFilterBlock;
                const int end = std::min(n, begin + kFilterBlock);
                for (int i = begin; i < end; ++i) {
                    PrefetchCards(m_display, static_cast<std::size_t>(i));
                    const auto outcome = m_prepared.TestCard(
                        *m_display[static_cast<std::size_t>(i)], m_findItems, m_findMark);
                    if (outcome == CPreparedFind::CardOutcome::Passed) continue;
                    block.lastTested = i;
                    if (outcome == CPreparedFind::CardOutcome::NoMatch) continue;
                    matched[static_cast<std::size_t>(i)] = 1;
                    ++block.count;
                    if (stretches && outcome == CPreparedFind::CardOutcome::InItem)
                        block.lastStretch = i;
                }
            });
            int lastTested = -1, lastStretch = -1;
            for (const Block& block : blocks) {
                count += block.count;
                lastTested = std::max(lastTested, block.lastTested);
                lastStretch = std::max(lastStretch, block.lastStretch);
            }
            if (lastStretch >= 0)
                MatchCard(*m_display[static_cast<std::size_t>(lastStretch)], TRUE, 1);
            if (lastTested > lastStretch)
                MatchCard(*m_display[static_cast<std::size_t>(lastTested)], TRUE, 1);
        }
    });
    if (failed) return -1;
    if (count == 0) {
        RebuildDisplayList();
        return 0;
    }
    return ShowOnly(matched, count);
}

int CQueltData::ShowOnly(const std::vector<char>& shown, int count) {
    const int n = DisplayCardCount();
    // Where every card is shown in file order, the cards shown after are exactly those flagged:
    // the display list is made of them without a walk over every card.
    const bool wholeFile = m_display.SharesAllChunksOf(m_all);
    if (!m_all.MayShare() && !m_display.MayShare()) {
        // Every card is this data's own: the flags are set in place on all cores.
        RunParallel((static_cast<std::size_t>(n) + kFilterBlock - 1) / kFilterBlock,
                    [&](std::size_t b) {
                        const std::size_t end = std::min<std::size_t>(n, (b + 1) * kFilterBlock);
                        for (std::size_t i = b * kFilterBlock; i < end; ++i)
                            m_display[i]->SetSelected(shown[i]);
                    });
    } else {
        for (int i = 0; i < n; ++i) SetDisplayedVisible(i, shown[static_cast<std::size_t>(i)]);
    }
    if (!wholeFile) {
        RebuildDisplayList();
        return count;
    }
    if (count == n) {
        SetDisplayList(nullptr);
        return count;
    }
    std::vector<Quelt*> list;
    list.reserve(static_cast<std::size_t>(count));
    std::size_t i = 0;
    for (Quelt* card : m_all) {
        if (shown[i++]) list.push_back(card);
    }
    SetDisplayList(&list);
    return count;
}

int CQueltData::Widen() {
    ClearMatchError();
    if (!IsFiltered()) return 0;
    std::vector<int> added;
    int pos = 0;
    for (const Quelt* card : m_all) {
        if (!card->IsSelected()) {
            if (MatchCard(*card, TRUE, 1)) {
                added.push_back(pos);
            } else if (HasMatchError()) {
                return -1;
            }
        }
        ++pos;
    }
    for (int p : added) SetAllCardVisible(p, 1);
    RebuildDisplayList();
    return static_cast<int>(added.size());
}

void CQueltData::ShowAllCards() {
    for (int pos = 0; pos < GetAllCardCount(); ++pos) SetAllCardVisible(pos, 1);
    m_selectSet.Select.RemoveAll();
    m_selectSet.Name.Empty();
    m_selectSet.Options = 0;
    RebuildDisplayList();
}

int CQueltData::HideMarkedCards() {
    int hidden = 0;
    for (int i = 0; i < DisplayCardCount(); ++i) {
        if (CardAt(i)->IsMarked()) {
            SetDisplayedVisible(i, 0);
            ++hidden;
        }
    }
    RebuildDisplayList();
    if (m_display.empty()) InvertFilter();
    return hidden;
}

void CQueltData::InvertFilter() {
    for (int pos = 0; pos < GetAllCardCount(); ++pos)
        SetAllCardVisible(pos, GetAllCard(pos)->IsSelected() ? 0 : 1);
    RebuildDisplayList();
}

int CQueltData::FilterDuplicates(const CUIntArray& items, BOOL laterOnly) {
    // A group of g equal cards holds g(g-1)/2 equal pairs; every card of a group of two or more
    // is shown, or every card but the group's first with laterOnly.
    const std::size_t n = m_display.size();
    std::vector<char> shown(n);
    std::atomic<long long> pairs{0};
    std::atomic<int> count{0};
    // The groups are found beside the window, which may draw the cards meanwhile, on all cores:
    // equal cards have equal hashes, so the cards fall into parts by their hash's top bits and
    // each part's groups are found on their own, its cards taken in display order so that a
    // group's first card is its first in display order.
    RunReadingPass(n, [&] {
        std::vector<std::uint64_t> hashes(n);
        const std::size_t blocks = (n + kFilterBlock - 1) / kFilterBlock;
        RunParallel(blocks, [&](std::size_t b) {
            const std::size_t end = std::min<std::size_t>(n, (b + 1) * kFilterBlock);
            for (std::size_t i = b * kFilterBlock; i < end; ++i) {
                PrefetchCards(m_display, i);
                hashes[i] = HashCard(*m_display[i], &items);
            }
        });
        const std::vector<std::vector<std::uint32_t>> parts = SplitByHash(hashes, blocks);
        RunParallel(parts.size(), [&](std::size_t p) {
            const std::vector<std::uint32_t>& part = parts[p];
            GroupTable table(part.size());
            std::vector<const Quelt*> firsts;
            std::vector<int> groupOf(part.size());
            for (std::size_t k = 0; k < part.size(); ++k) {
                if (k + kTableAhead < part.size()) table.Prefetch(hashes[part[k + kTableAhead]]);
                const Quelt& card = *m_display[part[k]];
                bool added = false;
                groupOf[k] = table.Add(
                    hashes[part[k]],
                    [&](int g) { return EqualCards(*firsts[static_cast<std::size_t>(g)], card, &items); },
                    added);
                if (added) firsts.push_back(&card);
            }
            std::vector<long long> sizes(firsts.size());
            for (int g : groupOf) ++sizes[static_cast<std::size_t>(g)];
            long long partPairs = 0;
            for (long long g : sizes) partPairs += g * (g - 1) / 2;
            std::vector<char> seen(sizes.size());
            int partCount = 0;
            for (std::size_t k = 0; k < part.size(); ++k) {
                const std::size_t g = static_cast<std::size_t>(groupOf[k]);
                const bool first = !seen[g];
                seen[g] = 1;
                if (sizes[g] > 1 && !(laterOnly && first)) {
                    shown[part[k]] = 1;
                    ++partCount;
                }
            }
            pairs += partPairs;
            count += partCount;
        });
    });
    if (pairs == 0) {
        RebuildDisplayList();
        return 0;
    }
    ShowOnly(shown, count);
    return Saturate(pairs);
}

int CQueltData::DeleteDuplicateCards() {
    // Cards equal in every value fall into one group; the first of each group in display order
    // stays and the others go together, as deleting every later copy of each card in turn would
    // leave them.
    const std::size_t n = m_display.size();
    CUIntArray doomed;
    // The copies are found beside the window, which may draw the cards meanwhile.
    RunReadingPass(n, [&] {
        std::vector<std::uint64_t> hashes(n);
        for (std::size_t i = 0; i < n; ++i) {
            PrefetchCards(m_display, i);
            hashes[i] = HashCard(*m_display[i], nullptr);
        }
        GroupTable table(n);
        std::vector<const Quelt*> firsts;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kTableAhead < n) table.Prefetch(hashes[i + kTableAhead]);
            const Quelt& card = *m_display[i];
            bool added = false;
            table.Add(
                hashes[i],
                [&](int g) { return EqualCards(*firsts[static_cast<std::size_t>(g)], card, nullptr); },
                added);
            if (added) {
                firsts.push_back(&card);
            } else {
                doomed.Add(static_cast<UINT>(i));
            }
        }
    });
    if (!doomed.IsEmpty()) DeleteCards(doomed);
    return doomed.GetSize();
}

int CQueltData::FilterByOtherFile(const CQueltData& other, int itemHere, int itemThere) {
    // The other file's displayed cards in groups of equal keys, with their counts; each card here
    // matches as many cards there as its key's group holds. A key is a card's whole value list,
    // or its value of the item (a card without that item has no key).
    const bool whole = itemHere == -1;
    struct Key {
        std::uint64_t hash = 0;
        std::string_view value;       // the item's value
        const Quelt* card = nullptr;  // null: no key
    };
    auto keysOf = [whole](const CCardList& cards, int item, std::vector<Key>& keys) {
        keys.assign(cards.size(), Key());
        for (std::size_t i = 0; i < cards.size(); ++i) {
            PrefetchCards(cards, i);
            const Quelt& card = *cards[i];
            Key& key = keys[i];
            if (whole) {
                key.hash = HashCard(card, nullptr);
            } else if (item >= 0 && item < card.GetCount()) {
                key.value = card.ValueView(item);
                key.hash = Finish(HashValue(key.value));
            } else {
                continue;
            }
            key.card = &card;
        }
    };
    auto equal = [whole](const Key& a, const Key& b) {
        return whole ? a.card->IsEqual(*b.card) != FALSE : a.value == b.value;
    };

    std::vector<Key> there;
    keysOf(other.m_display, itemThere, there);
    GroupTable table(there.size());
    std::vector<std::uint32_t> firsts;  // the first key of each group, by its place there
    std::vector<std::uint32_t> counts;
    for (std::size_t i = 0; i < there.size(); ++i) {
        if (i + kTableAhead < there.size()) table.Prefetch(there[i + kTableAhead].hash);
        if (!there[i].card) continue;
        bool added = false;
        const int g = table.Add(
            there[i].hash,
            [&](int k) { return equal(there[firsts[static_cast<std::size_t>(k)]], there[i]); },
            added);
        if (added) {
            firsts.push_back(static_cast<std::uint32_t>(i));
            counts.push_back(0);
        }
        ++counts[static_cast<std::size_t>(g)];
    }

    std::vector<Key> here;
    keysOf(m_display, itemHere, here);
    const std::size_t n = m_display.size();
    std::vector<char> matched(n);
    long long pairs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kTableAhead < n) table.Prefetch(here[i + kTableAhead].hash);
        if (!here[i].card) continue;
        const int g = table.Find(here[i].hash, [&](int k) {
            return equal(there[firsts[static_cast<std::size_t>(k)]], here[i]);
        });
        if (g >= 0) {
            matched[i] = 1;
            pairs += counts[static_cast<std::size_t>(g)];
        }
    }
    if (pairs > 0) {
        for (std::size_t i = 0; i < n; ++i) SetDisplayedVisible(static_cast<int>(i), matched[i]);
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
