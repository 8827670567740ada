/*
 * Compares, searches and sorts code page 932 text under a fold: flag bits under which half-width
 * and full-width forms, upper and lower case, hiragana and katakana, and small, voiced and plain
 * kana can count as one character. Map applies the chosen folds to one character code, and
 * MapTable caches its result for every code in one 65536-entry table per combination of the four
 * low flag bits, built on first use. The compare and find functions read one character at a time
 * with ReadChar and compare mapped codes, so order follows folded code values. Sorting folds each
 * distinct text once, turns the folded texts into dense ranks and heap-sorts an index permutation
 * by rank.
 */
#include "TextFold.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "Codec932.h"
#include "FoldReader.h"
#include "FoldedText.h"
#include "TextWidth.h"

namespace {

using fold_detail::ReadChar;

// The simple upper-case mapping of the letters that have two-byte forms in code page 932.
char16_t SimpleUpper(char16_t u) {
    if (u >= 0xFF41 && u <= 0xFF5A) return u - 0x20;                  // ａ-ｚ
    // Tested before the α-ω range, which also holds 0x03C2: subtracting 0x20 would give 0x03A2,
    // which is no letter.
    if (u == 0x03C2) return 0x03A3;                                    // final sigma
    if (u >= 0x03B1 && u <= 0x03C9) return u - 0x20;                  // α-ω
    if (u >= 0x0430 && u <= 0x044F) return u - 0x20;                  // а-я
    // The upper-case forms of these sit 0x50 lower, at 0x0400-0x040F.
    if (u >= 0x0450 && u <= 0x045F) return u - 0x50;                  // ѐ-џ
    if (u >= 0x2170 && u <= 0x217F) return u - 0x10;                  // ⅰ-ⅿ
    return u;
}

// Upper-cased code of every character, built once through the codec: a two-byte character goes
// to UTF-16, is upper-cased and comes back, as the platform's upper-casing of code page 932 text
// does; so the NEC and IBM codes of one character fold together as well.
const std::vector<std::uint16_t>& UpperTable() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> t(65536);
        // Identity first, so single bytes other than a-z and every code the loop below skips map
        // to themselves.
        for (unsigned c = 0; c < 65536; ++c) t[c] = static_cast<std::uint16_t>(c);
        for (unsigned c = 'a'; c <= 'z'; ++c) t[c] = static_cast<std::uint16_t>(c - 0x20);
        // Only the high byte is checked; a code with a bad trail byte is dropped when DecodeChar
        // gives 0xFFFF.
        for (unsigned code = 0x8140; code <= 0xFCFC; ++code) {
            if (!IsLeadByte932(static_cast<unsigned char>(code >> 8))) continue;
            const char16_t u = cp932::DecodeChar(code);
            if (u == 0xFFFF) continue;
            const unsigned e = cp932::EncodeChar(SimpleUpper(u));
            // Only a two-byte result is stored. Example: 0x8282 decodes to U+FF42, upper-cases to
            // U+FF22 and encodes back as 0x8261.
            if (e > 0xFF) t[code] = static_cast<std::uint16_t>(e);
        }
        return t;
    }();
    return table;
}

unsigned HiraganaToKatakana(unsigned code) {
    if (!IsHiraganaCode(code)) return code;
    // The katakana row skips trail byte 0x7F, so codes from 0x82DE on shift one further: 0x82DE
    // gives 0x8340 + 0x3F + 1 = 0x8380.
    return 0x8340 + (code - 0x829F) + (code >= 0x82DE ? 1 : 0);
}

// The small-and-voiced-kana table: source and target in order.
constexpr std::pair<std::uint16_t, std::uint16_t> kSmallVoiced[] = {
    {0xA7, 0xB1}, {0xA8, 0xB2}, {0xA9, 0xB3}, {0xAA, 0xB4}, {0xAB, 0xB5},          // ｧｨｩｪｫ
    {0xAF, 0xC2}, {0xAC, 0xD4}, {0xAD, 0xD5}, {0xAE, 0xD6}, {0x2D, 0xB0},          // ｯｬｭｮ -
    {0x829F, 0x82A0}, {0x82A1, 0x82A2}, {0x82A3, 0x82A4}, {0x82A5, 0x82A6},        // ぁぃぅぇ
    {0x82A7, 0x82A8}, {0x82C1, 0x82C2}, {0x82E1, 0x82E2}, {0x82E3, 0x82E4},        // ぉっゃゅ
    {0x82E5, 0x82E6},                                                              // ょ
    {0x8340, 0x8341}, {0x8342, 0x8343}, {0x8344, 0x8345}, {0x8346, 0x8347},        // ァィゥェ
    {0x8348, 0x8349}, {0x8362, 0x8363}, {0x8383, 0x8384}, {0x8385, 0x8386},        // ォッャュ
    {0x8387, 0x8388},                                                              // ョ
    {0x817C, 0x815B},                                                              // －
    {0x834B, 0x834A}, {0x834D, 0x834C}, {0x834F, 0x834E}, {0x8351, 0x8350},        // ガギグゲ
    {0x8353, 0x8352}, {0x8355, 0x8354}, {0x8357, 0x8356}, {0x8359, 0x8358},        // ゴザジズ
    {0x835B, 0x835A}, {0x835D, 0x835C}, {0x835F, 0x835E}, {0x8361, 0x8360},        // ゼゾダヂ
    {0x8364, 0x8363}, {0x8366, 0x8365}, {0x8368, 0x8367}, {0x836F, 0x836E},        // ヅデドバ
    {0x8372, 0x8371}, {0x8375, 0x8374}, {0x8378, 0x8377}, {0x837B, 0x837A},        // ビブベボ
    {0x8370, 0x836E}, {0x8373, 0x8371}, {0x8376, 0x8374}, {0x8379, 0x8377},        // パピプペ
    {0x837C, 0x837A}, {0x8394, 0x8345},                                            // ポヴ
};

