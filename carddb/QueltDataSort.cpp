// Sorting the cards by the sort keys, and the linear search for a card by a value.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "ChunkSort.h"
#include "Codec932.h"
#include "FoldedText.h"
#include "HostServices.h"
#include "LargePageAllocator.h"
#include "NumberText.h"
#include "Parallel.h"
#include "QueltData.h"
#include "TextFold.h"

namespace {

enum SortMode {
    kTextAscending = 0,
    kNumberAscending = 1,
    kTextDescending = 2,
    kNumberDescending = 3
};

int Sign(double a, double b) { return (a > b) - (a < b); }

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// A number as an unsigned integer of the same order (no NaN comes from a card value).
std::uint64_t NumberOrdinal(double v) {
    if (v == 0) v = 0;  // -0 and 0 are equal
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & kTopBit) ? ~bits : bits | kTopBit;
}

// The distinct folded texts of one key in one part of the cards: each gets an id when first met.
// Only distinct texts are kept.
class FoldedTextRanks {
public:
    // texts: about how many distinct texts are to come, so that the table does not grow on
    // the way (0: unknown).
    explicit FoldedTextRanks(int flags, std::size_t texts = 0) : m_folder(flags), m_starts{0} {
        if (texts == 0) return;
        m_starts.reserve(texts + 1);
        m_hashes.reserve(texts);
        std::size_t slots = 64;
        while (slots < 2 * texts) slots *= 2;
        m_table.assign(slots, 0);
    }
    std::size_t Texts() const { return m_starts.size() - 1; }

    // The id of the value's folded text; false when the texts outgrow 32-bit offsets.
    bool Add(std::string_view value, std::uint32_t& id) {
        const std::span<const std::uint16_t> folded = m_folder.Fold(value);
        const std::uint16_t* codes = folded.data();
        const std::size_t n = folded.size();
        if (m_pool.size() + n > std::numeric_limits<std::uint32_t>::max()) return false;
        if ((m_starts.size() - 1) * 2 >= m_table.size()) Grow();
        const std::uint64_t h = Hash(codes, n);
        const std::size_t mask = m_table.size() - 1;
        for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t entry = m_table[slot];
            if (entry == 0) {
                id = static_cast<std::uint32_t>(m_starts.size() - 1);
                m_pool.insert(m_pool.end(), codes, codes + n);
                m_starts.push_back(static_cast<std::uint32_t>(m_pool.size()));
                m_hashes.push_back(h);
                m_table[slot] = id + 1;
                return true;
            }
            if (Equal(entry - 1, codes, n)) {
                id = entry - 1;
                return true;
            }
        }
    }
    // The next twelve codes of the text from the offset on (0 past its end), the offset moved
    // past them.
    CodeChunk ChunkOf(std::uint32_t id, std::uint32_t& offset) const {
        const std::uint32_t begin = m_starts[id] + offset, end = m_starts[id + 1];
        CodeChunk chunk{};
        for (std::uint32_t k = 0; k < CodeChunk::kCodes; ++k)
            chunk.Push(begin + k < end ? m_pool[begin + k] : 0);
        offset += CodeChunk::kCodes;
        return chunk;
    }

private:
    static std::uint64_t Hash(const std::uint16_t* p, std::size_t n) {
        std::uint64_t h = 1469598103934665603ull ^ n;
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    bool Equal(std::uint32_t id, const std::uint16_t* codes, std::size_t n) const {
        const std::size_t len = m_starts[id + 1] - m_starts[id];
        return len == n && std::equal(codes, codes + n, m_pool.begin() + m_starts[id]);
    }
    void Grow() {
        LargeVector<std::uint32_t> table(std::max<std::size_t>(64, m_table.size() * 2), 0);
        const std::size_t mask = table.size() - 1;
        for (std::uint32_t id = 0; id + 1 < m_starts.size(); ++id) {
            std::size_t slot = m_hashes[id] & mask;
            while (table[slot] != 0) slot = (slot + 1) & mask;
            table[slot] = id + 1;
        }
        m_table.swap(table);
    }

    CCodeFolder m_folder;
    LargeVector<std::uint16_t> m_pool;    // the distinct texts' folded codes, one after another
    LargeVector<std::uint32_t> m_starts;  // where each id's codes start; one more for the end
    LargeVector<std::uint32_t> m_table;   // open addressing: id + 1, or 0 for a free slot
    LargeVector<std::uint64_t> m_hashes;  // each id's hash
};

// The most keys the records hold; more are compared card by card.
constexpr std::size_t kMostRecordKeys = 6;

