#pragma once
// A saved sort: a named list of sort keys.
#include "QueltSet.h"
#include "QueltSortArray.h"

class CQueltSortSet : public TQueltRecordSet<CQueltSortArray> {
    DECLARE_SERIAL(CQueltSortSet)
public:
    CQueltSortSet() = default;
    CQueltSortSet(const CQueltSortSet&) = default;
    CQueltSortSet& operator=(const CQueltSortSet&) = default;

    void Serialize(CArchive& ar) override;
    // {"Sort": [keys], "QueltSet": {name and options}}.
    void WriteJson(CJsonTextWriter& w) const { WriteRecordsJson(w, "Sort"); }
    void FromJson(const JsonNode& obj);

    // Removes the keys on the deleted item; 1 when no key is left.
    // Sets the card data's sort keys from the set's keys and sorts; 1.
    int Apply(CQueltData& data) override;
    BOOL OnItemDeleted(int item) override;

    // The set's keys become copies of the given keys.
    void SetKeys(const CQueltSortArray& keys) { Sort = keys; }

    CQueltSortArray Sort;

protected:
    const CQueltSortArray& Records() const override { return Sort; }
};
