#include "UGMemRow.h"

#include <cstdlib>
#include <cstring>

#include "UGStoreAlloc.h"

namespace {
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
    if (!(*p & 1)) {
        // A code without text: only the varint.
        uint32_t n = 1;
        while (p[n - 1] & 0x80) ++n;
        return n;
    }
    return DecodeMemPosition(p).bytes;
}

uint32_t EncodeMemHead(uint32_t setId, bool hasText, uint32_t textLength, unsigned char* out) {
    const uint32_t code = ((setId + 1) << 1) | (hasText ? 1u : 0u);
    uint32_t n = WriteVarint(code, out);
    if (hasText) n += WriteVarint(textLength, out + n);
    return n;
}

UGMemRow* NewMemRow(int first, uint32_t count, const unsigned char* bytes, uint32_t size) {
    auto* row = static_cast<UGMemRow*>(StoreRealloc(nullptr, sizeof(UGMemRow) + size));
    if (!row) return nullptr;
    row->first = first;
    row->count = count;
    row->size = size;
    if (size) std::memcpy(row->Data(), bytes, size);
    return row;
}

bool SpliceMemRow(UGMemRow*& row, uint32_t from, uint32_t to, const unsigned char* bytes, uint32_t size,
                  int countDelta) {
    const uint32_t oldSize = row->size;
    const uint32_t tail = oldSize - to;
    const uint32_t newSize = from + size + tail;
    if (newSize > oldSize) {
        void* p = StoreRealloc(row, sizeof(UGMemRow) + newSize);
        if (!p) return false;
        row = static_cast<UGMemRow*>(p);
    }
    unsigned char* d = row->Data();
    if (tail) std::memmove(d + from + size, d + to, tail);
    if (size) std::memcpy(d + from, bytes, size);
    row->size = newSize;
    row->count = static_cast<uint32_t>(static_cast<int>(row->count) + countDelta);
    if (newSize < oldSize) {
        // A shrink that fails keeps the larger block, which is as good.
        if (void* p = std::realloc(row, sizeof(UGMemRow) + newSize)) row = static_cast<UGMemRow*>(p);
    }
    return true;
}

void FreeMemRow(UGMemRow* row) { StoreFree(row); }
