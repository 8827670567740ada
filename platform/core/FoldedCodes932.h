#pragma once
// A text's character codes as CompareCodes932 with case folding sees them, for sorting many
// texts by that order without decoding them again at every comparison.
#include <string>
#include <string_view>

// Appends one code per character: comparing two such sequences as numbers orders the texts as
// CompareCodes932(a, b, true) does.
void AppendFoldedCodes932(std::string_view text, std::u16string& out);
