#pragma once
// Text work of the formula engine on code page 932 bytes. Every search steps by character, so a
// match never starts on a trail byte (']' is the trail byte of ゾ); patterns are ASCII.
#include <string>
#include <string_view>

namespace formula_text {

constexpr std::size_t npos = std::string_view::npos;

// Byte length of the character at i.
std::size_t CharAt(std::string_view s, std::size_t i);
// The first occurrence of the pattern at or after 'from' (a character boundary); npos.
std::size_t Find(std::string_view s, std::string_view pattern, std::size_t from = 0);
// The same with ASCII letters compared without case; the pattern is upper case.
std::size_t FindNoCase(std::string_view s, std::string_view upperPattern, std::size_t from = 0);
// Whether the text begins with the upper-case pattern, ASCII letters compared without case.
bool StartsWithNoCase(std::string_view s, std::string_view upperPattern);
// The first ')' at nesting depth 0 from 'from' on ('(' raises the depth); npos.
std::size_t MatchingClose(std::string_view s, std::size_t from);
// Replaces every occurrence, left to right, without looking into what was put in; the count.
std::size_t ReplaceAll(std::string& s, std::string_view from, std::string_view to);
// The same, building the new text in 'spare' and leaving the old text's buffer there, so that
// repeated replacements reuse two buffers instead of allocating one each time.
std::size_t ReplaceAll(std::string& s, std::string_view from, std::string_view to, std::string& spare);
// Deletes every "STR(" (case-sensitive) with the ')' that closes it; the text between stays.
void RemoveStrMarkers(std::string& s);
// The name with the ASCII letters of its one-byte characters in lower case.
std::string FoldAsciiCase(std::string_view name);
// The number of characters.
int CharCount(std::string_view s);
// The byte offset where character number n (from 0) begins; the length when n runs past it.
std::size_t OffsetOfChar(std::string_view s, int n);
// Blanks (space, TAB, CR, LF, VT, FF) removed at both ends.
std::string_view Trim(std::string_view s);
// Whether any one-byte character is an ASCII letter or one of the given bytes, or the text ends
// in a lead byte without its trail byte.
bool HasLetterOrAny(std::string_view s, std::string_view bytes);

// A referenced value that is a number text with digit-group commas, not beginning with '0' or
// '+', becomes the shortest plain decimal that reads back as the same number; others stay.
void UngroupNumber(std::string& value);
// The shortest plain decimal (no exponent) that reads back as the value.
std::string PlainDecimal(double value);

}  // namespace formula_text
