#pragma once
// One row of the memory store, held in a single block: the row's positions from its first
// column on. A position is a varint code: 0 when nothing is stored there; otherwise
// (set id + 1) * 2, plus 1 when the cell has a text, whose byte length (a varint) and bytes follow.
#include <cstdint>

struct UGMemRow {
    int32_t first;   // column of the first position (0 or less)
    uint32_t count;  // number of positions
    uint32_t size;   // bytes of the positions

    unsigned char* Data() { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(this + 1); }
    int Last() const { return first + static_cast<int>(count) - 1; }
};

struct UGMemPosition {
    uint32_t code = 0;
    const char* text = nullptr;
    uint32_t textLength = 0;
    uint32_t bytes = 0;  // the whole position

    bool Stored() const { return code != 0; }
    bool HasText() const { return (code & 1) != 0; }
    uint32_t SetId() const { return (code >> 1) - 1; }
};

// At most this many bytes in a position's head (code and text length).
constexpr uint32_t kMemHeadMax = 10;

// New bytes for a row: empty positions, then a position's head and text, then empty positions.
struct UGMemPiece {
    uint32_t zerosBefore = 0;
    const unsigned char* head = nullptr;
    uint32_t headLength = 0;
    const char* text = nullptr;
    uint32_t textLength = 0;
    uint32_t zerosAfter = 0;

    uint32_t Size() const { return zerosBefore + headLength + textLength + zerosAfter; }
    void WriteTo(unsigned char* out) const;
};

UGMemPosition DecodeMemPosition(const unsigned char* p);
// The byte length of the position at p.
uint32_t SkipMemPosition(const unsigned char* p);
// Writes a stored position's head; answers its length.
uint32_t EncodeMemHead(uint32_t setId, bool hasText, uint32_t textLength, unsigned char* out);
// A new row of count positions made of the given bytes, with room for capacity bytes (at least
// its size; the room taken is written back); null when memory runs out.
UGMemRow* NewMemRow(int first, uint32_t count, const UGMemPiece& bytes, uint32_t* capacity);
// Replaces the bytes [from, to) by the given ones and adds countDelta positions. False, with
// the row unchanged, when memory runs out. capacity: the room the block has for positions, kept
// when it shrinks and raised to at least room when it must grow; null for a block held to its
// size.
bool SpliceMemRow(UGMemRow*& row, uint32_t* capacity, uint32_t from, uint32_t to, const UGMemPiece& bytes,
                  int countDelta, uint32_t room = 0);
// Gives back the room a block has beyond its size.
void TrimMemRow(UGMemRow*& row);
void FreeMemRow(UGMemRow* row);
