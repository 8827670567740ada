#pragma once
// RegExpReplacement: a replacement text of RegExp::Replace, read once into its parts so that
// each match only copies ranges. $1-$99 name a group (a two-digit number is taken when it names
// a group, else its first digit when that does, else the '$' is literal), $& the match, $` the
// text before the match, $' the text after it, $$ one '$'. Every other character, a backslash
// included, stands for itself.
#include <cstddef>
#include <string_view>
#include <vector>

#include "RegExp.h"

class RegExpReplacement {
public:
    // Reads a replacement for a pattern with groupCount groups.
    void Parse(std::string_view replacement, std::size_t groupCount);

    // Appends the pieces of one match. ovector holds the start and end of the match and of
    // each group (a start of 'unset' marks a group that took no part); pairs is how many of
    // them the matcher filled; textLength is the length of the searched text.
    void Expand(const std::size_t* ovector, std::size_t pairs, std::size_t unset,
                std::size_t textLength, std::vector<RegExpPiece>& pieces) const;

private:
    enum class Kind { Literal, Group, Match, Before, After };
    struct Part {
        Kind kind;
        std::size_t begin;  // Literal: range of the replacement; Group: the group number
        std::size_t end;
    };
    std::vector<Part> m_parts;
};
