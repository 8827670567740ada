#pragma once
// One named print setting of a card file: the printed items and how, the page form, ruled
// lines, margins, header and footer texts, option bits and the print font.
#include "Collections.h"
#include "FontFace.h"
#include "HeldDefaults.h"
#include "JsonTree.h"
#include "Object.h"
#include "OwningArray.h"
#include "PrintItemProp.h"

class CJsonTextWriter;

class CPrintProp : public CObject {
    DECLARE_SERIAL(CPrintProp)
public:
    // The defaults, from the profile sections Print and PFont, named "標準の印刷".
    CPrintProp();
    CPrintProp(const CPrintProp&) = default;
    CPrintProp& operator=(const CPrintProp&) = default;

    // While one is alive, new print settings take the profile's defaults read once.
    using DefaultsHeld = HeldDefaults<CPrintProp>;

    void Serialize(CArchive& ar) override;
    void WriteJson(CJsonTextWriter& w) const;
    // Every field from the object; a missing one reads as empty, 0 or 0.0 (no profile default).
    void FromJson(const JsonNode& obj);

    // Item record i (it describes the item PrintItem[i]).
    CPrintItemProp* GetItemProp(int i) const { return PrintItemProps.GetAt(i); }
    int GetItemCount() const { return PrintItem.GetSize(); }
    // Appends a printed item with its record (the setting takes ownership of the record).
    void AddItem(UINT item, CPrintItemProp* record);
    void ClearItems();

    // Item numbers follow the items of the card file.
    void OnItemDeleted(int item);
    void OnItemInserted(int item);
    void OnItemsSwapped(int a, int b);
    // Drops the printed items numbered at or above the count; TRUE when any was dropped.
    BOOL RemoveItemsFrom(int count);

    // The option bits; each setter replaces only its own bits.
    int GetNumberMode() const { return GetBits(1, 3); }
    void SetNumberMode(int mode) { SetBits(1, 3, mode); }
    int GetListWrap() const { return GetBits(3, 1); }
    void SetListWrap(int on) { SetBits(3, 1, on); }
    int GetListWidthFollowsScreen() const { return GetBits(4, 1); }
    void SetListWidthFollowsScreen(int on) { SetBits(4, 1, on); }
    int GetPageBreakPerCard() const { return GetBits(5, 1); }
    void SetPageBreakPerCard(int on) { SetBits(5, 1, on); }
    int GetOrientation() const { return GetBits(6, 3); }
    void SetOrientation(int orientation) { SetBits(6, 3, orientation); }
    int GetRuleEachCard() const { return GetBits(8, 1); }
    void SetRuleEachCard(int on) { SetBits(8, 1, on); }
    int GetItemFrame() const { return GetBits(9, 1); }
    void SetItemFrame(int on) { SetBits(9, 1, on); }

    CString Name;
    CString Header[3];  // left, centre, right
    CString Footer[3];
    CUIntArray PrintItem;                        // the printed items, in print order
    OwningArray<CPrintItemProp> PrintItemProps;  // parallel to PrintItem
    int Keisen = 0;
    int Sotowaku = 5;
    int PrintForm = 0;  // 0 list, 1 label sheet, 2 card
    int TackPrint = 0;
    FontDescription Font;
    int CardForm = -1;  // -2 itemised, -1 the layout in use, n the named layout n
    UINT Options = 0;
    double YohakuTop = 10.0;
    double YohakuLeft = 10.0;
    double YohakuRight = 10.0;
    double YohakuBottom = 10.0;

    // Equal in everything the settings files keep.
    friend bool operator==(const CPrintProp& a, const CPrintProp& b);

private:
    int GetBits(int shift, UINT mask) const { return static_cast<int>((Options >> shift) & mask); }
    void SetBits(int shift, UINT mask, int value) {
        Options = (Options & ~(mask << shift)) | ((static_cast<UINT>(value) & mask) << shift);
    }
    // Keeps the item records as many as the printed items (a damaged file may disagree).
    void MatchItemRecords();
};
