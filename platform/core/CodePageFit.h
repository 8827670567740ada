#pragma once
// Unicode text made to fit code page 932 before it goes into a card file or the settings: the
// punctuation look-alike table, and the characters that are left over (to be named to the user
// before they would turn into '?').
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"

namespace cp932 {

// Replaces every character of the look-alike table (fourteen punctuation characters that code
// page 932 lacks or holds as another character) by the look-alike it has; the number replaced.
int ReplaceLookAlikes(std::u16string& text);

// The characters of a text that code page 932 cannot hold, by the codec's own rule: their
// number, and the first few of them in the order they stand.
struct Unstorable {
    int count = 0;
    std::vector<char32_t> first;
};
Unstorable FindUnstorable(std::u16string_view text);

// Names the characters for a message: "U+00E9、U+1F600", with "ほか" after them when there are
// more than were kept.
CString NameUnstorable(const Unstorable& lost);

}  // namespace cp932
