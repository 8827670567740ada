/*
 * Splits code page 932 texts by stepping one whole character at a time with CharLen932, so only a
 * single-byte character is ever compared with a separator byte. Every splitter appends to the
 * caller's array without clearing it. The bracket and quote splitters share the SplitNested loop
 * and differ only in a lambda whose depth or quote flag is captured by reference. That lambda is
 * called for each one-byte character in order, so the nesting is updated before the separator
 * test. QuoteItemsWithSpaces builds on SplitByString.
 */
#include "CharText.h"
#include "ListText.h"

#include <cstring>
#include <string_view>

#include "Mbcs.h"

namespace {


// The byte length of the character at i, with CharLen932 limited to the bytes left from i onward.
int Step(std::string_view s, std::size_t i) {
    return CharLen932(s.data() + i, static_cast<int>(s.size() - i));
}

// Whether the one-byte character c is one of the separator bytes.
bool IsSeparator(char c, std::string_view separators) {
    return separators.find(c) != std::string_view::npos;
}

void Add(CStringArray& pieces, std::string_view piece) { pieces.Add(CString(piece)); }

// The common loop of the two nesting splitters. 'outside' sees every one-byte character, keeps
// the nesting up to date and tells whether a separator there counts (it stands outside).
template <class Nesting>
void SplitNested(std::string_view s, std::string_view separators, Nesting outside, CStringArray& pieces) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size();) {
        const int n = Step(s, i);
        // outside() runs for every one-byte character, not only for separators, so each open,
        // close or quote byte updates the nesting; only then is the separator test made.
        if (n == 1 && outside(s[i]) && IsSeparator(s[i], separators)) {
            Add(pieces, s.substr(start, i - start));
            start = i + 1;
        }
        i += static_cast<std::size_t>(n);
    }
    // After a final separator, start equals the size, so no trailing empty piece is added: "a,,b,"
    // with "," gives "a", "", "b".
    if (start < s.size()) Add(pieces, s.substr(start));
}

}  // namespace

void SplitByString(LPCTSTR text, LPCTSTR separator, CStringArray& pieces) {
    const std::string_view s = TextView(text);
    const std::string_view sep = TextView(separator);
    if (s.empty()) return;
    // An empty separator would match at every position, so the whole text becomes the single
    // piece.
    if (sep.empty()) {
        Add(pieces, s);
        return;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size();) {
        // Matches are tried only at character boundaries, and a match skips the whole separator:
        // "a----b" with "--" gives "a", "", "b".
        if (s.compare(i, sep.size(), sep) == 0) {
            Add(pieces, s.substr(start, i - start));
            i += sep.size();
            start = i;
        } else {
            i += static_cast<std::size_t>(Step(s, i));
        }
    }
    if (start < s.size()) Add(pieces, s.substr(start));
}

void SplitByAnyChar(LPCTSTR text, LPCTSTR separators, CStringArray& pieces) {
    const std::string_view s = TextView(text);
    const std::string_view seps = TextView(separators);
    // Unlike the other splitters, an empty text gives one empty piece here.
    if (s.empty()) {
        pieces.Add(CString());
        return;
    }
    std::size_t start = 0;
    // inPiece records whether the scan is inside a run of non-separators, so each run of
    // separators ends at most one piece: " a  b " with " " gives "a", "b".
    bool inPiece = false;
    for (std::size_t i = 0; i < s.size();) {
        const int n = Step(s, i);
        const bool sep = n == 1 && IsSeparator(s[i], seps);
        if (sep && inPiece) {
            Add(pieces, s.substr(start, i - start));
            inPiece = false;
        } else if (!sep && !inPiece) {
            start = i;
            inPiece = true;
        }
        i += static_cast<std::size_t>(n);
    }
    if (inPiece) Add(pieces, s.substr(start));
}

void SplitOutsideBrackets(LPCTSTR text, LPCTSTR separators, char open, char close, CStringArray& pieces) {
    int depth = 0;
    SplitNested(TextView(text), TextView(separators),
                [&](char c) {
                    if (c == open) ++depth;
                    else if (c == close && depth > 0) --depth;
                    return depth == 0;
                },
                pieces);
}

void SplitOutsideQuotes(LPCTSTR text, LPCTSTR separators, char quote, CStringArray& pieces) {
    bool quoted = false;
    SplitNested(TextView(text), TextView(separators),
                [&](char c) {
                    // Each quote byte toggles the flag, and the quotes stay in the pieces:
                    // a,"b,c",d gives a, "b,c", d. An unmatched quote hides every later separator.
                    if (c == quote) quoted = !quoted;
                    return !quoted;
                },
                pieces);
}

// The depth starts at 0, so the text is expected to begin just after an opening byte: "a(b)c)d"
// with ')' and '(' returns 5.
int FindMatchingClose(LPCTSTR text, char close, char open) {
    const std::string_view s = TextView(text);
    int depth = 0;
    for (std::size_t i = 0; i < s.size();) {
        const int n = Step(s, i);
        if (n == 1) {
            if (s[i] == close) {
                if (depth == 0) return static_cast<int>(i);
                --depth;
            } else if (s[i] == open) {
                ++depth;
            }
        }
        i += static_cast<std::size_t>(n);
    }
    return -1;
}

void TrimStringArray(CStringArray& pieces) {
    for (int i = 0; i < pieces.GetSize(); ++i) pieces[i].Trim();
}

CString QuoteItemsWithSpaces(LPCTSTR text, LPCTSTR separator, LPCTSTR quote) {
    CStringArray pieces;
    SplitByString(text, separator, pieces);
    const std::string_view q = TextView(quote);
    CString out;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        const CString& piece = pieces[i];
        if (i > 0) out += separator;
        // The prefix test keeps an already quoted piece from being wrapped again, and only a space
        // counts as a blank. A trailing separator is lost because SplitByString drops it: "a b,c,"
        // becomes "a b" in quotes, then ",c".
        if (piece.Find(' ') >= 0 && piece.View().substr(0, q.size()) != q) {
            out += quote;
            out += piece;
            out += quote;
        } else {
            out += piece;
        }
    }
    return out;
}
