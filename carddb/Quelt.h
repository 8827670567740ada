#pragma once
// Quelt: one card, an ordered list of up to 300 text values with a quoted flag each, a mark, a
// visible flag and a serial number.
//
// The values, their offsets and their flags live in one reference-counted block that copies of
// the card share until one of them changes (copy on write): an undo snapshot of a whole file
// costs one small object per card. Mark, visible flag and serial belong to each copy.
//
// Values are code page 932 texts without zero bytes. The line form of a card (one line of a
// comma or TAB file) is read by ParseLine and written by WriteLine; see QueltLine.cpp.
#include <cstdint>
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
    // Appends a value (InsertValue(-1), then SetValue, both through the virtual table).
    virtual void AppendValue(LPCTSTR text);
    // Inserts an empty quoted value at i (-1: at the end); i beyond the values, or a card that
    // already holds 300 values, does nothing.
    virtual void InsertValue(int i);
    // Replaces value i by a copy of the text; FALSE when i is outside the values or text is null.
    virtual BOOL SetValue(int i, LPCTSTR text);
    // n empty quoted values (one for n = 0).
    virtual void ResetEmpty(int n);
    virtual int GetSerial() const { return m_serial; }
    virtual void SetSerial(int n) { m_serial = n; }
    // Width of value i in the measuring context's current font.
    virtual int GetTextWidth(ITextMeasure& dc, int i) const;
    // No values; mark 0, visible.
    virtual void Clear();

    int GetCount() const { return m_block ? m_block->count : 0; }
    // Value i, zero-terminated (callers keep 0 <= i < GetCount()).
    LPCTSTR GetValue(int i) const { return Text() + Offsets()[i]; }
    int GetValueLength(int i) const {
        return static_cast<int>(Offsets()[i + 1] - Offsets()[i] - 1);
    }
    std::string_view ValueView(int i) const {
        return std::string_view(GetValue(i), static_cast<std::size_t>(GetValueLength(i)));
    }
    int GetQuoteFlag(int i) const { return Flags()[i]; }
    void SetQuoted(int i, int flag);

    int IsMarked() const { return m_mark; }
    void SetMark(int mark) { m_mark = mark; }
    int IsSelected() const { return m_visible; }
    void SetSelected(int visible) { m_visible = visible; }

    // ---- Line form --------------------------------------------------------------------------
    // Replaces every value by those of one line (comma, or TAB when tab is set). TRUE; FALSE for
    // an empty text (no values then).
    BOOL ParseLine(LPCTSTR line, BOOL tab);
    // The same over a text of known length; truncated (when given) tells whether values past the
    // 300th were left out.
    BOOL ParseLine(std::string_view line, BOOL tab, bool* truncated = nullptr);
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
    CString GetValueAsHtml(int i) const;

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
    // The shared block: header, count + 1 offsets into the text, count flags, the text (every
    // value followed by a zero byte).
    struct Block {
        int refs;
        int count;
        std::uint32_t textBytes;
        std::uint32_t pad;
        std::uint32_t* offsets() { return reinterpret_cast<std::uint32_t*>(this + 1); }
        BYTE* flags() { return reinterpret_cast<BYTE*>(offsets() + count + 1); }
        char* text() { return reinterpret_cast<char*>(flags() + count); }
    };
    static Block* AllocBlock(int count, std::size_t textBytes);
    static void ReleaseBlock(Block* b) noexcept;
    // Replaces the block by one built from these values and flags.
    void Rebuild(const std::string_view* values, const BYTE* flags, int count);
    // Makes the block this card's own before a change in place.
    void MakeOwnBlock();

    const std::uint32_t* Offsets() const { return m_block->offsets(); }
    const BYTE* Flags() const { return m_block->flags(); }
    const char* Text() const { return m_block->text(); }

private:
    friend class CQueltData;

    Block* m_block = nullptr;
    int m_mark = 0;
    int m_visible = 1;
    int m_serial = 0;
    // Position in the owner's list of all cards, renumbered by the owner when it is stale.
    int m_pos = 0;
};
