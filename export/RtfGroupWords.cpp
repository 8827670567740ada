/*
 * Parse fills m_words from the text between the braces and ToText rebuilds a group from them;
 * LastWord finds the same last word on the text directly, so a caller can test a group before
 * parsing it.
 */
#include "RtfGroupWords.h"

std::string_view RtfGroupWords::Inner(std::string_view group) {
    if (!group.empty() && group.front() == '{') group.remove_prefix(1);
    if (!group.empty() && group.back() == '}') group.remove_suffix(1);
    return group;
}

void RtfGroupWords::Parse(std::string_view group) {
    m_words.clear();
    const std::string_view text = Inner(group);
    std::size_t i = 0;
    // A leading blank gives one empty word: "{ a b}" gives "", "a", "b", and ToText makes "{ a b}"
    // again.
    if (!text.empty() && text[0] == ' ') {
        m_words.emplace_back();
        while (i < text.size() && text[i] == ' ') ++i;
    }
    while (i < text.size()) {
        const std::size_t end = text.find(' ', i);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        // The word runs to the next blank or to the end; "a  b" gives "a", "b", as the blank run
        // is skipped below.
        m_words.emplace_back(text.substr(i, stop - i));
        i = stop;
        while (i < text.size() && text[i] == ' ') ++i;
    }
}

std::string RtfGroupWords::ToText() const {
    std::string out = "{";
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        if (i > 0) out += ' ';
        out += m_words[i];
    }
    out += '}';
    return out;
}

bool RtfGroupWords::LastWord(std::string_view group, std::string_view& word) {
    const std::string_view text = Inner(group);
    const std::size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) {
        // Blanks only: one empty word when there is a blank at the start.
        word = std::string_view();
        // "{}" gives false, "{  }" gives true with an empty word, matching what Parse stores.
        return !text.empty();
    }
    // Searches back from the last non-blank for the blank before it: "{a  bc }" gives "bc".
    const std::size_t blank = text.rfind(' ', end);
    const std::size_t begin = blank == std::string_view::npos ? 0 : blank + 1;
    word = text.substr(begin, end + 1 - begin);
    return true;
}
