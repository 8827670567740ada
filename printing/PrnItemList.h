#pragma once
// CPrnItemList: the two lists of the print items dialog on one print setting: the printed items
// (the setting's item numbers and their records, changed in place) and the items of the file not
// printed, in the order the dialog shows them. The dialog's widgets only mirror these lists.
#include <functional>
#include <vector>

#include "CString.h"

class CItemCard;
class CPrintProp;

class CPrnItemList {
public:
    // Printed entries whose item number is not an item of the file are dropped from the numbers
    // and the records alike, so that line i, number i and record i stay one printed item.
    CPrnItemList(const CItemCard& header, CPrintProp& prop);

    // The list-column width of an item in characters (the active document's); clamped to 5-60.
    std::function<int(int item)> m_listWidth;

    int PrintedCount() const;
    int AvailableCount() const { return static_cast<int>(m_available.size()); }
    int PrintedItem(int line) const;
    int AvailableItem(int line) const { return m_available[static_cast<std::size_t>(line)]; }
    CString ItemName(int item) const;
    // TRUE when opening dropped stale entries.
    BOOL DroppedStale() const { return m_droppedStale; }

    // Each returns FALSE (changing nothing) for a line outside its list.
    // The available line goes to the end of the printed list with a new record.
    BOOL Add(int availableLine) { return AddLine(availableLine, FALSE); }
    // Every available item in turn, as Add, each record printing the item's name.
    void AddAll();
    // The printed line goes to the end of the available list; its record is destroyed.
    BOOL Remove(int printedLine);
    // Exchanges the printed line with the one above (-1) or below (+1).
    BOOL Move(int printedLine, int delta);

private:
    BOOL AddLine(int availableLine, BOOL keepItemName);

    const CItemCard& m_header;
    CPrintProp& m_prop;
    std::vector<int> m_available;
    BOOL m_droppedStale = FALSE;
};
