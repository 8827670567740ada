#pragma once
// CJsonCardScanner: reads a JSON card file ({"items": [names...], "cards": [[values...], ...]})
// in one pass over blocks of the file, without holding the document as one JsonCpp tree, and
// with the results and failures that parsing the whole document with JsonParse would give.
//
// Each card (an array element of the root's "cards" member) is parsed on its own as it is met
// and handed to the sink. Everything else is kept as a skeleton text in which each stretch of
// cards stands as one "[]"; the skeleton is parsed as a whole at the end, so the structure
// around the cards is judged by the same parser with the same settings. A card is parsed with
// the nesting limit it has inside the whole document.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"

class CJsonCardScanner {
public:
    enum Result {
        kRead,        // a root object with "items" and "cards" arrays of the right shape
        kNotParsed,   // the text is no JSON text
        kWrongShape,  // JSON of another shape
        kUnreadable,  // the file is empty or cannot be read
        kTooManyItems,  // the root's "items" holds more than kMaxItems names (read no further)
    };
    // The most items a card file holds.
    static constexpr int kMaxItems = 300;
    // The values of one card or of the item list in UTF-8, as JSON gives them: a string decoded,
    // a number or true/false as its JSON text, null as empty.
    using Values = std::vector<std::string_view>;
    // Takes each card; cards are numbered from 0 in the order given, since the last reset.
    using CardSink = std::function<void(const Values& values)>;
    // A later "cards" member replaces every card given so far.
    using ResetSink = std::function<void()>;

    // Reads the file open on the descriptor, from its start.
    Result Scan(int fd, const CardSink& onCard, const ResetSink& onReset);

    // After kRead: the item names, and the numbers of the document's cards in order.
    const std::vector<std::string>& Items() const { return m_items; }
    const std::vector<int>& Cards() const { return m_cards; }

private:
    std::vector<std::string> m_items;
    std::vector<int> m_cards;
};