// What one sort key compares.
struct SortKey {
    enum Kind { Mark, Text, Number } kind;
    int item;
    bool descending;
};

// One card in the sort: an ordinal per key, then its serial (high half) and its place in
// AllCard (low half). Records order as their words do, the first word first, so the sort reads
// no card; the last word makes every record distinct.
template <int K>
struct SortRecord {
    std::array<std::uint64_t, K + 1> words;
};

// The value of the item on the card; empty when the card has none (zero-terminated either way).
std::string_view CardValue(const Quelt& card, int item) {
    return item >= 0 && item < card.GetCount() ? card.ValueView(item) : std::string_view("");
}

// Cards per task of the sort's passes on all cores.
constexpr std::size_t kSortBlock = 32768;

// Bits of a word the radix sort takes in one pass.
constexpr int kDigitBits = 8;
constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;

// Sorts distinct records by their words on all cores: a radix sort, least significant digit
// first, each pass stable, over only the bits in which some records differ. Ranks and small
// numbers differ in a few low bits, so a few passes order the whole list. With lastInOrder the
// records are already in the order of their last word, whose passes are left out. The passes
// go back and forth between the records and spare, of the same size; the sorted records are
// in the one returned.
template <int K>
const SortRecord<K>* SortRecords(SortRecord<K>* v, SortRecord<K>* spare, std::size_t n,
                                 bool lastInOrder) {
    constexpr int kWords = K + 1;
    const std::size_t pieces =
        std::max<std::size_t>(1, std::min<std::size_t>(ParallelWorkers(), n / kSortBlock));
    std::vector<std::size_t> bounds(pieces + 1);
    for (std::size_t p = 0; p <= pieces; ++p) bounds[p] = n * p / pieces;

    // The bits in which records differ: those set in some word and clear in another.
    using Words = std::array<std::uint64_t, kWords>;
    std::vector<Words> ors(pieces), ands(pieces);
    RunParallel(pieces, [&](std::size_t p) {
        Words o{}, a;
        a.fill(~std::uint64_t{0});
        for (std::size_t i = bounds[p]; i < bounds[p + 1]; ++i) {
            for (int w = 0; w < kWords; ++w) {
                o[static_cast<std::size_t>(w)] |= v[i].words[static_cast<std::size_t>(w)];
                a[static_cast<std::size_t>(w)] &= v[i].words[static_cast<std::size_t>(w)];
            }
        }
        ors[p] = o;
        ands[p] = a;
    });
    Words orAll{}, andAll;
    andAll.fill(~std::uint64_t{0});
    for (std::size_t p = 0; p < pieces; ++p) {
        for (std::size_t w = 0; w < kWords; ++w) {
            orAll[w] |= ors[p][w];
            andAll[w] &= ands[p][w];
        }
    }

    SortRecord<K>* from = v;
    SortRecord<K>* to = spare;
    std::vector<std::array<std::size_t, kDigits>> counts(pieces);
    auto pass = [&](std::size_t w, int shift) {
        auto digit = [&](const SortRecord<K>& r) {
            return static_cast<std::size_t>(r.words[w] >> shift) & (kDigits - 1);
        };
        RunParallel(pieces, [&](std::size_t p) {
            std::array<std::size_t, kDigits>& c = counts[p];
            c.fill(0);
            for (std::size_t i = bounds[p]; i < bounds[p + 1]; ++i) ++c[digit(from[i])];
        });
        // Each piece writes its records of a digit after those of the earlier digits and after
        // the earlier pieces' records of the same digit: the pass keeps the order of equals.
        std::size_t at = 0;
        for (std::size_t d = 0; d < kDigits; ++d) {
            for (std::size_t p = 0; p < pieces; ++p) {
                const std::size_t count = counts[p][d];
                counts[p][d] = at;
                at += count;
            }
        }
        RunParallel(pieces, [&](std::size_t p) {
            std::array<std::size_t, kDigits>& next = counts[p];
            for (std::size_t i = bounds[p]; i < bounds[p + 1]; ++i)
                to[next[digit(from[i])]++] = from[i];
        });
        std::swap(from, to);
    };
    for (int w = kWords - 1; w >= 0; --w) {
        if (w == kWords - 1 && lastInOrder) continue;
        const std::uint64_t d =
            orAll[static_cast<std::size_t>(w)] ^ andAll[static_cast<std::size_t>(w)];
        for (int shift = 0; shift < 64; shift += kDigitBits) {
            if (((d >> shift) & (kDigits - 1)) != 0) pass(static_cast<std::size_t>(w), shift);
        }
    }
    return from;
}

