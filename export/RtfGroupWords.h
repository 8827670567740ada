#pragma once
// RtfGroupWords: the blank-separated words of one RTF group, without its braces. A run of blanks
// separates two words, a blank at the very start gives an empty first word, blanks at the end
// give nothing.
#include <string>
#include <string_view>
#include <vector>

class RtfGroupWords {
public:
    // Drops one leading "{" and one trailing "}", then splits at blanks.
    void Parse(std::string_view group);
    // "{", the words joined by single blanks, "}".
    std::string ToText() const;
    bool IsEmpty() const { return m_words.empty(); }
    const std::string& GetLast() const { return m_words.back(); }
    void SetLast(std::string word) { m_words.back() = std::move(word); }

    // The last word of a group as Parse would give it, without splitting the rest; false when
    // the group has no word.
    static bool LastWord(std::string_view group, std::string_view& word);

private:
    static std::string_view Inner(std::string_view group);

    std::vector<std::string> m_words;
};