// The steps run in this order, so each sees the one before: with FOLD_KANA and FOLD_SMALL_VOICED,
// 0x829F first becomes 0x8340 and then 0x8341.
unsigned Map(unsigned c, int flags) {
    if ((flags & FOLD_WIDTH) && c < 0x100) {
        if (const unsigned full = FullWidthOfHalfWidth(static_cast<unsigned char>(c))) c = full;
    }
    if (flags & FOLD_CASE) c = UpperTable()[c];
    if (flags & FOLD_KANA) c = HiraganaToKatakana(c);
    if (flags & FOLD_SMALL_VOICED) c = FoldSmallAndVoicedKana(c);
    return c;
}

// Joined codes of full-width kana followed by ゛ or ゜, indexed by code - 0x829F and mark.
constexpr unsigned kJoinBase = 0x829F;
// 0xF8 (248) rows of two entries, one for trail 0x4A and one for 0x4B.
constexpr unsigned kJoinCount = 0x8396 - 0x829F + 1;

}  // namespace

namespace fold_detail {

const std::uint16_t* MapTable(int flags) {
    // Only the low four bits pick a table, so at most 16 tables of 128 KiB each are built; higher
    // flag bits have no effect here.
    flags &= 0x0F;
    static std::array<std::unique_ptr<std::uint16_t[]>, 16> tables;
    static std::array<std::once_flag, 16> once;
    // call_once lets concurrent first callers share one build; every later call just returns the
    // stored pointer.
    std::call_once(once[flags], [flags] {
        auto t = std::make_unique<std::uint16_t[]>(65536);
        for (unsigned c = 0; c < 65536; ++c) t[c] = static_cast<std::uint16_t>(Map(c, flags));
        tables[flags] = std::move(t);
    });
    return tables[flags].get();
}

// Gives the code of the single character that a kana followed by the mark 0x81 markTrail joins
// into, by a round trip through half-width and back to full width, or the code itself when out of
// range.
unsigned JoinMark(unsigned code, unsigned char markTrail) {
    static const std::vector<std::uint16_t> joined = [] {
        std::vector<std::uint16_t> t(kJoinCount * 2);
        std::string half, full;
        for (unsigned i = 0; i < kJoinCount; ++i) {
            for (unsigned m = 0; m < 2; ++m) {
                const unsigned code = kJoinBase + i;
                // The kana's two bytes followed by ゛ (0x814A) or ゜ (0x814B).
                const char pair[4] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF),
                                      '\x81', static_cast<char>(0x4A + m)};
                ToHalfWidthBuf(std::string_view(pair, 4), half);
                ToFullWidthBuf(half, full);
                const unsigned char* f = reinterpret_cast<const unsigned char*>(full.data());
                t[i * 2 + m] = static_cast<std::uint16_t>(
                    (full.size() >= 2 && IsLeadByte932(f[0])) ? (f[0] << 8 | f[1]) : f[0]);
            }
        }
        return t;
    }();
    // Codes outside the table and any other mark trail come back unchanged.
    if (code < kJoinBase || code >= kJoinBase + kJoinCount || (markTrail != 0x4A && markTrail != 0x4B))
        return code;
    return joined[(code - kJoinBase) * 2 + (markTrail - 0x4A)];
}

}  // namespace fold_detail

unsigned FoldSmallAndVoicedKana(unsigned code) {
    // Linear search through the table; one step only, the target is returned as is.
    for (const auto& [from, to] : kSmallVoiced)
        if (from == code) return to;
    return code;
}

