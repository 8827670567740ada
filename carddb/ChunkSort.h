#pragma once
// Sorting texts by their character codes twelve characters at a time (a most-significant-first
// radix over 192-bit chunks): each round sorts small records in memory, and only texts still
// equal after a chunk read their next one. Long shared beginnings (e-mail addresses, numbered
// names) thus cost one read of the text per twelve characters instead of one per comparison.
#include <algorithm>
#include <cstdint>
#include <vector>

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
// of the id's sequence from the offset on (codes are never 0) and moves the offset past them.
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
    std::vector<Record> records(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Record& r = records[i];
        r.id = ids[i];
        r.offset = 0;
        r.chunk = read(r.id, r.offset);
    }
    struct Range {
        std::size_t begin, end;
    };
    std::vector<Range> pending{{0, records.size()}};
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        std::sort(records.begin() + static_cast<std::ptrdiff_t>(range.begin),
                  records.begin() + static_cast<std::ptrdiff_t>(range.end));
        for (std::size_t b = range.begin; b < range.end;) {
            std::size_t e = b + 1;
            while (e < range.end && records[e].chunk == records[b].chunk) ++e;
            // Equal chunks whose last code is not 0 may go on: read the next chunk.
            if (e - b > 1 && (records[b].chunk.low & 0xFFFF) != 0) {
                for (std::size_t k = b; k < e; ++k)
                    records[k].chunk = read(records[k].id, records[k].offset);
                pending.push_back({b, e});
            }
            b = e;
        }
    }
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = records[i].id;
}
