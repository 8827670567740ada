#pragma once
// RegExp: the program's regular-expression object (a pattern, ignore-case and global switches,
// a match test and a replace), over PCRE2 in UTF-8 mode with an ECMAScript-like dialect:
//   '.' matches every character but LF (CR included); '^' and '$' match only at the ends of the
//   whole text; \d \w \s and \b are ASCII classes; \xhh and \uhhhh name characters; lazy
//   quantifiers, look-ahead and back-references work, and a back-reference to a group that
//   took no part matches the empty text. IgnoreCase folds by Unicode case, so the full-width
//   Latin letters fold as well.
// The pattern is compiled once, on the first use after the pattern or the case switch changed.
// Match, depth and heap limits stop runaway backtracking. Nothing throws: Test and Replace
// report failure through Status() and ErrorText(), which describe the last call.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class RegExpStatus {
    Ok,
    InvalidPattern,  // the pattern does not compile
    LimitReached,    // matching gave up on a match, depth or memory limit
    MatchError,      // the text is not valid UTF-8, or another failure of the matcher
};

// One stretch of a replacement result: the bytes [begin, end) of the searched text, or of the
// replacement text when fromReplacement is set. Concatenated in order they make the result.
struct RegExpPiece {
    bool fromReplacement;
    std::size_t begin;
    std::size_t end;
};

class RegExp {
public:
    RegExp();
    ~RegExp();
    RegExp(RegExp&& other) noexcept;
    RegExp& operator=(RegExp&& other) noexcept;
    RegExp(const RegExp&) = delete;
    RegExp& operator=(const RegExp&) = delete;

    void SetPattern(std::string_view pattern);
    void SetIgnoreCase(bool on);
    // With Global on, Replace replaces every match; otherwise only the first.
    void SetGlobal(bool on);
    const std::string& Pattern() const;
    bool IgnoreCase() const;
    bool Global() const;

    // Whether the pattern matches anywhere in the text; false also on failure (see Status).
    bool Test(std::string_view text);

    // The text with the match (or, with Global, every match) replaced by the expanded
    // replacement: $1-$99 a group (empty when it took no part; a number above the group count is
    // literal text), $& the match, $` the text before it, $' the text after it, $$ one '$'; any
    // other character, a backslash included, stands for itself. After an empty match the next
    // search starts one character further. On failure 'out' is left as it was.
    bool Replace(std::string_view text, std::string_view replacement, std::string& out);
    // The same result as a list of pieces (replacing the list's content), so that a caller
    // holding the texts in another encoding can build the result from its own bytes.
    bool ReplacePieces(std::string_view text, std::string_view replacement,
                       std::vector<RegExpPiece>& pieces);

    // The outcome of the last Test or Replace, and a message for the user (UTF-8, empty on Ok).
    RegExpStatus Status() const;
    const std::string& ErrorText() const;
    bool Failed() const { return Status() != RegExpStatus::Ok; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
