#pragma once
// CCardLineClipboard: cards travel over the clipboard as card file comma lines, one per card
// ending in LF, with no header. The card form and the list copy and paste cards through it.
#include <vector>

#include "Collections.h"
#include "CString.h"
#include "ItemCard.h"
#include "WinTypes.h"
#include "WinUser.h"

class CQueltData;

class CCardLineClipboard {
public:
    // The comma lines of the cards at these display indices, in their order.
    static CString MakeLines(const CQueltData& data, const CUIntArray& cards);
    // Puts the lines of these cards on the clipboard as plain text; FALSE when it cannot be
    // opened.
    static BOOL Copy(HWND owner, const CQueltData& data, const CUIntArray& cards);
    // The clipboard's plain text for a paste: empty when there is none, or when it holds
    // characters code page 932 lacks and the user would rather not paste them as '?'.
    static CString ReadText();
    // The cards of the text's lines: one CR before each LF goes with the line end; a line whose
    // number of values is not the item count (too many among them) is skipped; text after the
    // last LF is no line.
    static void Parse(const CString& text, int items, std::vector<Quelt>& cards);
    // The cards of a list paste: comma or TAB lines, one CR before each LF going with the line
    // end, text after the last LF no line. FALSE, with no cards, when a line holds more values
    // than the items from firstItem on can take.
    static BOOL ParseRows(const CString& text, BOOL tab, int firstItem, int items, std::vector<Quelt>& cards);
};
