#pragma once
// CPrintCustom: a custom print layout: an A4 page of parts (fixed texts and item fields) of one
// card file, owned by the layout. It lives as long as its window and is neither stored nor
// printed.
#include "Geometry.h"
#include "OwningArray.h"
#include "PrintParts.h"

class CDC;
class CQueltData;

class CPrintCustom {
public:
    CPrintCustom() = default;
    CPrintCustom(const CPrintCustom&) = delete;
    CPrintCustom& operator=(const CPrintCustom&) = delete;

    // The card file whose items the parts name; the page becomes A4 (2100 x 2970 units).
    void AttachData(CQueltData& data);
    // The page in screen pixels.
    CSize GetPageSize() const;
    // The largest bottom of all parts, in layout units; 0 without parts.
    int GetLowestBottom() const;
    // Appends, below the lowest part, a label with item n's name and the item's field.
    void AddItem(int n);
    // Draws every part in order on the device context.
    void Paint(CDC* pDC);

    int GetSize() const { return m_parts.GetSize(); }
    CPrintParts* GetAt(int i) const { return m_parts.GetAt(i); }
    CDC* GetDC() const { return m_pDC; }

private:
    OwningArray<CPrintParts> m_parts;
    CQueltData* m_pData = nullptr;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    CDC* m_pDC = nullptr;
};
