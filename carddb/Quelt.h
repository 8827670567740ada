#pragma once
// Quelt: one card, an ordered list of up to 300 text values with a quoted flag each, a mark, a
// visible flag and a serial number.
//
// The values, their offsets and their flags live in one reference-counted block that copies of
// the card share until one of them changes (copy on write). Mark, visible flag and serial belong
// to each copy. The card data and its undo snapshot share the card objects themselves until one
// of them changes a card (see CCardList and CQueltData::WritableCardAt).
//
// Values are code page 932 texts without zero bytes. The line form of a card (one line of a
// comma or TAB file) is read by ParseLine and written by WriteLine; see QueltLine.cpp.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"
#include "Collections.h"
#include "Object.h"
#include "WinTypes.h"

class CTextFile;
class ITextMeasure;

class Quelt : public CObject {
public:
    static constexpr int kMaxValues = 300;
    struct Block;
    class BlockBatch;

    Quelt();
    // A card parsed from a comma line.
    explicit Quelt(LPCTSTR line);
    Quelt(const Quelt& other);
    Quelt& operator=(const Quelt& other);
    ~Quelt() override;

    // Cards come from a pool: a file of a million cards costs a million small objects, and
    // every undo snapshot as many again. Derived classes of another size use the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // ---- Values ----------------------------------------------------------------------------
    // Removes value i; an index outside the values does nothing.
    virtual void DeleteValue(int i);
    // Removes the values at these indices (increasing, each once) in one step; indices outside
    // the values are passed over.
    void DeleteValues(const std::vector<int>& indices);
    // Appends a value (InsertValue(-1), then SetValue, both through the virtual table).
    virtual void AppendValue(LPCTSTR text);
    // Inserts an empty quoted value at i (-1: at the end); i beyond the values, or a card that
    // already holds 300 values, does nothing.
    virtual void InsertValue(int i);
    // Replaces value i by a copy of the text; FALSE when i is outside the values or text is null.
    virtual BOOL SetValue(int i, LPCTSTR text);
    // SetValue without a message: false when i is outside the values or memory runs out (the
    // value then stays as it was). Cards whose values no other card shares may be given values
    // this way on several threads at once, each card by one thread.
    bool ReplaceValue(int i, std::string_view text);
    // One value to store (ReplaceValues).
    struct ValueStore {
        int item;
        std::string_view text;
    };
    // Stores several values in one step, as ReplaceValue one after another would (for an item
    // stored twice the later store holds), building at most one new block. The block the card
    // held is not released but handed to the caller in *replaced (null when none was), so that a
    // pass on several threads can release them all afterwards on one thread. The new block comes
    // from the batch when one is given (the calling thread's own), else from the heap. False,
    // changing nothing, when an item is outside the values or memory runs out.
    bool ReplaceValues(const ValueStore* stores, int n, Block** replaced, BlockBatch* batch = nullptr);
    // n empty quoted values (one for n = 0).
    virtual void ResetEmpty(int n);
    // Replaces every value by these (at most 300) with their quoted flags; FALSE, leaving the
    // card unchanged, when memory runs out.
    BOOL SetValues(const std::string_view* values, const BYTE* flags, int count);
    virtual int GetSerial() const { return m_serial; }
    virtual void SetSerial(int n) { m_serial = n; }
    // Width of value i in the measuring context's current font.
    virtual int GetTextWidth(ITextMeasure& dc, int i) const;
    // No values; mark 0, visible.
    virtual void Clear();

    int GetCount() const { return m_block ? m_block->count : 0; }
    // Value i, zero-terminated (callers keep 0 <= i < GetCount()).
    LPCTSTR GetValue(int i) const { return Text() + m_block->Offset(i); }
    int GetValueLength(int i) const {
        return static_cast<int>(m_block->Offset(i + 1) - m_block->Offset(i) - 1);
    }
    std::string_view ValueView(int i) const {
        return std::string_view(GetValue(i), static_cast<std::size_t>(GetValueLength(i)));
    }
    int GetQuoteFlag(int i) const { return m_block->Flag(i) ? 1 : 0; }
    void SetQuoted(int i, int flag);

