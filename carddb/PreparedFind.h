#pragma once
// CPreparedFind: a find condition (match type, search text, fold flags) made ready for testing
// many values: the words of a word search, the folded search text, and the shape and number of
// the comparison types. Preparing again for the same condition costs one comparison, so the
// card data prepares before every card and each operation prepares in effect once.
// The regular-expression type is tested by the card data's regular expression, not here.
#include <cstdint>
#include <string_view>
#include <vector>

#include "CString.h"
#include "Collections.h"
#include "FoldedText.h"

class Quelt;

class CPreparedFind {
public:
    // How a card fares when it is tested from its first searched item on: passed over before
    // its items are looked at (by the mark pre-filter, or for an empty search text), searched
    // without a match, matched at once by its mark, or matched in one of its items.
    enum class CardOutcome { Passed, NoMatch, ByMark, InItem };

    void Prepare(int type, const CString& text, int flags);

    // Whether the value (zero-terminated after its end) matches under the prepared type 0-9.
    // When it does and the type gives a stretch (types 0, 2, 3), start and end receive it as
    // byte offsets in the value; otherwise they are left alone. Once prepared, values may be
    // matched on several threads at a time.
    bool Match(std::string_view value, int& start, int& end) const;

    // Tests a card as the card data's matching does from the first searched item on, for the
    // prepared types 0-9, with the mark pre-filter mark (0-4) and the searched items; it only
    // reads, so many cards may be tested on several threads at a time.
    CardOutcome TestCard(const Quelt& card, const CUIntArray& items, int mark) const;
    // False when no searched value of the card can match, found by one quick look over the
    // card's text for the bytes a match must begin with (types 0, 2 and 3 whose words begin with
    // a character only one code reads as); true when the values must be tested.
    bool MayMatchCard(const Quelt& card, const CUIntArray& items) const;
    // The values of the card that may match (bit i for value i), found by one look over the
    // card's text for the bytes a match begins with (types 0 with one word and 2); every bit
    // when the look cannot tell. The others cannot match.
    std::uint64_t MayMatchValues(const Quelt& card) const;
    // Whether a match of the prepared type records the matched stretch.
    bool GivesStretch() const { return m_type == 0 || m_type == 2 || m_type == 3; }

    // The words of a word-search text and the operator in front of each (0 or, 1 and).
    static void SplitWords(const CString& text, CStringArray& words, CUIntArray& operators);

private:
    // How types 4-7 compare, by the shape of the search text.
    enum class Shape { Time, Date, MonthDay, YearMonth, Number, Text };

    bool MatchWords(std::string_view value, int& start, int& end) const;
    bool MatchOrder(std::string_view value) const;
    // The value's number for a comparison of this shape; false when the value lacks the shape's
    // separator.
    bool ValueNumber(std::string_view value, double& v) const;

    bool m_ready = false;
    int m_type = 0;
    CString m_text;
    int m_flags = 0;

    CFoldedText m_pattern;             // the search text, folded
    std::vector<CFoldedText> m_words;  // type 0
    std::vector<UINT> m_operators;
    bool m_cardScan = false;      // MayMatchCard can say false
    Shape m_shape = Shape::Text;  // types 4-7
    double m_w = 0;
};
