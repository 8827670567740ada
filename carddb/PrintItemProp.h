/*
 * Holds one printed item's settings as plain public fields that are copied by value, compared
 * field by field, and read and written both by Serialize and by the JSON pair.
 */
#pragma once
// How one printed item is printed within a print setting.
#include "CString.h"
#include "JsonTree.h"
#include "Object.h"

class CJsonTextWriter;

class CPrintItemProp : public CObject {
    DECLARE_SERIAL(CPrintItemProp)
public:
    CPrintItemProp() = default;
    CPrintItemProp(const CPrintItemProp&) = default;
    CPrintItemProp& operator=(const CPrintItemProp&) = default;

    void Serialize(CArchive& ar) override;
    void WriteJson(CJsonTextWriter& w) const;
    // Every field from the object; a missing one reads as 0 or empty.
    void FromJson(const JsonNode& obj);

    // Only bit 0 of Options is read here, as the boxed flag.
    BOOL IsBoxed() const { return (Options & 1) != 0; }

    CString Name;
    CString FirstStr;
    CString EndStr;
    int IsItem = 1;
    int IsLine = 0;
    int IsEnter = 1;
    int Width = 0;
    int Align = 0;
    int IsVert = 0;
    int CharSpace = 0;
    UINT Options = 0;

    // Compares all eleven fields, strings included, so two records are equal only when every
    // setting matches.
    friend bool operator==(const CPrintItemProp& a, const CPrintItemProp& b) {
        return a.Name == b.Name && a.FirstStr == b.FirstStr && a.EndStr == b.EndStr &&
               a.IsItem == b.IsItem && a.IsLine == b.IsLine && a.IsEnter == b.IsEnter &&
               a.Width == b.Width && a.Align == b.Align && a.IsVert == b.IsVert &&
               a.CharSpace == b.CharSpace && a.Options == b.Options;
    }
};
