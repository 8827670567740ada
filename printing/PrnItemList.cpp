/*
 * Keeps a print setting's printed items in the setting's own arrays: PrintItem numbers and
 * PrintItemProps records at matching indexes. The items not printed are kept as a vector of item
 * numbers. Every edit changes both printed arrays at the same index, so each line stays paired
 * with its record.
 */
#include "PrnItemList.h"

#include <algorithm>

#include "ItemCard.h"
#include "PrintProp.h"

CPrnItemList::CPrnItemList(const CItemCard& header, CPrintProp& prop) : m_header(header), m_prop(prop) {
    const int count = header.GetCount();
    // Records and numbers agree in number before anything pairs them.
    while (prop.PrintItemProps.GetSize() > prop.PrintItem.GetSize())
        prop.PrintItemProps.RemoveAt(prop.PrintItemProps.GetSize() - 1);
    while (prop.PrintItemProps.GetSize() < prop.PrintItem.GetSize()) prop.PrintItemProps.Add(new CPrintItemProp);
    m_droppedStale = prop.RemoveItemsFrom(count);
    std::vector<bool> used(static_cast<std::size_t>(count), false);
    // A duplicate number marks the same entry again. The available list collects the unmarked
    // items in ascending order. Example: 5 items with 1 and 3 printed leave 0, 2 and 4 available.
    for (int i = 0; i < prop.GetItemCount(); ++i) used[prop.PrintItem[i]] = true;
    for (int n = 0; n < count; ++n)
        if (!used[static_cast<std::size_t>(n)]) m_available.push_back(n);
}

int CPrnItemList::PrintedCount() const { return m_prop.GetItemCount(); }

int CPrnItemList::PrintedItem(int line) const { return static_cast<int>(m_prop.PrintItem[line]); }

CString CPrnItemList::ItemName(int item) const {
    return item >= 0 && item < m_header.GetCount() ? CString(m_header.GetValue(item)) : CString();
}

BOOL CPrnItemList::AddLine(int availableLine, BOOL keepItemName) {
    if (availableLine < 0 || availableLine >= AvailableCount()) return FALSE;
    const int n = m_available[static_cast<std::size_t>(availableLine)];
    auto* record = new CPrintItemProp;
    // Example: with no width function the width is 0 and becomes 5; 80 becomes 60; 20 stays 20.
    record->Width = std::clamp(m_listWidth ? m_listWidth(n) : 0, 5, 60);
    record->Align = m_header.GetItemProperty(n).m_align;
    // A label names no item unless the user asks for it; "all" keeps the default.
    if (m_prop.PrintForm == 1 && !keepItemName) record->IsItem = 0;
    m_prop.AddItem(static_cast<UINT>(n), record);
    // Erasing the entry shifts the later available lines up by one.
    m_available.erase(m_available.begin() + availableLine);
    return TRUE;
}

void CPrnItemList::AddAll() {
    while (!m_available.empty()) AddLine(0, TRUE);
}

BOOL CPrnItemList::Remove(int printedLine) {
    if (printedLine < 0 || printedLine >= PrintedCount()) return FALSE;
    // The item is appended at the end, so after a remove the available list is no longer in
    // ascending order.
    m_available.push_back(PrintedItem(printedLine));
    m_prop.PrintItem.RemoveAt(printedLine);
    m_prop.PrintItemProps.RemoveAt(printedLine);
    return TRUE;
}

BOOL CPrnItemList::Move(int printedLine, int delta) {
    const int other = printedLine + delta;
    if (printedLine < 0 || printedLine >= PrintedCount() || other < 0 || other >= PrintedCount()) return FALSE;
    const UINT n = m_prop.PrintItem[printedLine];
    m_prop.PrintItem[printedLine] = m_prop.PrintItem[other];
    m_prop.PrintItem[other] = n;
    // The records are swapped too, so each one stays with its number.
    m_prop.PrintItemProps.Swap(printedLine, other);
    return TRUE;
}
