#pragma once
// The folded form of a text: its sequence of folded character codes under one set of fold flags,
// with the byte offset where each character starts. Folding a value once and comparing or
// searching the folded forms gives exactly the order, offsets and match lengths of
// CompareFolded and FindFoldedAt, without folding the same text again for every comparison.
// A folded pattern can also be searched for in plain texts (fold the pattern once per search).
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CFoldedText {
public:
    CFoldedText() = default;
    CFoldedText(std::string_view text, int flags, int start = 0) { Assign(text, flags, start); }

    // Folds text from the byte offset start on (offsets stay counted from the text's start).
    // The buffers are kept, so one object can fold value after value without allocating.
    void Assign(std::string_view text, int flags, int start = 0);

    int GetFlags() const { return m_flags; }
    int GetCount() const { return static_cast<int>(m_codes.size()); }
    const std::vector<std::uint16_t>& Codes() const { return m_codes; }
    // Byte offset where character i starts; OffsetOf(GetCount()) is where the text ends.
    int OffsetOf(int i) const { return m_offsets[static_cast<std::size_t>(i)]; }

    // Compares two folded forms as CompareFolded compares their texts.
    static int Compare(const CFoldedText& a, const CFoldedText& b);

    // Finds the folded pattern in this folded text; byte offset or -1, with the match length in
    // bytes of this text.
    int Find(const CFoldedText& pattern, int& matchLen) const;
    // Finds this folded pattern in a plain text from the byte offset start, folding the text
    // with the pattern's flags as it goes; as FindFoldedAt.
    int FindIn(std::string_view text, int& matchLen, int start = 0) const;
    // The byte length of a match of this folded pattern at the very start of a plain text, or
    // 0: the text is read only as far as the pattern goes (FindIn finding offset 0 is the same).
    int MatchPrefix(std::string_view text) const;
    // Lets FindIn step over the characters that cannot begin a match without folding them. It
    // costs a pass over the fold tables, so it pays for a pattern searched in many texts; a new
    // Assign forgets it.
    void PrepareSearch();
    // After PrepareSearch: false when no occurrence can begin anywhere in the text, because the
    // first characters read from one two-byte code each and the text holds their bytes in a row
    // nowhere (at any offset); true otherwise. A quick test of many values at once.
    bool MayOccurIn(std::string_view text) const;
    // Whether MayOccurIn can ever say false.
    bool HasPairAnchor() const { return m_pairAnchor; }
    // After PrepareSearch: whether the first character begins with one of a few bytes, which
    // NextAnchor then finds.
    bool HasAnchors() const { return m_anchorCount > 0; }
    // The offset of the first byte at or after from where an occurrence may begin, by the bytes
    // alone (a byte that begins the first character, with a byte after it that can go with it;
    // a lead byte before a 0 counts), or the text's size: a quick look over many values at once.
    std::size_t NextAnchor(std::string_view text, std::size_t from) const;

private:
    // The byte length of a match of this pattern at p (a character start before end), or 0;
    // charLen receives the length of the character read at p.
    int MatchAt(const unsigned char* p, const unsigned char* end, int& charLen) const;
    // FindIn by a scan for the bytes that can begin the first character.
    int FindAnchored(const unsigned char* t, std::size_t size, std::size_t start,
                     int& matchLen) const;

    // Every byte that can begin a character which reads as character i of this folded text
    // under its flags (voiced kana joined with their marks included).
    std::bitset<256> StartBytesOf(int i) const;
    // The one code (above 0xFF) that reads as character i, or 0 when there are more or none.
    unsigned OnlyCodeOf(int i) const;

    std::vector<std::uint16_t> m_codes;
    std::vector<int> m_offsets{0};
    int m_flags = 0;
    const std::uint16_t* m_map = nullptr;  // the fold table of the flags
    // Prepared for FindIn: per byte, 0 when a character starting with it may read as the first
    // one (or may join a mark), else the bytes its character takes.
    bool m_prepared = false;
    std::array<std::uint8_t, 256> m_skip{};
    // When few bytes can begin the first character: those bytes, scanned for directly (each
    // repeated over 16 bytes, as the scan compares them).
    std::array<std::uint8_t, 64> m_anchors{};
    int m_anchorCount = 0;
    // The bytes after an anchor that is a lead byte with which the two can begin the first
    // character: other pairs (hiragana, when the first character is a full-width letter of the
    // same lead byte) are passed over without reading them.
    std::bitset<256> m_anchorTrails;
    // The bytes of the leading characters that read from one two-byte code each (up to eight of
    // them): every occurrence begins with these bytes.
    bool m_pairAnchor = false;
    std::array<unsigned char, 16> m_literal{};
    std::size_t m_literalLen = 0;
};

// Folds text after text into their folded codes only, as CFoldedText folds them, without the
// offsets: for passes that fold a value of every card to compare or group them.
class CCodeFolder {
public:
    explicit CCodeFolder(int flags);
    // The folded codes of the text, valid until the next call (the buffer is kept).
    std::span<const std::uint16_t> Fold(std::string_view text);

private:
    int m_flags;
    const std::uint16_t* m_map;
    std::vector<std::uint16_t> m_codes;
};
