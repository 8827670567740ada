/*
 * Checks the archive and JSON forms of the query records: sort keys, key arrays, sort sets, select
 * conditions and condition sets. Each record is written with Store and compared byte for byte with
 * a hex fixture, then read back with Load, often into an object that already holds other values,
 * to show that reading replaces them. Damaged archives must throw CArchiveException and leave the
 * set's list empty. Further tests cover the profile search defaults a new condition takes,
 * renumbering of item numbers on insert, delete and swap, deep copies, and JSON reading when
 * members are missing or have the wrong type.
 */
#include <gtest/gtest.h>

#include "JsonPersistence.h"
#include "QueltSelectSet.h"
#include "QueltSortSet.h"
#include "SettingsTestSupport.h"

using namespace settings_test;

namespace {

class QueltRecords : public SettingsFixture {};

// Returns the condition's item numbers as a plain vector so they can be compared with a brace
// list.
std::vector<UINT> ItemsOf(const CQueltSelect& s) { return s.Items.Vector(); }

// Collects each key's SortItem in array order, so a key array can be compared with a list of ints.
std::vector<int> KeysOf(const CQueltSortArray& keys) {
    std::vector<int> items;
    for (const auto& key : keys) items.push_back(key->SortItem);
    return items;
}


// A default key writes the 39-byte golden form, and reading that form must reset every field, not
// merge with what was there.
TEST_F(QueltRecords, AnEmptySortKeyIs39Bytes) {
    const Bytes golden = HexFixture("sort_empty.hex");
    ASSERT_EQ(golden.size(), 39u);
    CQueltSort key;
    EXPECT_EQ(Store([&](CArchive& ar) { key.Serialize(ar); }), golden);
    // Nonzero starting values (7, 3 and Options 9), so a read that skipped any field would leave
    // it visible.
    CQueltSort read(7, 3);
    read.Options = 9;
    Load(golden, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.SortItem, 0);
    EXPECT_EQ(read.SortMode, 0);
    EXPECT_EQ(read.Options, 0);
}

TEST_F(QueltRecords, SortKeyArrayAndSortSetReadAndWriteByteForByte) {
    CQueltSortArray keys;
    keys.Add(new CQueltSort(3, 2));
    keys.Add(new CQueltSort(5, 1));
    keys[1]->Options = 7;
    const Bytes arrayGolden = HexFixture("sort_array.hex");
    EXPECT_EQ(Store([&](CArchive& ar) { keys.Serialize(ar); }), arrayGolden);
    CQueltSortArray readKeys;
    readKeys.Add(new CQueltSort(9, 9));  // replaced by what is read
    Load(arrayGolden, [&](CArchive& ar) { readKeys.Serialize(ar); });
    // readKeys held one key before loading; getting exactly {3, 5} shows the read cleared the
    // array rather than appending to it.
    EXPECT_EQ(KeysOf(readKeys), (std::vector<int>{3, 5}));
    EXPECT_EQ(readKeys[0]->SortMode, 2);
    EXPECT_EQ(readKeys[1]->Options, 7);

    CQueltSortSet set;
    set.Name = "byname";
    set.Options = 2;
    set.Sort.Add(new CQueltSort(1, 0));
    const Bytes setGolden = HexFixture("sort_set.hex");
    EXPECT_EQ(Store([&](CArchive& ar) { set.Serialize(ar); }), setGolden);
    CQueltSortSet readSet;
    Load(setGolden, [&](CArchive& ar) { readSet.Serialize(ar); });
    EXPECT_EQ(readSet.Name, "byname");
    EXPECT_EQ(readSet.Options, 2);
    EXPECT_EQ(KeysOf(readSet.Sort), std::vector<int>{1});
}

TEST_F(QueltRecords, ConditionAndConditionSetReadAndWriteByteForByte) {
    CQueltSelect select;
    select.Type = 0;
    select.SelectString = "abc";
    select.ISearch = 1;
    select.ZSearch = 0;
    select.HSearch = 1;
    select.YSearch = 0;
    select.SearchMode = 2;
    select.SelectMode = 1;
    select.Mark = 3;
    // Vector() returns a reference to the condition's own item list, so this assignment sets its
    // items.
    select.Items.Vector() = {1, 4};
    const Bytes selectGolden = HexFixture("select.hex");
    EXPECT_EQ(Store([&](CArchive& ar) { select.Serialize(ar); }), selectGolden);
    CQueltSelect readSelect;
    Load(selectGolden, [&](CArchive& ar) { readSelect.Serialize(ar); });
    EXPECT_EQ(readSelect.SelectString, "abc");
    EXPECT_EQ(ItemsOf(readSelect), (std::vector<UINT>{1, 4}));
    // GetFoldFlags is derived from the four search fields, so this checks that they came back as
    // written.
    EXPECT_EQ(readSelect.GetFoldFlags(), 0x01 | 0x08);
    EXPECT_EQ(readSelect.Mark, 3);

    CQueltSelectSet set;
    set.Name = "filter";
    // A condition on item 0 and a type 1 condition with no items, so the fixture holds both kinds.
    set.Select.Add(Condition("a", 0, {0}));
    set.Select.Add(Condition("", 1, {}));
    const Bytes setGolden = HexFixture("select_set.hex");
    EXPECT_EQ(Store([&](CArchive& ar) { set.Serialize(ar); }), setGolden);
    CQueltSelectSet readSet;
    Load(setGolden, [&](CArchive& ar) { readSet.Serialize(ar); });
    ASSERT_EQ(readSet.Select.GetSize(), 2);
    EXPECT_EQ(readSet.Name, "filter");
    EXPECT_EQ(ItemsOf(*readSet.Select[0]), std::vector<UINT>{0});
    EXPECT_EQ(readSet.Select[1]->Type, 1);
}

TEST_F(QueltRecords, DamagedRecordsFailWholeAndKeepNothingHalfRead) {
    // Every truncated prefix of both set fixtures must fail; the reader builds a fresh set of the
    // matching kind on each attempt.
    for (const char* name : {"select_set.hex", "sort_set.hex"}) {
        const Bytes golden = HexFixture(name);
        ExpectEveryTruncationFails(golden, [&](CArchive& ar) {
            if (std::string(name) == "select_set.hex") {
                CQueltSelectSet set;
                set.Serialize(ar);
            } else {
                CQueltSortSet set;
                set.Serialize(ar);
            }
        });
    }
    // One splice into the golden select set: the bytes written over it at a fixed offset, and a
    // label for failure messages.
    struct Case {
        const char* what;
        std::size_t offset;  // where the bytes are replaced
        Bytes bytes;
    };
    // Offsets in select_set.hex: the object array's count at 67, the class tag at 69, the
    // schema at 71, the name's length at 73.
    const Case cases[] = {
        {"an unknown class", 75, Bytes{'X'}},
        {"schema 2", 71, Bytes{0x02, 0x00}},
        {"a null tag", 69, Bytes{0x00, 0x00}},
        {"a reference to an object", 69, Bytes{0x02, 0x00}},
        {"a class of another list", 73,
         Bytes{0x0A, 0x00, 'C', 'Q', 'u', 'e', 'l', 't', 'S', 'o', 'r', 't'}},
        {"a count of 2^31", 67, Bytes{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}},
    };
    // These pin the fixture bytes that the offsets assume, so a regenerated fixture fails here
    // instead of making the cases damage other bytes.
    const Bytes golden = HexFixture("select_set.hex");
    ASSERT_EQ(golden[67], 0x02);
    ASSERT_EQ(golden[69], 0xFF);
    ASSERT_EQ(golden[73], 0x0C);
    for (const Case& c : cases) {
        Bytes bad = golden;
        // Overwrites in place without inserting, so the damaged file has the golden length. The
        // "class of another list" case writes length 0x0A for the 10 letters of "CQueltSort" over
        // the 12-byte name.
        for (std::size_t i = 0; i < c.bytes.size(); ++i) bad[c.offset + i] = c.bytes[i];
        CMemFile file(bad);
        CArchive ar(&file, CArchive::load);
        CQueltSelectSet set;
        EXPECT_THROW(set.Serialize(ar), CArchiveException) << c.what;
        // Nothing read before the bad bytes may stay in the set.
        EXPECT_TRUE(set.Select.IsEmpty()) << c.what;
    }
    // A text that claims more bytes than the file holds, and a negative item count.
    Bytes longText = HexFixture("select.hex");
    // The text's one-byte length becomes the 0xFF escape, and the six inserted bytes continue it
    // as the 0xFFFF escape and then a 32-bit length of 0x7FFFFFFF, far beyond the file.
    longText[6] = 0xFF;
    longText.insert(longText.begin() + 7, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    Bytes negative = HexFixture("select.hex");
    // Two bytes near the end are set to 0xFF, which the case expects to make the item count read
    // as negative.
    negative[negative.size() - 12] = 0xFF;
    negative[negative.size() - 9] = 0xFF;
    for (const Bytes& bad : {longText, negative}) {
        CMemFile file(bad);
        CArchive ar(&file, CArchive::load);
        CQueltSelect select;
        EXPECT_THROW(select.Serialize(ar), CArchiveException);
    }
}

TEST_F(QueltRecords, NewConditionsTakeTheSearchDefaultsOfTheProfile) {
    CQueltSelect fresh;
    EXPECT_EQ(fresh.GetFoldFlags(), 0x0F);
    fresh.ISearch = 1;
    fresh.YSearch = 1;
    fresh.SearchMode = 4;
    fresh.Type = 2;
    // Stores fresh's search fields in the profile; the next condition built reads them, but Type
    // is not among them.
    fresh.SaveDefaults();
    CQueltSelect next;
    EXPECT_EQ(next.ISearch, 1);
    EXPECT_EQ(next.ZSearch, 0);
    EXPECT_EQ(next.YSearch, 1);
    EXPECT_EQ(next.SearchMode, 4);
    EXPECT_EQ(next.Type, 0);  // not a default of the profile
    EXPECT_EQ(next.GetFoldFlags(), 0x01 | 0x04);
    // A copy is a copy: no profile read.
    CQueltSelect copy(fresh);
    EXPECT_EQ(copy.Type, 2);
    // Conditions made while the defaults are held (as a settings file's many are) take the same
    // defaults, read once; once no hold is left the profile is read again.
    {
        // While any hold lives, the defaults are read once. first gets SearchMode 4, not the 2
        // saved under the hold, so the held values are those in the profile when the outer hold
        // began, and the inner hold does not re-read them.
        const CQueltSelect::DefaultsHeld held;
        fresh.SearchMode = 2;
        fresh.SaveDefaults();
        const CQueltSelect::DefaultsHeld inner;
        const CQueltSelect first;
        EXPECT_EQ(first.ISearch, 1);
        EXPECT_EQ(first.ZSearch, 0);
        EXPECT_EQ(first.YSearch, 1);
        EXPECT_EQ(first.SearchMode, 4);
        EXPECT_EQ(first.GetFoldFlags(), next.GetFoldFlags());
    }
    // With both holds gone, a new condition reads the SearchMode 2 saved under the hold.
    EXPECT_EQ(CQueltSelect().SearchMode, 2);
}

TEST_F(QueltRecords, ItemMaintenanceOfConditionsAndSortKeys) {
    // Conditions of a set: deleting item 2 from {1, 2, 3}; a condition on {1} losing item 1 is
    // removed; an inverting condition, which names no item, stays; the set itself stays.
    CQueltSelectSet set;
    set.Select.Add(Condition("x", 0, {1, 2, 3}));
    set.Select.Add(Condition("y", 0, {1}));
    set.Select.Add(Condition("", 1, {}));
    // Numbers above the deleted item drop by one ({1, 2, 3} less 2 becomes {1, 2}); false means
    // the set still has conditions.
    EXPECT_FALSE(set.OnItemDeleted(2));
    ASSERT_EQ(set.Select.GetSize(), 3);
    EXPECT_EQ(ItemsOf(*set.Select[0]), (std::vector<UINT>{1, 2}));
    // The first condition goes from {1, 2} to {1}; the second loses its only item and is removed,
    // while the type 1 condition with no items stays.
    EXPECT_FALSE(set.OnItemDeleted(1));
    ASSERT_EQ(set.Select.GetSize(), 2);
    EXPECT_EQ(ItemsOf(*set.Select[0]), (std::vector<UINT>{1}));
    EXPECT_EQ(set.Select[1]->Type, 1);
    // Inserting at 1 raises item numbers from 1 upward: {1} becomes {2}.
    set.OnItemInserted(1);
    EXPECT_EQ(ItemsOf(*set.Select[0]), (std::vector<UINT>{2}));
    // A swap renames either item to the other, so item 2 becomes 0.
    set.OnItemsSwapped(2, 0);
    EXPECT_EQ(ItemsOf(*set.Select[0]), (std::vector<UINT>{0}));

    // A sort set on items 0 and 3 and the mark key (5 of 5 items): an item inserted at 2.
    CQueltSortSet sorts;
    sorts.Sort.Add(new CQueltSort(0, 0));
    sorts.Sort.Add(new CQueltSort(3, 1));
    sorts.Sort.Add(new CQueltSort(5, 2));
    // Numbers at or above 2 rise by one, including the mark key: {0, 3, 5} becomes {0, 4, 6}.
    sorts.OnItemInserted(2);
    EXPECT_EQ(KeysOf(sorts.Sort), (std::vector<int>{0, 4, 6}));
    sorts.OnItemsSwapped(0, 4);
    EXPECT_EQ(KeysOf(sorts.Sort), (std::vector<int>{4, 0, 6}));
    // The key on item 4 is dropped and the mark key falls from 6 to 5.
    EXPECT_FALSE(sorts.OnItemDeleted(4));
    EXPECT_EQ(KeysOf(sorts.Sort), (std::vector<int>{0, 5}));
    EXPECT_FALSE(sorts.OnItemDeleted(0));
    // Returns true once the last key is gone.
    EXPECT_TRUE(sorts.OnItemDeleted(4));  // the mark key, lowered to 4, was the last key
    EXPECT_TRUE(sorts.Sort.IsEmpty());

    // The base set does nothing.
    CQueltSet base;
    EXPECT_FALSE(base.OnItemDeleted(0));
}

TEST_F(QueltRecords, CopiesOfSetsAreDeep) {
    CQueltSelectSet set;
    set.Name = "n";
    set.Options = 3;
    set.Select.Add(Condition("a", 0, {0}));
    // The copy constructor duplicates each condition, so editing the copy's condition leaves the
    // original's text alone.
    CQueltSelectSet copy(set);
    copy.Select[0]->SelectString = "changed";
    EXPECT_EQ(set.Select[0]->SelectString, "a");
    EXPECT_EQ(copy.Name, "n");
    EXPECT_EQ(copy.Options, 3);

    CQueltSortSet sorts;
    sorts.Sort.Add(new CQueltSort(1, 0));
    CQueltSortSet other;
    // Assignment copies the keys deeply as well.
    other = sorts;
    other.Sort[0]->SortItem = 8;
    EXPECT_EQ(sorts.Sort[0]->SortItem, 1);
    CQueltSortArray keys;
    keys.Add(new CQueltSort(2, 3));
    // SetKeys replaces the old key (item 8) with copies of the given keys, so a later change to
    // keys does not reach other.
    other.SetKeys(keys);
    keys[0]->SortItem = 9;
    EXPECT_EQ(KeysOf(other.Sort), std::vector<int>{2});
}

TEST_F(QueltRecords, JsonFormsRoundTripAndReadMissingMembersAsZero) {
    CQueltSelectSet set;
    set.Name = S("表の絞り込み");
    set.Options = 1;
    set.Select.Add(Condition("a", 0, {0, 2}));
    set.Select[0]->Mark = 4;
    // The JSON form puts Name under "QueltSet" and the conditions, each with an "Items" array,
    // under "Select".
    const Json::Value obj = JsonFormOf(set);
    EXPECT_EQ(obj["QueltSet"]["Name"].asString(), "表の絞り込み");
    EXPECT_EQ(obj["Select"][0]["Items"][1].asUInt(), 2u);
    CQueltSelectSet read;
    ReadJsonForm(read, obj);
    EXPECT_EQ(read.Name, set.Name);
    EXPECT_EQ(read.Options, 1);
    ASSERT_EQ(read.Select.GetSize(), 1);
    EXPECT_EQ(ItemsOf(*read.Select[0]), (std::vector<UINT>{0, 2}));
    EXPECT_EQ(read.Select[0]->Mark, 4);

    CQueltSortSet sorts;
    sorts.Name = "s";
    sorts.Sort.Add(new CQueltSort(4, 3));
    CQueltSortSet readSorts;
    ReadJsonForm(readSorts, JsonFormOf(sorts));
    EXPECT_EQ(readSorts.Name, "s");
    ASSERT_EQ(readSorts.Sort.GetSize(), 1);
    EXPECT_EQ(readSorts.Sort[0]->SortMode, 3);

    // No "QueltSet": empty name, Options 0; a condition of no members reads as zeros, not as the
    // profile's defaults; wrong types read as 0 or empty.
    Json::Value bare;
    // No "QueltSet"; the first condition is an empty object and each member of the second has the
    // wrong type; "Sort" holds a number instead of a key object.
    ASSERT_TRUE(JsonParse(R"({"Select":[{}, {"Type":"1","SelectString":5,"Items":{"a":1},
        "ISearch":true,"Mark":[3]}], "Sort":[1]})",
                          bare));
    CQueltSelectSet fromBare;
    ReadJsonForm(fromBare, bare);
    EXPECT_TRUE(fromBare.Name.IsEmpty());
    EXPECT_EQ(fromBare.Options, 0);
    ASSERT_EQ(fromBare.Select.GetSize(), 2);
    // Both conditions read as zeros and empty texts, not as the profile defaults that a
    // constructed condition takes.
    for (const auto& s : fromBare.Select) {
        EXPECT_EQ(s->Type, 0);
        EXPECT_EQ(s->ISearch, 0);
        EXPECT_EQ(s->Mark, 0);
        EXPECT_TRUE(s->SelectString.IsEmpty());
        EXPECT_TRUE(s->Items.IsEmpty());
    }
    CQueltSortSet sortFromBare;
    // The same document read as a sort set yields one key of zeros for the number in "Sort".
    ReadJsonForm(sortFromBare, bare);
    ASSERT_EQ(sortFromBare.Sort.GetSize(), 1);  // a number where a key is due: a key of zeros
    EXPECT_EQ(sortFromBare.Sort[0]->SortItem, 0);
    // A root that is no object at all.
    CQueltSortSet fromArray;
    // A root that is an array reads as an empty set.
    ReadJsonForm(fromArray, Json::Value(Json::arrayValue));
    EXPECT_TRUE(fromArray.Sort.IsEmpty());
}

}  // namespace
