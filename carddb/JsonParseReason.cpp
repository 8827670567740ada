#include "JsonParseReason.h"

#include <cstdio>
#include <vector>

namespace {

// JsonCpp's words for each fault it reports (the start of them), and the program's.
struct Reason {
    std::string_view words;
    const char* reason;
};

constexpr Reason kReasons[] = {
    {"Syntax error: value, object or array expected", "値がないか、値として読めません"},
    {"Missing ',' or ']' in array declaration", "配列の要素の後に「,」か「]」がありません"},
    {"Missing ',' or '}' in object declaration",
     "オブジェクトのメンバーの後に「,」か「}」がありません"},
    {"Missing '}' or object member name", "オブジェクトのメンバー名か「}」がありません"},
    {"Missing ':' after object member name", "オブジェクトのメンバー名の後に「:」がありません"},
    {"Bad escape sequence in string", "文字列の「\\」の後の文字が正しくありません"},
    {"Empty escape sequence in string", "文字列の「\\」の後に文字がありません"},
    {"Bad unicode escape sequence in string", "文字列の「\\u」の後に16進数4桁がありません"},
    {"additional six characters expected to parse unicode surrogate pair",
     "文字列のサロゲートペアの後半（\\uで始まる6文字）がありません"},
    {"expecting another \\u token to begin the second half of a unicode surrogate pair",
     "文字列のサロゲートペアの後半（\\uで始まる6文字）がありません"},
    {"A valid JSON document must be either an array or an object value",
     "JSONの全体が配列かオブジェクトではありません"},
    {"Extra non-whitespace after JSON value", "JSONの値の後に余分な文字があります"},
    {"Duplicate key", "オブジェクトのメンバー名が重複しています"},
};

// JsonCpp's words for a number it cannot read end so; they quote the whole token.
constexpr std::string_view kNotANumber = "' is not a number.";

// The line and the column in characters of a place the parser gave as a line and a column in
// bytes, lines ending as the parser ends them (CR LF, CR or LF).
void CharacterColumn(std::string_view text, int line, int& column) {
    std::size_t at = 0;
    for (int l = 1; l < line && at < text.size(); ++at) {
        if (text[at] == '\r') {
            if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
            ++l;
        } else if (text[at] == '\n') {
            ++l;
        }
    }
    int characters = 0;
    for (int b = 0; b + 1 < column && at < text.size(); ++b, ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++characters;
    column = characters + 1;
}

// The line and the column in characters of a byte of the text.
void PlaceOf(std::string_view text, std::size_t offset, int& line, int& column) {
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\r' || text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = static_cast<int>(offset - lineStart) + 1;
    CharacterColumn(text.substr(lineStart), 1, column);
}

std::string WithPlace(const std::string& reason, int line, int column) {
    return reason + "（" + std::to_string(line) + "行目、" + std::to_string(column) + "桁目）";
}

}  // namespace

std::string JsonParseReason(std::string_view errors, std::string_view text) {
    int line = 0, column = 0, used = 0;
    const std::string copy(errors.substr(0, 200));  // the first error's place and words
    if (std::sscanf(copy.c_str(), "* Line %d, Column %d\n%n", &line, &column, &used) != 2 ||
        used <= 0)
        return "JSONとして読めません";
    std::string_view rest = errors.substr(static_cast<std::size_t>(used));
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::string_view words = rest.substr(0, rest.find('\n'));
    std::string reason = "JSONとして読めません";
    for (const Reason& r : kReasons) {
        if (words.substr(0, r.words.size()) == r.words) {
            reason = r.reason;
            break;
        }
    }
    if (words.size() > kNotANumber.size() && words.front() == '\'' &&
        words.substr(words.size() - kNotANumber.size()) == kNotANumber)
        reason = "数として読めない値があります";
    CharacterColumn(text, line, column);
    return WithPlace(reason, line, column);
}

std::string JsonDepthReason(std::string_view text, int limit) {
    const std::string reason = "値の入れ子が" + std::to_string(limit) + "段を越えています";
    // Follows the containers open (true for an object) past strings and comments, to the first
    // value that would stand inside as many as the limit.
    std::vector<bool> open;
    bool nameNext = false;  // in the innermost object, before a member's name
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            const bool line = text[i + 1] == '/';
            const std::size_t end = line ? text.find('\n', i + 2) : text.find("*/", i + 2);
            if (end == std::string_view::npos) break;
            i = line ? end : end + 1;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == ',') {
            nameNext = !open.empty() && open.back();
            continue;
        }
        if (c == ':') {
            nameNext = false;
            continue;
        }
        if (c == ']' || c == '}') {
            if (!open.empty()) open.pop_back();
            nameNext = false;
            continue;
        }
        const bool name = nameNext && c == '"';
        if (!name && open.size() >= static_cast<std::size_t>(limit)) {
            int line = 0, column = 0;
            PlaceOf(text, i, line, column);
            return WithPlace(reason, line, column);
        }
        if (c == '[' || c == '{') {
            open.push_back(c == '{');
            nameNext = c == '{';
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        }
    }
    return reason;
}
