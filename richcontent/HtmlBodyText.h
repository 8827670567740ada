#pragma once
// The body of an HTML item as the engine gives it (UTF-8) turned into a card value: one line,
// in code page 932.
#include <string>
#include <string_view>

#include "CString.h"

namespace htmlbody {

// Removes the line breaks of an HTML text: outside pre, textarea, listing and xmp a line break
// (CR LF, CR or LF) becomes a blank; inside them it is written "&#10;", so that the text still
// shows its lines.
std::string FlattenLineBreaks(std::string_view html);
// UTF-8 to code page 932; a character code page 932 cannot hold becomes a numeric character
// reference, never '?'.
CString ToCodePage(std::string_view html);
// The two above: the value to store.
CString ToCardValue(std::string_view html);

}  // namespace htmlbody
