#pragma once
// CLabelSheetModel: the label sheet dialog's list logic on the program's sheets, apart from the
// widgets: the fields shown for one sheet and their way back, adding, deleting and moving.
#include <vector>

#include "CString.h"
#include "PrintLabel.h"

// The values the dialog shows for one sheet.
struct LabelSheetFields {
    int across = 0, down = 0;  // Row and Col
    double xStart = 0, yStart = 0, cx = 0, cy = 0, xSpace = 0, ySpace = 0;
};

class CLabelSheetModel {
public:
    explicit CLabelSheetModel(std::vector<CPrintLabel>& sheets) : m_sheets(sheets) {}

    int GetCount() const { return static_cast<int>(m_sheets.size()); }
    CPrintLabel& At(int i) { return m_sheets.at(static_cast<std::size_t>(i)); }
    // An index outside the list becomes 0.
    int Valid(int index) const { return index >= 0 && index < GetCount() ? index : 0; }

    LabelSheetFields Load(int index) const;
    // Writes the fields into the sheet; its name stays.
    void Store(const LabelSheetFields& f, int index);
    // A new sheet with the defaults and the name given; its index.
    int Add(const CString& name);
    // Removes the sheet; the index selected afterwards.
    int Delete(int index);
    // Exchanges a sheet, name and all, with its neighbour above (-1) or below (+1); FALSE at the
    // ends.
    BOOL Move(int index, int delta);

private:
    std::vector<CPrintLabel>& m_sheets;
};