    int IsMarked() const { return m_mark; }
    void SetMark(int mark) { m_mark = static_cast<std::int16_t>(mark); }
    int IsSelected() const { return m_visible; }
    void SetSelected(int visible) { m_visible = static_cast<std::int16_t>(visible); }

    // ---- Line form --------------------------------------------------------------------------
    // Replaces every value by those of one line (comma, or TAB when tab is set). TRUE; FALSE for
    // an empty text (no values then).
    BOOL ParseLine(LPCTSTR line, BOOL tab);
    // The same over a text of known length; truncated (when given) tells whether values past the
    // 300th were left out.
    BOOL ParseLine(std::string_view line, BOOL tab, bool* truncated = nullptr);
    // The values of one line parsed as ParseLine parses them, in a block that no card holds yet;
    // any thread may call this (nothing shared is touched). Null when memory runs out.
    // A card's values, shared by its copies: an 8-byte header, count + 1 offsets into the text
    // (8 bits each while the text fits them, else 16, else 32; the last is the text's length),
    // the quoted flags as bits (value i: bit i % 8 of byte i / 8), the text (every value
    // followed by a zero byte), and the few bytes that let the last offset be read as 32 bits.
    struct Block {
        // Where a block's memory comes from: its own allocation, or a batch's allocation of
        // one of two sizes, which starts at the block's address rounded down to that size.
        enum Home : std::uint8_t { kAlone = 0, kSmallSlab = 1, kLargeSlab = 2 };
        std::atomic<int> refs;  // cards on several threads may drop their shares at once
        std::uint16_t count;
        std::uint8_t shift;  // offsets are 1 << shift bytes each
        std::uint8_t home;
        // The offsets' shift for a text of this many bytes.
        static int ShiftFor(std::size_t textBytes) { return textBytes <= 0xFF ? 0 : textBytes <= 0xFFFF ? 1 : 2; }
        // The bytes of a block of count values and room for textBytes of text, its offsets
        // 1 << shift bytes each.
        static std::size_t Bytes(int shift, std::size_t count, std::size_t textBytes) {
            const std::size_t tail = FlagBytes(count) + textBytes;
            const std::size_t reach = 4u - (1u << shift);  // read past the last offset
            return sizeof(Block) + ((count + 1) << shift) + (tail < reach ? reach : tail);
        }
        // One unaligned 32-bit load, masked to the offset's width (every offset has at least
        // three bytes of the block after its first one).
        std::uint32_t Offset(int i) const {
            std::uint32_t v;
            std::memcpy(&v, reinterpret_cast<const char*>(this + 1) + (static_cast<std::size_t>(i) << shift), 4);
            return v & (0xFFFFFFFFu >> (32u - (8u << shift)));
        }
        void SetOffset(int i, std::uint32_t at) {
            char* to = reinterpret_cast<char*>(this + 1) + (static_cast<std::size_t>(i) << shift);
            if (shift == 0) {
                *reinterpret_cast<std::uint8_t*>(to) = static_cast<std::uint8_t>(at);
            } else if (shift == 1) {
                const auto v = static_cast<std::uint16_t>(at);
                std::memcpy(to, &v, 2);
            } else {
                std::memcpy(to, &at, 4);
            }
        }
        std::size_t OffsetBytes() const { return (static_cast<std::size_t>(count) + 1) << shift; }
        static std::size_t FlagBytes(std::size_t values) { return (values + 7) / 8; }
        BYTE* flagBits() { return reinterpret_cast<BYTE*>(this + 1) + OffsetBytes(); }
        const BYTE* flagBits() const { return reinterpret_cast<const BYTE*>(this + 1) + OffsetBytes(); }
        bool Flag(int i) const { return (flagBits()[i >> 3] >> (i & 7)) & 1; }
        void SetFlag(int i, bool quoted) {
            BYTE& bits = flagBits()[i >> 3];
            const BYTE bit = static_cast<BYTE>(1u << (i & 7));
            bits = static_cast<BYTE>(quoted ? bits | bit : bits & ~bit);
        }
        char* text() { return reinterpret_cast<char*>(flagBits() + FlagBytes(count)); }
        const char* text() const { return reinterpret_cast<const char*>(flagBits() + FlagBytes(count)); }
        // The text's length, zero bytes included (the offset past the last value).
        std::uint32_t TextBytes() const { return Offset(count); }
        // Sets the header of a block laid out for count values and room for bytes of text,
        // keeping its home; no value is quoted yet.
        void Init(int values, std::size_t bytes) {
            refs.store(1, std::memory_order_relaxed);
            count = static_cast<std::uint16_t>(values);
            shift = static_cast<std::uint8_t>(ShiftFor(bytes));
            std::memset(flagBits(), 0, FlagBytes(count));
        }
        // Sets every flag from one byte per value (nonzero: quoted).
        void SetFlags(const BYTE* flags) {
            std::memset(flagBits(), 0, FlagBytes(count));
            for (int i = 0; i < count; ++i)
                if (flags[i]) flagBits()[i >> 3] |= static_cast<BYTE>(1u << (i & 7));
        }
    };
    static Block* ParseBlock(std::string_view line, BOOL tab, bool* truncated);
    // The same for a very large line, which the parse takes instead of copying it (the line is
    // left empty); a line with room for one more byte is not copied at all.
    static Block* ParseBlockTaking(std::string& line, BOOL tab, bool* truncated);
    // Blocks parsed in bulk on one thread, packed into a few large allocations, each of which
    // goes when the last of its blocks (and the batch) has gone: a file of a million cards costs
    // a few hundred allocations instead of a million. Not shared between threads.
    class BlockBatch {
    public:
        // large: the batch will hold many megabytes (it then takes them in large pages).
        explicit BlockBatch(bool large = false) : m_large(large) {}
        BlockBatch(const BlockBatch&) = delete;
        BlockBatch& operator=(const BlockBatch&) = delete;
        ~BlockBatch();
        // Parses a line as ParseLine does into a block of the batch, to be given to a card or
        // freed; null for an empty line. Throws when memory runs out.
        Block* Parse(std::string_view line, BOOL tab, bool* truncated);
        // The same for a line that needs no pre-pass (no zero byte, no line feed, no doubled
        // quote after its first byte), read straight from the line into the block in one scan;
        // null for any other line, which Parse reads.
        Block* ParseDirect(std::string_view line, BOOL tab, bool* truncated);
        // A block of the batch for count values and textBytes of text, its header set (no value
        // quoted); the caller writes its offsets and text. Throws when memory runs out.
        Block* New(int count, std::size_t textBytes) {
            Block* b = Place(count, textBytes);
            b->Init(count, textBytes);
            return b;
        }
        // Ends the batch's use of its current allocation, giving the system back the memory
        // past its last block: a batch that will place no more blocks leaves no unused tail
        // resident. The blocks stay; a later Parse or New starts a new allocation.
        void ReleaseTail() noexcept;

