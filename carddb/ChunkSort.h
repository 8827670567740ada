#pragma once
// Sorting texts by their character codes twelve characters at a time (a most-significant-first
// radix over 192-bit chunks): each round sorts small records in memory, and only texts still
// equal after a chunk read their next one. Long shared beginnings (e-mail addresses, numbered
// names) thus cost one read of the text per twelve characters instead of one per comparison.
// Large sorts are shared out over the cores.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "LargePageAllocator.h"
#include "Parallel.h"

// Twelve 16-bit character codes, the first in the highest bits; 0 past the end of a text.
// Left unset unless value-initialised (CodeChunk{}): a large array of records is not cleared
// before it is written.
struct CodeChunk {
    static constexpr int kCodes = 12;
    std::uint64_t high;
    std::uint64_t middle;
    std::uint64_t low;
    bool operator==(const CodeChunk& o) const {
        return high == o.high && middle == o.middle && low == o.low;
    }
    bool operator<(const CodeChunk& o) const {
        if (high != o.high) return high < o.high;
        return middle != o.middle ? middle < o.middle : low < o.low;
    }
    // Appends a code (the chunk holds the last twelve appended).
    void Push(unsigned code) {
        high = (high << 16) | (middle >> 48);
        middle = (middle << 16) | (low >> 48);
        low = (low << 16) | (code & 0xFFFF);
    }
};

// Sorts the ids by their code sequences: lexicographically by character codes, a sequence that
// ends first sorting first; equal sequences by id. read(id, offset) returns the next twelve codes
// of the id's sequence from the offset on (codes are never 0) and moves the offset past them;
// it is called on several threads at once. Many ids are first split by their first chunk into
// parts that follow one another in order, each then sorted on a core of its own. With startsNew
// (as many as the ids), startsNew[i] is set to 1 where the sequence of the i-th sorted id differs
// from the one before it (always at 0), and to 0 where the two are equal.
template <class Reader>
void SortByChunks(std::span<std::uint32_t> ids, Reader read, std::uint8_t* startsNew = nullptr) {
    struct Record {
        CodeChunk chunk;
        std::uint32_t id;
        std::uint32_t offset;
        bool operator<(const Record& o) const {
            return chunk == o.chunk ? id < o.id : chunk < o.chunk;
        }
    };
    struct Range {
        std::size_t begin, end;
    };
    const std::size_t n = ids.size();
    // Pieces of the ids for the passes on all cores.
    constexpr std::size_t kPiece = 16384;
    const std::size_t pieces = (n + kPiece - 1) / kPiece;
    // The record of an id with its first chunk.
    auto first = [&read](std::uint32_t id) {
        Record r;
        r.id = id;
        r.offset = 0;
        r.chunk = read(id, r.offset);
        return r;
    };
    // Sorts a range of records whose first chunks no record outside it shares.
    // A range's first record differs from the one before it: that one lies in another part, or
    // in another group of equal chunks one chunk before.
    auto sortRange = [&read, startsNew](LargeVector<Record>& v, std::size_t begin, std::size_t end) {
        std::vector<Range> pending{{begin, end}};
        while (!pending.empty()) {
            const Range range = pending.back();
            pending.pop_back();
            std::sort(v.begin() + static_cast<std::ptrdiff_t>(range.begin),
                      v.begin() + static_cast<std::ptrdiff_t>(range.end));
            for (std::size_t b = range.begin; b < range.end;) {
                std::size_t e = b + 1;
                while (e < range.end && v[e].chunk == v[b].chunk) ++e;
                // Equal chunks whose last code is not 0 may go on: read the next chunk. Those that
                // end in 0 hold the same sequence.
                if (startsNew) startsNew[b] = 1;
                if (e - b > 1 && (v[b].chunk.low & 0xFFFF) != 0) {
                    for (std::size_t k = b; k < e; ++k) v[k].chunk = read(v[k].id, v[k].offset);
                    pending.push_back({b, e});
                } else if (startsNew) {
                    std::fill(startsNew + b + 1, startsNew + e, std::uint8_t{0});
                }
                b = e;
            }
        }
    };
    const std::size_t parts = pieces < 4 ? 1 : std::min<std::size_t>(pieces, 4 * ParallelWorkers());
    LargeVector<Record> records(n);
    if (parts <= 1) {
        for (std::size_t i = 0; i < n; ++i) records[i] = first(ids[i]);
        sortRange(records, 0, n);
    } else {
        // Bounds between the parts from a regular sample of first chunks: a record goes after
        // every bound not above its chunk, so that equal chunks share a part.
        constexpr std::size_t kPerPart = 32;
        std::vector<CodeChunk> sample(parts * kPerPart);
        for (std::size_t s = 0; s < sample.size(); ++s) sample[s] = first(ids[s * n / sample.size()]).chunk;
        std::sort(sample.begin(), sample.end());
        std::vector<CodeChunk> bounds(parts - 1);
        for (std::size_t p = 0; p + 1 < parts; ++p) bounds[p] = sample[(p + 1) * kPerPart];
        auto partOf = [&bounds](const CodeChunk& chunk) {
            return static_cast<std::size_t>(std::upper_bound(bounds.begin(), bounds.end(), chunk) -
                                            bounds.begin());
        };
        // The first chunks are read twice, to count each part's records and to place them: that
        // costs less than a second array of every record in the order of the ids.
        std::vector<std::size_t> counts(pieces * parts, 0);
        RunParallel(pieces, [&](std::size_t p) {
            std::size_t* count = counts.data() + p * parts;
            for (std::size_t i = p * kPiece; i < std::min(n, (p + 1) * kPiece); ++i)
                ++count[partOf(first(ids[i]).chunk)];
        });
        // Each piece's records of a part go after those of the earlier parts and after the
        // earlier pieces' records of the same part.
        std::vector<std::size_t> starts(parts + 1, 0);
        std::size_t at = 0;
        for (std::size_t q = 0; q < parts; ++q) {
            starts[q] = at;
            for (std::size_t p = 0; p < pieces; ++p) {
                const std::size_t c = counts[p * parts + q];
                counts[p * parts + q] = at;
                at += c;
            }
        }
        starts[parts] = n;
        RunParallel(pieces, [&](std::size_t p) {
            std::size_t* next = counts.data() + p * parts;
            for (std::size_t i = p * kPiece; i < std::min(n, (p + 1) * kPiece); ++i) {
                const Record r = first(ids[i]);
                records[next[partOf(r.chunk)]++] = r;
            }
        });
        RunParallel(parts, [&](std::size_t q) { sortRange(records, starts[q], starts[q + 1]); });
    }
    RunParallel(pieces, [&](std::size_t p) {
        for (std::size_t i = p * kPiece; i < std::min(n, (p + 1) * kPiece); ++i) ids[i] = records[i].id;
    });
}
