/*
 * Shared checks for the card-data fuzz targets. CheckConsistent walks AllCard and the display
 * list. CardSummary flattens the header and every card into one text. CheckSameCards compares two
 * such texts after AsWritten evens out how each was written. LoadOneCard first loads a blank
 * header and card of the chosen width, then sets each name and value from the input.
 */
#include "FuzzCards.h"

#include <cstring>

namespace quelt_fuzz {

void CheckConsistent(CQueltData& data, const char* what) {
    const int items = data.m_header.GetCount();
    FUZZ_CHECK(data.DisplayCardCount() <= data.GetAllCardCount(), what);
    for (int i = 0; i < data.GetAllCardCount(); ++i) {
        const Quelt* card = data.GetAllCard(i);
        FUZZ_CHECK(card != nullptr, what);
        FUZZ_CHECK(card->GetCount() == items,
                   std::string(what) + ": card " + std::to_string(i) + " has " +
                       std::to_string(card->GetCount()) + " values for " + std::to_string(items) +
                       " items");
        for (int v = 0; v < card->GetCount(); ++v)
            FUZZ_CHECK(card->ValueView(v).find('\0') == std::string_view::npos, what);
    }
    for (int i = 0; i < data.DisplayCardCount(); ++i) {
        const Quelt* shown = data.CardAt(i);
        bool found = false;
        // The match is by pointer, so a shown card counts only if it is the very object held in
        // AllCard, not an equal copy.
        for (int j = 0; j < data.GetAllCardCount() && !found; ++j) found = data.GetAllCard(j) == shown;
        FUZZ_CHECK(found, std::string(what) + ": a shown card is not in AllCard");
    }
}

std::string CardSummary(CQueltData& data) {
    std::string s;
    auto add = [&s](const Quelt& card) {
        for (int v = 0; v < card.GetCount(); ++v) {
            // A double quote marks a quoted value and a single quote an unquoted one, so equal
            // texts with different flags give different summaries.
            s += card.GetQuoteFlag(v) ? "\"" : "'";
            s.append(card.ValueView(v));
            s += '|';
        }
        s += '\n';
    };
    add(data.m_header);
    for (int i = 0; i < data.GetAllCardCount(); ++i) add(*data.GetAllCard(i));
    return s;
}

void LoadOneCard(Input& in, CQueltData& data, int maxItems) {
    const int items = 1 + static_cast<int>(in.Pick(static_cast<unsigned>(maxItems)));
    std::string text(static_cast<std::size_t>(items - 1), ',');
    // For 3 items the text is "a,,\n,,\n": a header line and one card line, each with three
    // fields.
    text = "a" + text + "\n" + text + "\n";
    FUZZ_CHECK(data.LoadFromText(text.c_str(), FALSE), "a card of " + std::to_string(items) + " items");
    for (int i = 0; i < items; ++i) {
        data.m_header.SetValue(i, CString(in.Part()));
        data.WritableCardAt(0)->SetValue(i, CString(in.Part()));
    }
}

namespace {

// A value as the text formats keep it: a line break is a line break whatever its bytes (CR LF,
// a lone CR or LF), and a byte 0x1A inside a value is written as a space, since a text file's
// reader would stop at it.
std::string AsWritten(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // A CR LF pair is one break, and a lone CR also becomes LF, so "x\r\ny\rz" gives
            // "x\ny\nz".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '\n';
        } else {
            out += c == '\x1A' ? ' ' : c;
        }
    }
    return out;
}

}  // namespace

void CheckSameCards(CQueltData& a, CQueltData& b, const char* what) {
    const std::string sa = AsWritten(CardSummary(a));
    const std::string sb = AsWritten(CardSummary(b));
    FUZZ_CHECK(sa == sb, std::string(what) + "\nfirst:  " + Hex(sa, 200) + "\nsecond: " + Hex(sb, 200));
}

}  // namespace quelt_fuzz
