// What the long passes over the cards share: when they keep the window painted and when they
// show the progress display.
#pragma once

#include <chrono>
#include <cstddef>

#include "CString.h"

// Passes over at least this many cards keep the window painted, and show the progress display
// once they have taken this long.
constexpr std::size_t kPassAsideCards = 50000;
constexpr auto kPassProgressAfter = std::chrono::milliseconds(300);

// The file-name part of a path, which the progress display shows.
inline CString FileNamePart(const CString& path) {
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}
