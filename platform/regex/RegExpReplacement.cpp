/*
 * Turns a replacement string into a list of parts once, then builds each match's output from those
 * parts as offset ranges instead of copied text. Parse walks the string and keeps a pending
 * literal run; flush stores that run whenever a $-token starts, so literal parts hold ranges of
 * the replacement and token parts hold a group number. Expand maps each part to a piece: literals
 * become ranges of the replacement with the first field true, and groups, the match and the text
 * around it become ranges of the searched text with it false. Parse must run before Expand.
 */
#include "RegExpReplacement.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void RegExpReplacement::Parse(std::string_view r, std::size_t groupCount) {
    m_parts.clear();
    std::size_t literal = 0;  // start of the literal run not yet stored
    auto flush = [&](std::size_t end) {
        if (end > literal) m_parts.push_back({Kind::Literal, literal, end});
    };
    std::size_t i = 0;
    while (i < r.size()) {
        // A lone '$' at the very end has nothing after it and stays in the literal run.
        if (r[i] != '$' || i + 1 == r.size()) {
            ++i;
            continue;
        }
        const char c = r[i + 1];
        Kind kind;
        std::size_t group = 0;
        std::size_t used = 2;
        if (c == '$') {
            // The second '$' starts the next literal run.
            flush(i);
            // The run restarts at the second '$'. For example, 'a$$b' stores [0,1) 'a' and then
            // [2,4) '$b', giving 'a$b'.
            literal = i + 1;
            i += 2;
            continue;
        } else if (c == '&') {
            kind = Kind::Match;
        } else if (c == '`') {
            kind = Kind::Before;
        } else if (c == '\'') {
            kind = Kind::After;
        } else if (IsDigit(c)) {
            const std::size_t one = static_cast<std::size_t>(c - '0');
            const bool hasTwo = i + 2 < r.size() && IsDigit(r[i + 2]);
            const std::size_t two = hasTwo ? one * 10 + static_cast<std::size_t>(r[i + 2] - '0') : 0;
            // A two-digit reading wins when it names a group. With groupCount 12, '$12' is group
            // 12. With groupCount 5, '$12' is group 1 followed by a literal '2', and '$05' is
            // group 5.
            if (hasTwo && two >= 1 && two <= groupCount) {
                group = two;
                used = 3;
            } else if (one >= 1 && one <= groupCount) {
                group = one;
            } else {
                // '$0' and '$' followed by a digit above groupCount leave the '$' in the run; the
                // digit is then scanned as an ordinary character.
                ++i;  // no such group: the '$' is literal
                continue;
            }
            kind = Kind::Group;
        } else {
            ++i;
            continue;
        }
        flush(i);
        // Token parts keep the group number in begin; end is 0 and is not read.
        m_parts.push_back({kind, group, 0});
        i += used;
        literal = i;
    }
    // Stores the trailing run, if any.
    flush(r.size());
}

// Only appends and never clears pieces, so several matches can be gathered into one vector.
void RegExpReplacement::Expand(const std::size_t* ov, std::size_t pairs, std::size_t unset,
                               std::size_t textLength, std::vector<RegExpPiece>& pieces) const {
    const std::size_t start = ov[0];
    const std::size_t end = ov[1];
    auto text = [&](std::size_t b, std::size_t e) {
        // Empty ranges add no piece.
        if (e > b) pieces.push_back({false, b, e});
    };
    for (const Part& p : m_parts) {
        switch (p.kind) {
        case Kind::Literal:
            pieces.push_back({true, p.begin, p.end});
            break;
        case Kind::Group:
            // A group at or beyond pairs, or one whose start is unset, adds nothing. For example,
            // group 3 with pairs 2 is skipped.
            if (p.begin < pairs && ov[2 * p.begin] != unset)
                text(ov[2 * p.begin], ov[2 * p.begin + 1]);
            break;
        case Kind::Match:
            text(start, end);
            break;
        case Kind::Before:
            text(0, start);
            break;
        case Kind::After:
            text(end, textLength);
            break;
        }
    }
}