const char* NextCharFolded(const char* p, unsigned& code, int flags) {
    if (!p) {
        code = 0;
        return p;
    }
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // The text's end is at most four bytes away for what one read looks at.
    const std::size_t avail = strnlen(p, 4);
    return p + ReadChar(u, u + avail, flags, code);
}

int CompareCharFolded(unsigned code1, unsigned code2, int flags) {
    const std::uint16_t* map = fold_detail::MapTable(flags);
    // Both codes are cut to 16 bits to index the table; the sign of the result orders the folded
    // codes, 0 meaning they fold equal.
    return static_cast<int>(map[code1 & 0xFFFF]) - static_cast<int>(map[code2 & 0xFFFF]);
}

int CompareFolded(const char* text1, const char* text2, int flags) {
    const std::uint16_t* map = fold_detail::MapTable(flags);
    // Null is read as the empty text.
    const auto* a = reinterpret_cast<const unsigned char*>(text1 ? text1 : "");
    const auto* b = reinterpret_cast<const unsigned char*>(text2 ? text2 : "");
    const auto* ae = a + std::strlen(reinterpret_cast<const char*>(a));
    const auto* be = b + std::strlen(reinterpret_cast<const char*>(b));
    for (;;) {
        unsigned ca, cb;
        const int na = ReadChar(a, ae, flags, ca);
        const int nb = ReadChar(b, be, flags, cb);
        // Ends only when both texts are used up; the first differing folded code decides, by its
        // difference.
        if (na == 0 && nb == 0) return 0;
        const int d = static_cast<int>(map[ca]) - static_cast<int>(map[cb]);
        if (d) return d;
        a += na;
        b += nb;
    }
}

namespace {

int FindView(std::string_view text, std::string_view pattern, int flags, int& matchLen, int start) {
    // A start outside the text, including an empty text or a start at its end, never matches.
    if (start < 0 || static_cast<std::size_t>(start) >= text.size()) return -1;
    const std::uint16_t* map = fold_detail::MapTable(flags);
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* te = t + text.size();
    const auto* pb = reinterpret_cast<const unsigned char*>(pattern.data());
    const auto* pe = pb + pattern.size();
    unsigned first;
    const int firstLen = ReadChar(pb, pe, flags, first);
    if (firstLen == 0) return -1;  // an empty pattern never matches
    const unsigned firstFolded = map[first];
    for (const unsigned char* p = t + start; p < te;) {
        unsigned c;
        const int n = ReadChar(p, te, flags, c);
        // The pattern's first character is a cheap filter; only on a match is the rest compared.
        if (map[c] == firstFolded) {
            const unsigned char* tp = p + n;
            const unsigned char* pp = pb + firstLen;
            for (;;) {
                unsigned pc, tc;
                const int pn = ReadChar(pp, pe, flags, pc);
                if (pn == 0) {
                    // The match length counts text bytes, which may differ from the pattern's, as
                    // when a half-width character matches a full-width one.
                    matchLen = static_cast<int>(tp - p);
                    return static_cast<int>(p - t);
                }
                const int tn = ReadChar(tp, te, flags, tc);
                if (tn == 0 || map[tc] != map[pc]) break;
                pp += pn;
                tp += tn;
            }
        }
        // Each try starts one whole character later, so matches begin on character boundaries
        // counted from start.
        p += n;
    }
    return -1;
}

// Heap sort by a three-way comparison.
template <class T, class Compare>
void HeapSort(std::vector<T>& items, Compare cmp) {
    const int n = static_cast<int>(items.size());
    auto siftDown = [&](int root, int end) {
        for (;;) {
            int child = 2 * root + 1;
            if (child >= end) return;
            // Picks the larger child, keeping a max-heap so the swaps below leave the items in
            // ascending order.
            if (child + 1 < end && cmp(items[child], items[child + 1]) < 0) ++child;
            if (cmp(items[root], items[child]) >= 0) return;
            std::swap(items[root], items[child]);
            root = child;
        }
    };
    for (int i = n / 2 - 1; i >= 0; --i) siftDown(i, n);
    // Moves the largest to the end and shrinks the heap by one. Items that compare equal come out
    // in no set order.
    for (int end = n - 1; end > 0; --end) {
        std::swap(items[0], items[end]);
        siftDown(0, end);
    }
}

// The rank of each text under the fold: texts that fold equal share a rank, and ranks order as
// the folded texts compare. Each distinct text is folded once; the heap sort then compares ranks,
// which gives the order it would give comparing the folded texts, with far less memory to read.
std::vector<int> FoldedRanks(const std::vector<std::string_view>& texts, int flags) {
    // The distinct texts, found through an open-addressing table of their hashes that doubles
    // when half full.
    std::vector<int> slots(texts.size());
    std::vector<std::string_view> distinct;
    std::vector<std::size_t> hashes;
    // The size stays a power of two, so masking with size - 1 gives a slot.
    std::vector<int> table(1024, -1);
    const std::hash<std::string_view> hashOf;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t h = hashOf(texts[i]);
        std::size_t at = h & (table.size() - 1);
        // Linear probing; the stored hash is compared before the text to skip most text
        // comparisons.
        while (table[at] >= 0 && (hashes[table[at]] != h || distinct[table[at]] != texts[i]))
            at = (at + 1) & (table.size() - 1);
        if (table[at] < 0) {
            table[at] = static_cast<int>(distinct.size());
            distinct.push_back(texts[i]);
            hashes.push_back(h);
            // Keeps the table at most half full; every distinct text is reinserted at its hash in
            // the doubled table.
            if (distinct.size() * 2 > table.size()) {
                table.assign(table.size() * 2, -1);
                for (std::size_t k = 0; k < distinct.size(); ++k) {
                    std::size_t to = hashes[k] & (table.size() - 1);
                    while (table[to] >= 0) to = (to + 1) & (table.size() - 1);
                    table[to] = static_cast<int>(k);
                }
            }
            slots[i] = static_cast<int>(distinct.size()) - 1;
        } else {
            slots[i] = table[at];
        }
    }
    std::vector<CFoldedText> folded(distinct.size());
    for (std::size_t k = 0; k < distinct.size(); ++k) folded[k].Assign(distinct[k], flags);
    std::vector<int> order(distinct.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    // Sorts indices of the distinct texts by their folded forms.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return CFoldedText::Compare(folded[a], folded[b]) < 0; });
    std::vector<int> slotRank(distinct.size());
    int rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Adjacent texts that fold equal share a rank. Example: for "b", "A", "a" with A and a
        // folding equal, the ranks come out 1, 0, 0.
        if (k > 0 && CFoldedText::Compare(folded[order[k - 1]], folded[order[k]]) != 0) ++rank;
        slotRank[order[k]] = rank;
    }
    std::vector<int> ranks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) ranks[i] = slotRank[slots[i]];
    return ranks;
}

