#pragma once
// CPreparedFind: a find condition (match type, search text, fold flags) made ready for testing
// many values: the words of a word search, the folded search text, and the shape and number of
// the comparison types. Preparing again for the same condition costs one comparison, so the
// card data prepares before every card and each operation prepares in effect once.
// The regular-expression type is tested by the card data's regular expression, not here.
#include <string_view>
#include <vector>

#include "CString.h"
#include "Collections.h"
#include "FoldedText.h"

class CPreparedFind {
public:
    void Prepare(int type, const CString& text, int flags);

    // Whether the value (zero-terminated after its end) matches under the prepared type 0-9.
    // When it does and the type gives a stretch (types 0, 2, 3), start and end receive it as
    // byte offsets in the value; otherwise they are left alone.
    bool Match(std::string_view value, int& start, int& end);

    // The words of a word-search text and the operator in front of each (0 or, 1 and).
    static void SplitWords(const CString& text, CStringArray& words, CUIntArray& operators);

private:
    // How types 4-7 compare, by the shape of the search text.
    enum class Shape { Time, Date, MonthDay, YearMonth, Number, Text };

    bool MatchWords(std::string_view value, int& start, int& end);
    bool MatchOrder(std::string_view value);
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
    Shape m_shape = Shape::Text;  // types 4-7
    double m_w = 0;
    CFoldedText m_scratch;  // a value folded for type 3
};
