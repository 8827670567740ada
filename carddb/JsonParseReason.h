#pragma once
// Why a JSON text does not parse, as the program tells it: in Japanese on one line, with the line
// and the column (in characters, from 1) where the parser found the fault (a fault inside a
// string at the string's start): "配列の要素の後に「,」か「]」がありません（1行目、30桁目）". The
// reasons come from JsonCpp's findings, never in its English words.
#include <string>
#include <string_view>

// From the parser's formatted errors ("* Line 1, Column 30\n  Missing ...\n") over the text.
std::string JsonParseReason(std::string_view errors, std::string_view text);
// For a text whose values nest deeper than the limit, which the parser throws for: the place of
// the first value too deep.
std::string JsonDepthReason(std::string_view text, int limit);