// Sorts the cards by the keys: every card's ordinals are computed in one pass over the cards on
// all cores, texts become the ranks of their folded forms, and the records are sorted. With
// numberCards each card's serial is its place in the cards, written to it here; otherwise the
// cards carry their serials. shown receives the number of shown cards. False when the folded
// texts are too large for this form.
template <int K>
bool SortByRecords(LargeVector<Quelt*>& all, const std::vector<SortKey>& keys, int flags,
                   bool numberCards, std::size_t& shown) {
    // Each step's large arrays reuse the pages of the steps before.
    const large_pages::KeepFreed keep;
    const std::size_t n = all.size();
    const std::size_t blocks = (n + kSortBlock - 1) / kSortBlock;
    // Left unset: the pass over the cards writes every record.
    LargeVector<SortRecord<K>> records(n);
    // The distinct texts of each block and text key, apart: the blocks' ids are made one below.
    std::vector<std::array<std::unique_ptr<FoldedTextRanks>, K>> local(blocks);
    std::atomic<bool> tooLarge{false};
    std::atomic<std::size_t> shownCount{0};
    RunParallel(blocks, [&](std::size_t b) {
        auto& ranks = local[b];
        std::size_t blockShown = 0;
        for (int k = 0; k < K; ++k) {
            if (keys[static_cast<std::size_t>(k)].kind == SortKey::Text)
                ranks[static_cast<std::size_t>(k)] =
                    std::make_unique<FoldedTextRanks>(flags, std::min(n - b * kSortBlock, kSortBlock));
        }
        const std::size_t end = std::min(n, (b + 1) * kSortBlock);
        for (std::size_t i = b * kSortBlock; i < end; ++i) {
            CQueltData::PrefetchCards(all, i);
            Quelt& card = *all[i];
            if (numberCards) card.SetSerial(static_cast<int>(i));
            blockShown += card.IsSelected() ? 1 : 0;
            SortRecord<K>& r = records[i];
            for (int k = 0; k < K; ++k) {
                const SortKey& key = keys[static_cast<std::size_t>(k)];
                switch (key.kind) {
                    case SortKey::Mark:
                        r.words[k] =
                            static_cast<std::uint64_t>(static_cast<std::int64_t>(card.IsMarked())) ^
                            kTopBit;
                        break;
                    case SortKey::Number:
                        r.words[k] = NumberOrdinal(ParseNumber(CardValue(card, key.item).data()));
                        break;
                    case SortKey::Text: {
                        std::uint32_t id = 0;
                        if (!ranks[static_cast<std::size_t>(k)]->Add(CardValue(card, key.item), id)) {
                            tooLarge = true;
                            return;
                        }
                        r.words[k] = id;
                        break;
                    }
                }
            }
            const int serial = numberCards ? static_cast<int>(i) : card.GetSerial();
            r.words[K] = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(serial)) << 32) | i;
        }
        shownCount += blockShown;
    });
    if (tooLarge) return false;
    shown = shownCount;
    for (int k = 0; k < K; ++k) {
        const bool descending = keys[static_cast<std::size_t>(k)].descending;
        if (keys[static_cast<std::size_t>(k)].kind == SortKey::Text) {
            // The distinct texts of every block ranked together: they are sorted, and equal texts
            // of different blocks, which then lie side by side, take the same rank.
            const auto localOf = [&](std::size_t b) -> const FoldedTextRanks& {
                return *local[b][static_cast<std::size_t>(k)];
            };
            std::vector<std::size_t> firstId(blocks + 1, 0);
            for (std::size_t b = 0; b < blocks; ++b) firstId[b + 1] = firstId[b] + localOf(b).Texts();
            const std::size_t total = firstId[blocks];
            if (total > std::numeric_limits<std::uint32_t>::max()) return false;
            // The block of an id and the id in it.
            const auto where = [&](std::uint32_t id) {
                const auto b = static_cast<std::size_t>(
                    std::upper_bound(firstId.begin(), firstId.end(), id) - firstId.begin() - 1);
                return std::pair<std::size_t, std::uint32_t>(b, static_cast<std::uint32_t>(id - firstId[b]));
            };
            LargeVector<std::uint32_t> order(total);
            LargeVector<std::uint8_t> startsNew(total);
            const std::size_t pieces = (total + kSortBlock - 1) / kSortBlock;
            RunParallel(pieces, [&](std::size_t p) {
                for (std::size_t i = p * kSortBlock; i < std::min(total, (p + 1) * kSortBlock); ++i)
                    order[i] = static_cast<std::uint32_t>(i);
            });
            SortByChunks(order, [&](std::uint32_t id, std::uint32_t& offset) {
                const auto [b, at] = where(id);
                return localOf(b).ChunkOf(at, offset);
            }, startsNew.data());
            // Ranks counted in pieces on all cores, each piece's then moved past the earlier
            // pieces' distinct texts.
            LargeVector<std::uint32_t> rank(total);
            std::vector<std::uint32_t> distinct(pieces);
            RunParallel(pieces, [&](std::size_t p) {
                std::uint32_t count = 0;
                for (std::size_t i = p * kSortBlock; i < std::min(total, (p + 1) * kSortBlock); ++i) {
                    if (i > 0) count += startsNew[i];
                    rank[order[i]] = count;
                }
                distinct[p] = count;
            });
            std::vector<std::uint32_t> before(pieces, 0);
            for (std::size_t p = 1; p < pieces; ++p) before[p] = before[p - 1] + distinct[p - 1];
            RunParallel(pieces, [&](std::size_t p) {
                for (std::size_t i = p * kSortBlock; i < std::min(total, (p + 1) * kSortBlock); ++i)
                    rank[order[i]] += before[p];
            });
            RunParallel(blocks, [&](std::size_t b) {
                local[b][static_cast<std::size_t>(k)].reset();
                const std::uint32_t* ranks = rank.data() + firstId[b];
                const std::size_t end = std::min(n, (b + 1) * kSortBlock);
                for (std::size_t i = b * kSortBlock; i < end; ++i) {
                    std::uint64_t& key = records[i].words[k];
                    key = descending ? ~std::uint64_t{ranks[key]} : ranks[key];
                }
            });
        } else if (descending) {
            for (std::size_t i = 0; i < n; ++i) records[i].words[k] = ~records[i].words[k];
        }
    }
    // Records are made in AllCard order: numbered here, they are in the order of their serials.
    LargeVector<SortRecord<K>> spare(n);
    const SortRecord<K>* order = SortRecords(records.data(), spare.data(), n, numberCards);
    LargeVector<Quelt*> sorted(n);
    RunParallel(blocks, [&](std::size_t b) {
        const std::size_t end = std::min(n, (b + 1) * kSortBlock);
        for (std::size_t i = b * kSortBlock; i < end; ++i)
            sorted[i] = all[order[i].words[K] & 0xFFFFFFFFu];
    });
    all.swap(sorted);
    return true;
}

}  // namespace