// The heap sort's order of the texts: an index permutation. The heap holds each text's rank
// beside its index, so that a comparison reads nothing but the heap.
std::vector<int> SortedOrder(const std::vector<std::string_view>& texts, int flags, bool descending) {
    const std::vector<int> ranks = FoldedRanks(texts, flags);
    struct Entry {
        int rank;
        int index;
    };
    std::vector<Entry> heap(texts.size());
    // Negating the nonnegative ranks makes the ascending heap sort give descending order.
    for (std::size_t i = 0; i < heap.size(); ++i) heap[i] = {descending ? -ranks[i] : ranks[i], static_cast<int>(i)};
    HeapSort(heap, [](const Entry& a, const Entry& b) { return (a.rank > b.rank) - (a.rank < b.rank); });
    std::vector<int> order(heap.size());
    for (std::size_t i = 0; i < heap.size(); ++i) order[i] = heap[i].index;
    return order;
}

}  // namespace

int FindFoldedAt(const char* text, const char* pattern, int flags, int& matchLen, int start) {
    // Null text or pattern is read as empty, which never matches.
    return FindView(text ? text : "", pattern ? pattern : "", flags, matchLen, start);
}

int FindFolded(const char* text, const char* pattern, int flags, int& startInLengthOut) {
    // The same integer gives the start and, on success, receives the match length; a failure
    // leaves it as it was.
    return FindFoldedAt(text, pattern, flags, startInLengthOut, startInLengthOut);
}

int FindFoldedStr(const CString& text, const CString& pattern, int flags, int& matchLen, int start) {
    return FindView(text.View(), pattern.View(), flags, matchLen, start);
}

void SortStringPtrsFolded(int count, const char** texts, int flags, BOOL descending) {
    if (count <= 1 || !texts) return;
    std::vector<std::string_view> views(static_cast<std::size_t>(count));
    // A null entry sorts as the empty text and stays null in the result.
    for (int i = 0; i < count; ++i) views[i] = texts[i] ? std::string_view(texts[i]) : std::string_view();
    const std::vector<int> order = SortedOrder(views, flags, descending);
    // The pointers are copied first because texts is overwritten while still being read by order.
    const std::vector<const char*> copy(texts, texts + count);
    for (int i = 0; i < count; ++i) texts[i] = copy[order[i]];
}

void SortStringArrayFolded(CStringArray& texts, int flags) {
    const int count = texts.GetSize();
    if (count <= 1) return;
    std::vector<std::string_view> views(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) views[i] = texts[i].View();
    const std::vector<int> order = SortedOrder(views, flags, false);
    // Copies of the strings are taken before assigning, since the views and later order entries
    // refer to elements the loop below overwrites.
    std::vector<CString> copy(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) copy[i] = texts[i];
    for (int i = 0; i < count; ++i) texts[i] = copy[order[i]];
}
