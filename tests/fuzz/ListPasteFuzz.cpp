// Pasted card lines: the list's paste (comma or TAB lines written from an item on) and the
// paste of whole cards (comma lines of exactly the item count).
//
// Input: an options byte (bit 0: TAB lines; bits 1-3: the item the paste writes from), the item
// count (a byte, 1 to 64), then the text. Promises: a list paste either takes every line, each
// fitting the items from its first one, or refuses with no cards; a card paste gives cards of
// exactly the item count; a card's comma line pastes back to the same values.
#include "CardLineClipboard.h"
#include "FuzzCards.h"

namespace {

std::string Values(const Quelt& card) {
    std::string s;
    for (int v = 0; v < card.GetCount(); ++v) {
        s.append(card.ValueView(v));
        s += '|';
    }
    return s;
}

void FuzzListPaste(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned options = in.Byte();
    const BOOL tab = options & 1 ? TRUE : FALSE;
    const int first = static_cast<int>((options >> 1) & 7);
    const int items = 1 + static_cast<int>(in.Pick(64));
    const std::string_view rest = in.Rest();
    const CString text(rest.substr(0, rest.find('\0')));

    std::vector<Quelt> rows;
    if (CCardLineClipboard::ParseRows(text, tab, first, items, rows)) {
        for (const Quelt& card : rows)
            FUZZ_CHECK(card.GetCount() >= 1 && card.GetCount() + first <= items, "a row past the last item");
    } else {
        FUZZ_CHECK(rows.empty(), "a refused paste left cards");
    }

    std::vector<Quelt> cards;
    CCardLineClipboard::Parse(text, items, cards);
    for (const Quelt& card : cards) {
        FUZZ_CHECK(card.GetCount() == items, "a pasted card without the item count");
        // The comma line uses 0x01-0x04 for line breaks, quotes and commas inside values, and
        // takes them back wherever they stand: a value holding them itself cannot come back.
        const std::string values = Values(card);
        if (values.find_first_of("\x01\x02\x03\x04\r") != std::string::npos) continue;
        std::vector<Quelt> again;
        CCardLineClipboard::Parse(card.MakeCsvLine(), items, again);
        FUZZ_CHECK(again.size() == 1 && Values(again[0]) == values,
                   "a card's line pastes back otherwise: " + quelt_fuzz::Hex(values));
    }
}

void MakeListPasteSeeds(std::vector<std::string>& seeds) {
    const std::string lines[] = {
        std::string("\x00\x03", 2) + "a,b,c\r\n\"x,y\",\"q\"\"q\",\r\n1,2,3\n",
        std::string("\x01\x03", 2) + "a\tb\tc\n1\t\t3\r\nlast",
        std::string("\x02\x02", 2) + "a,b,c\n",
        std::string("\x00\x05", 2) + "\x82\xa0,\x8c\x8e,\"\x95\\\",\"multi\x01\x02line\"\n",
    };
    for (const std::string& s : lines) seeds.push_back(s);
}

}  // namespace

QUELT_FUZZ_TARGET(list_paste, FuzzListPaste, MakeListPasteSeeds);