    private:
        // Room for a block in the current allocation, or in a new one.
        Block* Place(int count, std::size_t textBytes);
        void Drop() noexcept;
        bool m_large;
        char* m_slab = nullptr;
        std::size_t m_used = 0;
        std::size_t m_size = 0;
    };
    // Cards made on a worker thread, each with a block of a batch; they are given to the card
    // data later on the card data's thread. In pooled builds the cards take the slots of cards
    // that went (runs of them from the pool), else slots carved from new slabs, which become
    // part of the pool's memory for good. The maker is destroyed on the card data's thread (its
    // unused slots go to the pool).
    class CardMaker {
    public:
        CardMaker() = default;
        CardMaker(const CardMaker&) = delete;
        CardMaker& operator=(const CardMaker&) = delete;
        ~CardMaker();
        // A new visible card holding the block, counted as held once: it is to be taken by one
        // owning card list (push_back_held) or deleted. Throws when memory runs out.
        Quelt* Make(Block* block);
        // Deletes a card of this maker's that no list took, on the maker's thread; its slot
        // serves the maker's next card.
        void Unmake(Quelt* card) noexcept;

    private:
        void* m_run = nullptr;  // free slots taken from the pool, linked
        char* m_next = nullptr;
        char* m_end = nullptr;
    };
    // Bytes taken from the system for pooled cards so far (they are reused, never given back).
    static std::size_t CardSlotBytes();
    // Frees a block from ParseBlock that no card took.
    static void FreeBlock(Block* b) noexcept { ReleaseBlock(b); }
    // Gives the card a block from ParseBlock in place of its values.
    void TakeBlock(Block* b) noexcept;
    // Value i in its one-line form (direction 0) or back from it (direction 1).
    CString GetEncodedValue(int i, int direction) const;
    // The card as one comma line in the one-line form, ending with a line feed.
    CString MakeCsvLine() const;
    // Writes the card as one record; multiLine chooses the form in which line breaks stay line
    // breaks inside quotes. Quoted flags may be raised (see QueltLine.cpp).
    void WriteLine(CTextFile& file, BOOL multiLine, BOOL tab);
    // Appends the record to out in code page 932 (what WriteLine writes).
    void AppendLine(std::string& out, BOOL multiLine, BOOL tab);
    // The same without changing the card: the items whose quoted flag writing raises are
    // appended to raised, in increasing order, for the caller to raise. crLf ends lines with
    // CR LF, as they are on the disk.
    void AppendLine(std::string& out, BOOL multiLine, BOOL tab, std::vector<int>& raised,
                    bool crLf = false) const;

