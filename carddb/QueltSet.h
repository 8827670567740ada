#pragma once
// The common part of the named sets kept in a file's settings: a name and an option word.
#include "CString.h"
#include "JsonTree.h"
#include "Object.h"

class CJsonTextWriter;

class CQueltData;

class CQueltSet : public CObject {
    DECLARE_SERIAL(CQueltSet)
public:
    CQueltSet() = default;
    CQueltSet(const CQueltSet&) = default;
    CQueltSet& operator=(const CQueltSet&) = default;

    void Serialize(CArchive& ar) override;
    // {"Name", "Options"}.
    void WriteJson(CJsonTextWriter& w) const;
    void FromJson(const JsonNode& obj);

    // Applies the set to the card data (QueltSetApply.cpp).
    virtual int Apply(CQueltData& data) { return 1; }
    virtual BOOL OnItemDeleted(int item) { return FALSE; }
    virtual void OnItemInserted(int item) {}
    virtual void OnItemsSwapped(int a, int b) {}

    int Options = 0;
    CString Name;
};