void CQueltData::SortByItem(int item, int mode) {
    m_sortKeys.RemoveAll();
    m_sortKeys.Add(new CQueltSort(item, mode));
    Sort();
}

BOOL CQueltData::SetSortKeys(const CQueltSortArray& keys) {
    const CQueltSortArray given(keys);  // the keys may be this data's own
    m_sortKeys.RemoveAll();
    m_sortMovedCards = FALSE;
    const int items = GetItemCount();
    for (const auto& key : given) {
        // An item equal to the item count is the mark key.
        if (key->SortItem < 0 || key->SortItem > items) {
            AfxMessageBox(
                SJ("現在は存在しない項目が整列指定項目に見つかりました。項目がQUELT以外で編集された"
                   "可能性があります。"));
            return FALSE;
        }
        m_sortKeys.Add(new CQueltSort(*key));
    }
    Sort();
    return TRUE;
}

int CQueltData::CompareCards(const Quelt& a, const Quelt& b) const {
    const int items = GetItemCount();
    for (const auto& key : m_sortKeys) {
        const int item = key->SortItem;
        const int mode = key->SortMode;
        if (mode < kTextAscending || mode > kNumberDescending) continue;  // compares equal
        int c = 0;
        if (item == items) {
            c = (a.IsMarked() > b.IsMarked()) - (a.IsMarked() < b.IsMarked());
            if (mode == kTextDescending || mode == kNumberDescending) c = -c;
        } else if (mode == kTextAscending || mode == kTextDescending) {
            c = CompareFolded(ValueOf(a, item).data(), ValueOf(b, item).data(), m_foldFlags);
            if (mode == kTextDescending) c = -c;
        } else {
            c = Sign(ParseNumber(ValueOf(a, item).data()), ParseNumber(ValueOf(b, item).data()));
            if (mode == kNumberDescending) c = -c;
        }
        if (c != 0) return c;
    }
    return (a.GetSerial() > b.GetSerial()) - (a.GetSerial() < b.GetSerial());
}

