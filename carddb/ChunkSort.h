#pragma once
// Sorting texts by their character codes twelve characters at a time (a most-significant-first
// radix over 192-bit chunks): each round sorts small records in memory, and only texts still
// equal after a chunk read their next one. Long shared beginnings (e-mail addresses, numbered
// names) thus cost one read of the text per twelve characters instead of one per comparison.
// Large sorts are shared out over the cores.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "LargePageAllocator.h"
#include "Parallel.h"

// Twelve 16-bit character codes, the first in the highest bits; 0 past the end of a text.
struct CodeChunk {
    static constexpr int kCodes = 12;
    std::uint64_t high = 0;
    std::uint64_t middle = 0;
    std::uint64_t low = 0;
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
// parts that follow one another in order, each then sorted on a core of its own.
template <class Reader>
void SortByChunks(std::vector<std::uint32_t>& ids, Reader read) {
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
    LargeVector<Record> records(n);
    RunParallel(pieces, [&](std::size_t p) {
        for (std::size_t i = p * kPiece; i < std::min(n, (p + 1) * kPiece); ++i) {
            Record& r = records[i];
            r.id = ids[i];
            r.offset = 0;
            r.chunk = read(r.id, r.offset);
        }
    });
    // Sorts a range of records whose first chunks no record outside it shares.
    auto sortRange = [&read](LargeVector<Record>& v, std::size_t first, std::size_t last) {
        std::vector<Range> pending{{first, last}};
        while (!pending.empty()) {
            const Range range = pending.back();
            pending.pop_back();
            std::sort(v.begin() + static_cast<std::ptrdiff_t>(range.begin),
                      v.begin() + static_cast<std::ptrdiff_t>(range.end));
            for (std::size_t b = range.begin; b < range.end;) {
                std::size_t e = b + 1;
                while (e < range.end && v[e].chunk == v[b].chunk) ++e;
                // Equal chunks whose last code is not 0 may go on: read the next chunk.
                if (e - b > 1 && (v[b].chunk.low & 0xFFFF) != 0) {
                    for (std::size_t k = b; k < e; ++k) v[k].chunk = read(v[k].id, v[k].offset);
                    pending.push_back({b, e});
                }
                b = e;
            }
        }
    };
    const std::size_t parts = pieces < 4 ? 1 : std::min<std::size_t>(pieces, 4 * ParallelWorkers());
    if (parts <= 1) {
        sortRange(records, 0, n);
    } else {
        // Bounds between the parts from a regular sample of first chunks: a record goes after
        // every bound not above its chunk, so that equal chunks share a part.
        constexpr std::size_t kPerPart = 32;
        std::vector<CodeChunk> sample(parts * kPerPart);
        for (std::size_t s = 0; s < sample.size(); ++s) sample[s] = records[s * n / sample.size()].chunk;
        std::sort(sample.begin(), sample.end());
        std::vector<CodeChunk> bounds(parts - 1);
        for (std::size_t p = 0; p + 1 < parts; ++p) bounds[p] = sample[(p + 1) * kPerPart];
        LargeVector<std::uint32_t> partOf(n);
        std::vector<std::size_t> counts(pieces * parts, 0);
        RunParallel(pieces, [&](std::size_t p) {
            std::size_t* count = counts.data() + p * parts;
            for (std::size_t i = p * kPiece; i < std::min(n, (p + 1) * kPiece); ++i) {
                const auto part = static_cast<std::uint32_t>(
                    std::upper_bound(bounds.begin(), bounds.end(), records[i].chunk) - bounds.begin());
                partOf[i] = part;
                ++count[part];
            }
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
        LargeVector<Record> split(n);
        RunParallel(pieces, [&](std::size_t p) {
            std::size_t* next = counts.data() + p * parts;
            for (std::size_t i = p * kPiece; i < std::min(n, (p + 1) * kPiece); ++i)
                split[next[partOf[i]]++] = records[i];
        });
        records.swap(split);
        RunParallel(parts, [&](std::size_t q) { sortRange(records, starts[q], starts[q + 1]); });
    }
    RunParallel(pieces, [&](std::size_t p) {
        for (std::size_t i = p * kPiece; i < std::min(n, (p + 1) * kPiece); ++i) ids[i] = records[i].id;
    });
}
