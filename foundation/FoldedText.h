#pragma once
// The folded form of a text: its sequence of folded character codes under one set of fold flags,
// with the byte offset where each character starts. Folding a value once and comparing or
// searching the folded forms gives exactly the order, offsets and match lengths of
// CompareFolded and FindFoldedAt, without folding the same text again for every comparison.
// A folded pattern can also be searched for in plain texts (fold the pattern once per search).
#include <array>
#include <bitset>
#include <cstdint>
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
    // Lets FindIn step over the characters that cannot begin a match without folding them. It
    // costs a pass over the fold tables, so it pays for a pattern searched in many texts; a new
    // Assign forgets it.
    void PrepareSearch();

private:
    // Every byte that can begin a character which reads as character i of this folded text
    // under its flags (voiced kana joined with their marks included).
    std::bitset<256> StartBytesOf(int i) const;

    std::vector<std::uint16_t> m_codes;
    std::vector<int> m_offsets{0};
    int m_flags = 0;
    const std::uint16_t* m_map = nullptr;  // the fold table of the flags
    // Prepared for FindIn: per byte, 0 when a character starting with it may read as the first
    // one (or may join a mark), else the bytes its character takes.
    bool m_prepared = false;
    std::array<std::uint8_t, 256> m_skip{};
};
