#pragma once
// The services of the document that the list uses, over the document's members: the undo
// snapshot, the current card, the other views of the document, and the hint words.
#include "WinTypes.h"

class CQueltDoc;
class CQueltView;
class CQueltGridView;
class CItemListView;
class CView;

namespace list_hint {
constexpr LPARAM kRepaint = 0x1;          // list and item list pane: repaint
constexpr LPARAM kRefill = 0x2;           // the rows no longer match the data
constexpr LPARAM kCurrentCard = 0x4;      // the current card changed
constexpr LPARAM kShowValues = 0x20000;   // card form: show the current card again
constexpr LPARAM kValuesRepaint = 0x20001;
constexpr LPARAM kOrderChanged = 0x20003;
constexpr LPARAM kMarksChanged = 0x20005;
constexpr LPARAM kItemsChanged = 0x20007;
constexpr LPARAM kItemSettings = 0x40006;
constexpr LPARAM kUndo = 0xF0003;
}  // namespace list_hint

namespace list_doc {
// Copies the whole card data into the undo copy and arms undo.
void SaveUndo(CQueltDoc* doc);
// Exchanges the card data with the undo copy when undo is armed; the current card is kept in
// range.
void Undo(CQueltDoc* doc);
// Makes the card at the display index current: 1, or 0 (nothing changes) outside the cards.
int MoveToCard(CQueltDoc* doc, int index);
// The current card kept within the displayed cards (0 with none).
void ClampCurrentCard(CQueltDoc* doc);
CQueltView* FindCardView(CQueltDoc* doc);
CQueltGridView* FindGridView(CQueltDoc* doc);
CItemListView* FindItemListView(CQueltDoc* doc);
// The card form writes back what the user is typing into it.
void WriteBackCardForm(CQueltDoc* doc);
// The card form shows the current card again.
void ShowCardFormCard(CQueltDoc* doc, CView* sender);
// Sends a command to the item list pane when the document has one.
void CommandToItemList(CQueltDoc* doc, UINT id);
}  // namespace list_doc
