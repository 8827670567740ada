#pragma once
// The CSS length units the style dialogs offer, in a fixed order whose index callers store.
#include "CString.h"
#include "Collections.h"
#include "WinTypes.h"

class CTextList;

struct CStyleUnit {
    CString m_label;  // the Japanese display name
    CString m_unit;   // the unit text, as "px"
};

class CStyleUnitArray : public CArray<CStyleUnit> {
public:
    CStyleUnitArray();
    // Index of the exactly equal unit text; -1 when none (also for "").
    int FindUnit(LPCTSTR unit) const;
    // The unit text; "" for -1 or another index out of range.
    CString GetUnitText(int index) const;
    // A copy of the unit at an index; an empty unit out of range.
    CStyleUnit GetCopyAt(int index) const;
    // Empties the list and adds the display names in table order; nothing for a null list.
    void FillComboBox(CTextList* list) const;
};

// The program's one unit table, built on first use.
const CStyleUnitArray& GetStyleUnitTable();
