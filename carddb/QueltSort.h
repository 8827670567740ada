#pragma once
// One sort key: the item sorted on (the item count stands for the card's mark) and the order.
#include "CString.h"
#include "JsonTree.h"
#include "Object.h"

class CJsonTextWriter;

class CQueltSort : public CObject {
    DECLARE_SERIAL(CQueltSort)
public:
    CQueltSort() = default;
    CQueltSort(int item, int mode) : SortItem(item), SortMode(mode) {}
    CQueltSort(const CQueltSort&) = default;
    CQueltSort& operator=(const CQueltSort&) = default;

    void Serialize(CArchive& ar) override;
    void WriteJson(CJsonTextWriter& w) const;
    void FromJson(const JsonNode& obj);

    // 1 when the key sorts on the deleted item (the key is to be removed); otherwise lowers a
    // key above it and gives 0.
    virtual BOOL OnItemDeleted(int item);
    virtual void OnItemInserted(int item);
    virtual void OnItemsSwapped(int a, int b);

    int Options = 0;
    int SortItem = 0;
    int SortMode =
        0;  // 0 text ascending, 1 numbers ascending, 2 text descending, 3 numbers descending
};
