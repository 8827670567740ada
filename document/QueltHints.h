#pragma once
// The update hint word the document and the views pass with UpdateAllViews. The low 16 bits
// address the list view and the item list pane, the high 16 bits the card form view; the bits
// are independent, and a hint of 0 means "repaint".
#include "WinTypes.h"

// The bits.
constexpr LPARAM kHintListRepaint = 0x00001;     // list, pane: repaint
constexpr LPARAM kHintListRefill = 0x00002;      // list, pane: the rows no longer match the data
constexpr LPARAM kHintListCurrentRow = 0x00004;  // list, pane: go to the current card's row
constexpr LPARAM kHintFormRepaint = 0x10000;     // card form: repaint
constexpr LPARAM kHintFormShowValues = 0x20000;  // card form: show the current card again
constexpr LPARAM kHintFormRebuild = 0x40000;     // card form: the items changed, rebuild
constexpr LPARAM kHintFormCardCount = 0x80000;   // card form: the number of displayed cards

// The values in use.
constexpr LPARAM kHintRepaint = 0;                // only a repaint is needed
constexpr LPARAM kHintListRefillRow = 0x00006;    // a view refills and goes to the current row
constexpr LPARAM kHintListRefillPaint = 0x00003;  // a view refills its rows and repaints
constexpr LPARAM kHintFormValuesAndList = 0x20001;  // the values shown, the list repainted
constexpr LPARAM kHintCardsChanged = 0x20003;     // order or content of cards, count unchanged
constexpr LPARAM kHintCurrentCard = 0x20004;      // only the current card changed
constexpr LPARAM kHintMarks = 0x20005;            // marks changed, or a move to a mark
constexpr LPARAM kHintItemsChanged = 0x20007;     // item names, order or values changed
constexpr LPARAM kHintFormLayout = 0x30000;       // the card form repaints and shows values
constexpr LPARAM kHintItemAdded = 0x30007;        // an item was added
constexpr LPARAM kHintFormControls = 0x40000;     // the card form recreates its controls
constexpr LPARAM kHintOptions = 0x40003;          // the program options changed
constexpr LPARAM kHintFirstLine = 0x40006;        // the first-line setting changed
constexpr LPARAM kHintCardAppended = 0x80005;     // a card was appended
constexpr LPARAM kHintDisplayedSet = 0xa0003;     // the set of displayed cards changed
constexpr LPARAM kHintCardsInserted = 0xa0007;    // cards were inserted
constexpr LPARAM kHintUndo = 0xf0003;             // undo and redo
