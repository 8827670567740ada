#pragma once
// The common part of the named sets kept in a file's settings: a name and an option word.
#include "CString.h"
#include "JsonPersistence.h"
#include "Object.h"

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

// A set of records (conditions or sort keys): each record hears of the items inserted and
// swapped, and the JSON form is {"<key>": [records], "QueltSet": {name and options}}.
template <class List>
class TQueltRecordSet : public CQueltSet {
public:
    void OnItemInserted(int item) override {
        for (const auto& record : Records()) record->OnItemInserted(item);
    }
    void OnItemsSwapped(int a, int b) override {
        for (const auto& record : Records()) record->OnItemsSwapped(a, b);
    }

protected:
    virtual const List& Records() const = 0;

    void WriteRecordsJson(CJsonTextWriter& w, const char* key) const {
        w.BeginObject();
        w.Key(key);
        WriteJsonRecords(w, Records());
        w.Key("QueltSet");
        CQueltSet::WriteJson(w);
        w.EndObject();
    }
};
