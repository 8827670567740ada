#pragma once
// CCardBlockWriter: writes cards as the records of a comma or TAB card file, in blocks of cards
// formatted and converted to the file's encoding on several threads and written in order on the
// calling one, each side waiting only for the block or slot it needs. The bytes written and the
// quoted flags raised are those of writing each card in turn with Quelt::AppendLine; the flags
// are raised on the calling thread once no other thread reads the cards. Lines end as the
// file's line ends are set. Only a few blocks wait in memory at a time. A failure on either side
// stops both at once.
#include <cstddef>
#include <functional>
#include <utility>

#include "WinTypes.h"

class CCardList;
class CTextFile;
class Quelt;

class CCardBlockWriter {
public:
    // blockCards: cards of one block; 0 chooses blocks of about half a megabyte of text from
    // the sizes of a sample of the cards.
    CCardBlockWriter(CTextFile& file, BOOL multiLine, BOOL tab, std::size_t blockCards = 0);

    // Raises the quoted flag of an item of the card at that place in the list.
    using RaiseFn = std::function<void(std::size_t card, int item)>;
    // Looks at a card (not the header) as it is formatted, on any of the formatting threads;
    // false stops the writing.
    using CheckFn = std::function<bool(const Quelt& card)>;

    // A check of every card, for what the caller would otherwise look for in a pass of its own
    // before the writing: a card that is in memory for its formatting costs little to look at.
    void SetCardCheck(CheckFn check) { m_check = std::move(check); }

    // Writes the header (when not null), then the cards. Throws what the file throws; the flags
    // of the cards formatted before a failure are raised all the same, through raise when it is
    // given (the cards may be shared with an undo copy), else on the cards themselves. False
    // when a card failed the check: the writing stopped, what was written is to be abandoned,
    // and no flag is raised.
    bool Write(Quelt* header, const CCardList& cards, const RaiseFn& raise = nullptr);

private:
    struct Slot;

    CTextFile& m_file;
    BOOL m_multiLine;
    BOOL m_tab;
    std::size_t m_blockCards;
    CheckFn m_check;
};