    // ---- Services ---------------------------------------------------------------------------
    // Index of the first value equal to the text under every fold flag, -1 when none.
    int FindValue(LPCTSTR text) const;
    BOOL HasLineBreak(int i) const;
    int GetLineCount(int i) const;
    int GetTotalLength() const;
    BOOL IsEqual(const Quelt& other) const;
    BOOL HasSameValues(const Quelt& other, const CUIntArray& items) const;
    // The value for an HTML page, escaped: one full-width blank for an empty value, a link to
    // itself for an address, an image for a picture file name.
    CString GetValueAsHtml(int i) const;
    // The same, appended to out.
    void AppendValueAsHtml(std::string& out, int i) const;

    // Appends empty quoted values up to n values, in one step.
    void PadValues(int n);
    // Empties every value, keeping the flags.
    void EmptyAllValues();

    // Exchanges the values (not mark, visible flag or serial) of two cards in constant time.
    void SwapValues(Quelt& other) noexcept;
    // Exchanges two values of this card with their flags.
    void SwapValuePair(int a, int b);

    // Bytes of memory this card's values hold (its shared block counted in full).
    std::size_t BlockBytes() const;

protected:
    static Block* AllocBlock(int count, std::size_t textBytes);
    static std::size_t BlockSize(int count, std::size_t textBytes) {
        return Block::Bytes(Block::ShiftFor(textBytes), static_cast<std::size_t>(count), textBytes);
    }
    // Writes the header, offsets, flags and text of a block of these values into b.
    static void FillBlock(Block* b, const std::string_view* values, const BYTE* flags, int count,
                          std::size_t textBytes);
    // A new block of these values and flags; null for no values; throws when memory runs out.
    static Block* MakeBlock(const std::string_view* values, const BYTE* flags, int count);
    static void ReleaseBlock(Block* b) noexcept;
    // Replaces the block by one built from these values and flags.
    void Rebuild(const std::string_view* values, const BYTE* flags, int count);
    // Makes the block this card's own before a change in place.
    void MakeOwnBlock();

    // The quoted flags, one byte each (0 or 1).
    std::vector<BYTE> FlagList() const;
    const char* Text() const { return static_cast<const Block*>(m_block)->text(); }

private:
    friend class CQueltData;
    friend class CCardList;

    Block* m_block = nullptr;
    std::int16_t m_mark = 0;
    std::int16_t m_visible = 1;
    int m_serial = 0;
    // Position in the owner's list of all cards, renumbered by the owner when it is stale.
    int m_pos = 0;
    // The chunks of card lists that hold this card (see CCardList); a copy starts with none.
    int m_refs = 0;
};
