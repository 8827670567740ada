/*
 * Builds the fixed list of CSS length units, each with a display label, and looks units up by text
 * or by index. GetStyleUnitTable builds the table once and shares it.
 */
#include "CssStyleUnit.h"

#include "Codec932.h"
#include "TextList.h"

CStyleUnitArray::CStyleUnitArray() {
    const struct {
        const char* unit;
        const char* label;
    } rows[] = {
        {"px", "ピクセル"}, {"em", "文字 em"}, {"%", "パーセント"}, {"rem", "文字 rem"},
        {"pt", "ポイント"}, {"in", "インチ"},  {"cm", "センチ"},    {"mm", "ミリ"},
        {"ex", "X高"},      {"pc", "パイカ"},
    };
    // The labels are converted from UTF-8. Row order gives the index that callers store.
    for (const auto& row : rows) Add(CStyleUnit{CStringFromUtf8(row.label), row.unit});
}

int CStyleUnitArray::FindUnit(LPCTSTR unit) const {
    const CString wanted(unit ? unit : "");
    if (wanted.IsEmpty()) return -1;
    for (int i = 0; i < GetSize(); ++i)
        if ((*this)[i].m_unit == wanted) return i;
    return -1;
}

CString CStyleUnitArray::GetUnitText(int index) const {
    return index >= 0 && index < GetSize() ? (*this)[index].m_unit : CString();
}

CStyleUnit CStyleUnitArray::GetCopyAt(int index) const {
    return index >= 0 && index < GetSize() ? (*this)[index] : CStyleUnit();
}

void CStyleUnitArray::FillComboBox(CTextList* list) const {
    if (!list) return;
    list->ResetContent();
    for (const CStyleUnit& unit : *this) list->AddString(unit.m_label);
}

const CStyleUnitArray& GetStyleUnitTable() {
    // This local static is built on the first call and shared by every caller after that.
    static const CStyleUnitArray table;
    return table;
}
