/*
 * Encodes, decodes and edits the byte blocks of memory-store rows. EncodeMemHead writes positions
 * as varints, DecodeMemPosition reads them and SkipMemPosition steps over them. NewMemRow builds a
 * block from a UGMemPiece, and SpliceMemRow replaces a byte range in place, growing the block
 * through StoreRealloc only when the new size exceeds its capacity.
 */
#include "UGMemRow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "UGStoreAlloc.h"

namespace {
// Seven bits per byte, lowest first, with the high bit set on every byte but the last: 300 is
// written as 0xAC 0x02 and read back as 0x2C | 2 << 7.
inline uint32_t ReadVarint(const unsigned char*& p) {
    uint32_t v = *p & 0x7F;
    int shift = 7;
    while (*p++ & 0x80) {
        v |= static_cast<uint32_t>(*p & 0x7F) << shift;
        shift += 7;
    }
    return v;
}
inline uint32_t WriteVarint(uint32_t v, unsigned char* out) {
    uint32_t n = 0;
    while (v >= 0x80) {
        out[n++] = static_cast<unsigned char>(v | 0x80);
        v >>= 7;
    }
    out[n++] = static_cast<unsigned char>(v);
    return n;
}
}  // namespace

UGMemPosition DecodeMemPosition(const unsigned char* p) {
    UGMemPosition pos;
    const unsigned char* start = p;
    pos.code = ReadVarint(p);
    // An odd code means the cell has a text, so the text's length varint and then its bytes
    // follow.
    if (pos.code & 1) {
        pos.textLength = ReadVarint(p);
        pos.text = reinterpret_cast<const char*>(p);
        p += pos.textLength;
    }
    pos.bytes = static_cast<uint32_t>(p - start);
    return pos;
}

uint32_t SkipMemPosition(const unsigned char* p) {
    if (*p == 0) return 1;
    // The code's lowest bit sits in the first byte, so an even first byte means there is no text.
    if (!(*p & 1)) {
        // A code without text: only the varint.
        uint32_t n = 1;
        while (p[n - 1] & 0x80) ++n;
        return n;
    }
    return DecodeMemPosition(p).bytes;
}

uint32_t EncodeMemHead(uint32_t setId, bool hasText, uint32_t textLength, unsigned char* out) {
    // Set 0 without text gives code 2 and with text gives code 3, leaving 0 for an empty position.
    // Each varint of a 32-bit value takes at most five bytes, which is where kMemHeadMax 10 comes
    // from.
    const uint32_t code = ((setId + 1) << 1) | (hasText ? 1u : 0u);
    uint32_t n = WriteVarint(code, out);
    if (hasText) n += WriteVarint(textLength, out + n);
    return n;
}

void UGMemPiece::WriteTo(unsigned char* out) const {
    if (zerosBefore) std::memset(out, 0, zerosBefore);
    out += zerosBefore;
    if (headLength) std::memcpy(out, head, headLength);
    out += headLength;
    if (textLength) std::memcpy(out, text, textLength);
    out += textLength;
    if (zerosAfter) std::memset(out, 0, zerosAfter);
}

UGMemRow* NewMemRow(int first, uint32_t count, const UGMemPiece& bytes, uint32_t* capacity) {
    const uint32_t size = bytes.Size();
    uint32_t room = capacity ? std::max(*capacity, size) : size;
    auto* row = static_cast<UGMemRow*>(StoreRealloc(nullptr, sizeof(UGMemRow) + room));
    // When the spare room cannot be had, the exact size is tried before giving up.
    if (!row && room > size) {
        room = size;
        row = static_cast<UGMemRow*>(StoreRealloc(nullptr, sizeof(UGMemRow) + room));
    }
    if (!row) return nullptr;
    row->first = first;
    row->count = count;
    row->size = size;
    bytes.WriteTo(row->Data());
    if (capacity) *capacity = room;
    return row;
}

bool SpliceMemRow(UGMemRow*& row, uint32_t* capacity, uint32_t from, uint32_t to, const UGMemPiece& bytes,
                  int countDelta, uint32_t room) {
    const uint32_t size = bytes.Size();
    const uint32_t oldSize = row->size;
    const uint32_t tail = oldSize - to;
    const uint32_t newSize = from + size + tail;
    const uint32_t have = capacity ? *capacity : oldSize;
    // A block that stays within its capacity is rewritten in place, with no allocation.
    if (newSize > have) {
        uint32_t ask = std::max(newSize, room);
        void* p = StoreRealloc(row, sizeof(UGMemRow) + ask);
        // If the larger request fails, the exact size is tried; a failed realloc keeps the old
        // block, so the row is unchanged when false is returned.
        if (!p && ask > newSize) {
            ask = newSize;
            p = StoreRealloc(row, sizeof(UGMemRow) + ask);
        }
        if (!p) return false;
        row = static_cast<UGMemRow*>(p);
        if (capacity) *capacity = ask;
    }
    unsigned char* d = row->Data();
    // The tail moves before the new bytes are written, because the new bytes may overlap its old
    // place.
    if (tail) std::memmove(d + from + size, d + to, tail);
    bytes.WriteTo(d + from);
    row->size = newSize;
    row->count = static_cast<uint32_t>(static_cast<int>(row->count) + countDelta);
    // Only a block held to its size is trimmed; a block with a capacity keeps its spare room.
    if (!capacity && newSize < oldSize) TrimMemRow(row);
    return true;
}

void TrimMemRow(UGMemRow*& row) {
    // A shrink that fails keeps the larger block, which is as good.
    if (void* p = std::realloc(row, sizeof(UGMemRow) + row->size)) row = static_cast<UGMemRow*>(p);
}

void FreeMemRow(UGMemRow* row) { StoreFree(row); }
