#pragma once
// One search condition of a saved filter: what is searched, how, and how the result combines
// with the cards shown.
#include "Collections.h"
#include "HeldDefaults.h"
#include "JsonTree.h"
#include "Object.h"

class CJsonTextWriter;

class CQueltData;

class CQueltSelect : public CObject {
    DECLARE_SERIAL(CQueltSelect)
public:
    // ISearch, ZSearch, HSearch, YSearch and SearchMode come from the profile section System.
    CQueltSelect();
    CQueltSelect(const CQueltSelect& other) = default;
    CQueltSelect& operator=(const CQueltSelect& other) = default;

    // While one is alive, new conditions take the profile's defaults read once.
    using DefaultsHeld = HeldDefaults<CQueltSelect>;

    void Serialize(CArchive& ar) override;
    void WriteJson(CJsonTextWriter& w) const;
    // Every member from the object; a missing one reads as 0 or empty.
    void FromJson(const JsonNode& obj);

    // The fold flags of the condition: a difference it does not distinguish is folded.
    int GetFoldFlags() const;
    // Writes the five search defaults back to the profile section System.
    void SaveDefaults() const;

    // Runs the condition on the card data (QueltSetApply.cpp): the number of matching cards, or
    // for types 1 and 2 the number of cards shown; -1 on a pattern error.
    int Apply(CQueltData& data) const;

    // Removes the entries equal to the item and lowers those above it; TRUE when no item is left.
    BOOL OnItemDeleted(int item);
    void OnItemInserted(int item);
    void OnItemsSwapped(int a, int b);

    int Type = 0;  // 0 search, 1 invert the filter, 2 hide the marked cards
    CUIntArray Items;
    CString SelectString;
    int ISearch = 0;  // 1 = distinguish upper and lower case
    int ZSearch = 0;  // 1 = distinguish full-width and half-width
    int HSearch = 0;  // 1 = distinguish hiragana and katakana
    int YSearch = 0;  // 1 = distinguish small and voiced kana
    int SearchMode = 0;
    int SelectMode = 0;  // 0 new filter, 1 narrow, 2 widen
    int Mark = 0;
    int Options = 0;
};
