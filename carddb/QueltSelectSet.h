#pragma once
// A saved filter: a named list of search conditions applied in order.
#include "OwningArray.h"
#include "QueltSelect.h"
#include "QueltSet.h"

class CQueltSelectSet : public TQueltRecordSet<OwningArray<CQueltSelect>> {
    DECLARE_SERIAL(CQueltSelectSet)
public:
    CQueltSelectSet() = default;
    CQueltSelectSet(const CQueltSelectSet&) = default;
    CQueltSelectSet& operator=(const CQueltSelectSet&) = default;

    void Serialize(CArchive& ar) override;
    // {"Select": [conditions], "QueltSet": {name and options}}.
    void WriteJson(CJsonTextWriter& w) const { WriteRecordsJson(w, "Select"); }
    void FromJson(const JsonNode& obj);

    // Each condition hears of the deletion; a condition that loses its last item is removed.
    // The set itself always stays (result 0).
    // Applies the conditions in order, appending each that matched to the card data's conditions
    // in force, and stops after one that matched nothing (unless it widens) or failed; the
    // number of conditions passed before it stopped.
    int Apply(CQueltData& data) override;
    BOOL OnItemDeleted(int item) override;

    OwningArray<CQueltSelect> Select;

protected:
    const OwningArray<CQueltSelect>& Records() const override { return Select; }
};