void CQueltData::Sort() {
    const int items = GetItemCount();
    for (const auto& key : m_sortKeys) {
        if (key->SortItem >= 0 && key->SortItem < items &&
            m_header.GetItemProperty(key->SortItem).IsComputed()) {
            RecalculateFrom(0, true);
            break;
        }
    }

    std::vector<SortKey> keys;
    for (const auto& key : m_sortKeys) {
        const int mode = key->SortMode;
        if (mode < kTextAscending || mode > kNumberDescending) continue;  // compares equal
        const bool descending = mode == kTextDescending || mode == kNumberDescending;
        if (key->SortItem == items) {
            keys.push_back({SortKey::Mark, key->SortItem, descending});
        } else {
            const bool text = mode == kTextAscending || mode == kTextDescending;
            keys.push_back({text ? SortKey::Text : SortKey::Number, key->SortItem, descending});
        }
    }
    // The shown cards are numbered in display order and the hidden ones after them in file
    // order: equal cards keep the order the user saw, and hidden ones a fixed order. Where the
    // display list is a view of every card in file order, each card's number is its place,
    // which the sort's pass over the cards writes.
    OwnAllCards();
    const bool numberInPass = m_all.size() >= 2 && keys.size() <= kMostRecordKeys &&
                              m_display.SharesAllChunksOf(m_all);
    if (!numberInPass) {
        for (Quelt* card : m_all) card->SetSerial(-1);
        int serial = 0;
        for (Quelt* card : m_display) card->SetSerial(serial++);
        for (Quelt* card : m_all) {
            if (card->GetSerial() < 0) card->SetSerial(serial++);
        }
    }

    m_sortMovedCards = FALSE;
    if (m_all.size() < 2) {
        RebuildDisplayList();
        return;
    }
    // Large pages for the cards' places: a million of them would otherwise cost thousands of
    // page faults, twice (here and in the sorted list).
    LargeVector<Quelt*> all;
    // The order is found beside the window, which may draw the cards meanwhile: only the
    // vector of cards (and the serials, which nothing drawing reads) changes until it is taken.
    bool moved = false;
    // The cards shown, counted by the pass (n + 1 while not counted).
    std::size_t shown = m_all.size() + 1;
    RunReadingPass(m_all.size(), [&] {
        all.resize(m_all.size());
        std::size_t at = 0;
        for (Quelt* card : m_all) all[at++] = card;
        bool done = false;
        const bool n = numberInPass;
        switch (keys.size()) {
            case 0:
                done = SortByRecords<0>(all, keys, m_foldFlags, n, shown);
                break;
            case 1:
                done = SortByRecords<1>(all, keys, m_foldFlags, n, shown);
                break;
            case 2:
                done = SortByRecords<2>(all, keys, m_foldFlags, n, shown);
                break;
            case 3:
                done = SortByRecords<3>(all, keys, m_foldFlags, n, shown);
                break;
            case 4:
                done = SortByRecords<4>(all, keys, m_foldFlags, n, shown);
                break;
            case 5:
                done = SortByRecords<5>(all, keys, m_foldFlags, n, shown);
                break;
            case 6:
                done = SortByRecords<6>(all, keys, m_foldFlags, n, shown);
                break;
            default:
                break;
        }
        if (!done) {
            // Many keys, or texts too large for the records: each comparison reads the cards.
            if (numberInPass) {
                for (std::size_t i = 0; i < all.size(); ++i) all[i]->SetSerial(static_cast<int>(i));
            }
            std::stable_sort(all.begin(), all.end(), [this](const Quelt* a, const Quelt* b) {
                return CompareCards(*a, *b) < 0;
            });
        }
        moved = !std::equal(all.begin(), all.end(), m_all.begin());
    });
    m_sortMovedCards = moved ? TRUE : FALSE;
    if (m_sortMovedCards) {
        // The display list is made again below: let go of the chunks it shares with AllCard
        // first, so that they take the new order in place instead of being copied.
        m_display.clear();
        m_all.Reorder(all);
        AllCardChanged();
    }
    if (shown == m_all.size()) {
        SetDisplayList(nullptr);
    } else {
        RebuildDisplayList();
    }
}

int CQueltData::FindCardByValue(int item, LPCTSTR text) const {
    const std::string_view key = text ? text : "";
    const int n = DisplayCardCount();
    for (int i = 0; i < n; ++i) {
        if (ValueOf(*m_display[static_cast<std::size_t>(i)], item) == key) return i;
    }
    return -1;
}
