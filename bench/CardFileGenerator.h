#pragma once
// A seeded generator of card files for benchmarks: twelve items (names, kana readings, dates,
// grouped amounts, addresses, free text...), some values quoted, holding commas, doubled quotes
// and line breaks. The same seed gives the same bytes.
#include <cstdint>
#include <string>

struct CardFileSpec {
    int cards = 10000;
    bool utf8 = false;       // UTF-8 instead of Shift_JIS
    bool tab = false;        // TAB separators instead of commas
    bool multiLine = false;  // line breaks inside quoted values as real line breaks
    // Four more items for the summaries, from a generator of their own (the twelve stay as they
    // are): 品番 with 100,000 values, 支店 with 10,000, 地域 with 1,000 and 分類 with 200.
    bool summaryItems = false;
    std::uint32_t seed = 1;
};

// The whole file's bytes (a header line, then one record per card, CR LF line ends).
std::string GenerateCardFile(const CardFileSpec& spec);
// Writes the file; returns its size in bytes, or -1 when it cannot be written.
long long WriteCardFile(const std::string& fsPath, const CardFileSpec& spec);
