/*
 * Tests the print settings record CPrintProp, its per-item records CPrintItemProp and the label
 * sheet CPrintLabel. It covers the defaults read from the profile store, byte-exact archive round
 * trips against hex fixtures, older archive versions and damaged item counts, renumbering as items
 * are deleted, inserted or swapped, the Options bit accessors, deep copies and the JSON form.
 * SettingsFixture supplies the profile store and the HexFixture, Store and Load helpers.
 * GoldenSetting builds the value that print_prop.hex must encode. Items and RecordNames flatten
 * the two parallel lists so they can be compared in one expectation.
 */
#include <gtest/gtest.h>

#include "JsonPersistence.h"
#include "PrintLabel.h"
#include "PrintProp.h"
#include "SettingsTestSupport.h"

using namespace settings_test;

namespace {

// Adds nothing to SettingsFixture; the profile store, the hex fixtures and the archive helpers all
// come from it.
class PrintRecords : public SettingsFixture {};

// Builds one item record on the heap, and every use here hands the pointer straight to AddItem;
// the empty defaults for first and end give a record with no text before or after it.
CPrintItemProp* Record(const char* name, int isItem, int isLine, int width, int align, int isEnter,
                       int isVert, int charSpace, UINT options, const char* first = "",
                       const char* end = "") {
    auto* r = new CPrintItemProp;
    r->Name = name;
    r->FirstStr = first;
    r->EndStr = end;
    r->IsItem = isItem;
    r->IsLine = isLine;
    r->Width = width;
    r->Align = align;
    r->IsEnter = isEnter;
    r->IsVert = isVert;
    r->CharSpace = charSpace;
    r->Options = options;
    return r;
}

// The setting of print_prop.hex.
CPrintProp GoldenSetting() {
    // Options is zeroed before SetNumberMode and SetListWrap, so the encoded Options holds only
    // the bits those two calls set; Header[0] and Footer[1] leave the other slots at their
    // defaults.
    CPrintProp p;
    p.Name = "List";
    p.Header[0] = "L";
    p.Footer[1] = "p.1";
    p.Keisen = 1;
    p.Sotowaku = 5;
    p.PrintForm = 0;
    p.Options = 0;
    p.SetNumberMode(1);
    p.SetListWrap(1);
    p.YohakuLeft = 12.5;
    p.YohakuBottom = 5.0;
    // Item 2 is added first, so the printed-item list reads {2, 0}: order follows the calls, not
    // the item numbers.
    p.AddItem(2, Record("Name", 1, 0, 20, 2, 1, 0, 0, 1, "[", "]"));
    p.AddItem(0, Record("No", 0, 1, 8, 0, 0, 1, 3, 0));
    p.Font.faceName = S("ＭＳ ゴシック");
    p.Font.height = 36;
    p.Font.weight = 400;
    p.Font.underline = 1;
    return p;
}

// PrintItem holds item numbers in print order and PrintItemProps holds the matching records in the
// same order; the step-keeping tests compare both lists.
std::vector<UINT> Items(const CPrintProp& p) { return p.PrintItem.Vector(); }
std::vector<CString> RecordNames(const CPrintProp& p) {
    std::vector<CString> names;
    for (const auto& r : p.PrintItemProps) names.push_back(r->Name);
    return names;
}

TEST_F(PrintRecords, DefaultsComeFromTheProfile) {
    CPrintProp plain;
    EXPECT_EQ(plain.Name, S("標準の印刷"));
    EXPECT_EQ(plain.Sotowaku, 5);
    EXPECT_EQ(plain.CardForm, -1);
    EXPECT_EQ(plain.Font.faceName, S("ＭＳ ゴシック"));
    EXPECT_EQ(plain.Font.height, 36);
    EXPECT_EQ(plain.Font.weight, 400);
    EXPECT_EQ(plain.Font.charSet, 128);
    EXPECT_EQ(plain.GetItemCount(), 0);

    // Values written here are read by every CPrintProp built afterwards, as the next block checks
    // field by field.
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileInt("Print", "Keisen", 1);
    profile.WriteProfileInt("Print", "Sotowaku", 9);
    profile.WriteProfileInt("Print", "Form", 2);
    profile.WriteProfileInt("PFont", "Size", 48);
    profile.WriteProfileInt("PFont", "Italic", 1);
    profile.WriteProfileString("PFont", "FaceName",
                               S("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ"));  // 32 bytes
    CPrintProp set;
    EXPECT_EQ(set.Keisen, 1);
    EXPECT_EQ(set.Sotowaku, 9);
    EXPECT_EQ(set.PrintForm, 2);
    EXPECT_EQ(set.Font.height, 48);
    EXPECT_EQ(set.Font.italic, 1);
    // Cut to 31 bytes, which would split the 16th character: 30 stay.
    EXPECT_EQ(set.Font.faceName, S("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ"));

    // Settings made while the defaults are held (as a settings file's many are) take the same
    // defaults, read once; once no hold is left the profile is read again.
    {
        // The holds nest. Keisen 3 is written after the outer hold is taken, but settings built
        // while either hold lives still equal set, with Keisen 1 and the standard name.
        const CPrintProp::DefaultsHeld held;
        profile.WriteProfileInt("Print", "Keisen", 3);
        const CPrintProp::DefaultsHeld inner;
        const CPrintProp first, second;
        EXPECT_TRUE(first == set);
        EXPECT_TRUE(second == set);
        EXPECT_EQ(second.Name, S("標準の印刷"));
    }
    // Once both holds are gone, a new setting reads the profile again and picks up Keisen 3.
    EXPECT_EQ(CPrintProp().Keisen, 3);

    // Only Row and Cx are in the profile; Col 6, Cy 33 and YStart 10 are CPrintLabel's own
    // defaults, and Name starts empty.
    profile.WriteProfileInt("Label", "Row", 4);
    profile.WriteProfileInt("Label", "Cx", 50);
    CPrintLabel label;
    EXPECT_EQ(label.Row, 4);
    EXPECT_EQ(label.Col, 6);
    EXPECT_DOUBLE_EQ(label.Cx, 50.0);
    EXPECT_DOUBLE_EQ(label.Cy, 33.0);
    EXPECT_DOUBLE_EQ(label.YStart, 10.0);
    EXPECT_TRUE(label.Name.IsEmpty());
}

TEST_F(PrintRecords, PrintSettingWithTwoItemsReadsAndWritesByteForByte) {
    const Bytes golden = HexFixture("print_prop.hex");
    CPrintProp setting = GoldenSetting();
    // The written bytes must match the fixture exactly. Reading them back must give an equal
    // setting, and writing what was read must reproduce the same bytes.
    EXPECT_EQ(Store([&](CArchive& ar) { setting.Serialize(ar); }), golden);
    CPrintProp read;
    Load(golden, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_TRUE(read == setting);
    EXPECT_EQ(Items(read), (std::vector<UINT>{2, 0}));
    EXPECT_EQ(read.GetItemProp(0)->EndStr, "]");
    EXPECT_TRUE(read.GetItemProp(0)->IsBoxed());
    EXPECT_EQ(read.GetNumberMode(), 1);
    EXPECT_EQ(read.GetListWrap(), 1);
    EXPECT_EQ(Store([&](CArchive& ar) { read.Serialize(ar); }), golden);

    // Cutting the golden bytes short at any point must make the load fail instead of yielding a
    // partial setting.
    ExpectEveryTruncationFails(golden, [](CArchive& ar) {
        CPrintProp p;
        p.Serialize(ar);
    });
}

TEST_F(PrintRecords, OlderVersionsKeepTheDefaultsOfWhatTheyLack) {
    CPrintProp v600;
    Load(HexFixture("print_prop_v600.hex"), [&](CArchive& ar) { v600.Serialize(ar); });
    // The v600 fixture carries no CardForm, so it keeps the constructor's -1; its record fields
    // and font come from what that version stores.
    EXPECT_EQ(v600.CardForm, -1);
    ASSERT_EQ(v600.GetItemCount(), 2);
    const CPrintItemProp& r600 = *v600.GetItemProp(0);
    EXPECT_EQ(r600.Width, 5);
    EXPECT_EQ(r600.IsEnter, 0);
    EXPECT_EQ(r600.IsVert + r600.CharSpace + static_cast<int>(r600.Options), 0);
    const CPrintItemProp& r599 = *v600.GetItemProp(1);
    EXPECT_EQ(r599.Align, 2);
    EXPECT_EQ(r599.IsEnter, 1);
    EXPECT_EQ(r599.IsItem, 0);  // IsItem is set to 1 only for version 1 in card form
    EXPECT_EQ(v600.Font.faceName, "X");
    EXPECT_EQ(v600.Font.height, 10);

    CPrintProp v1;
    Load(HexFixture("print_prop_v1_card.hex"), [&](CArchive& ar) { v1.Serialize(ar); });
    EXPECT_EQ(v1.PrintForm, 2);
    ASSERT_EQ(v1.GetItemCount(), 1);
    // In the version 1 card-form file, the single record reads with IsItem 1, while the v600
    // record above reads 0.
    EXPECT_EQ(v1.GetItemProp(0)->IsItem, 1);
    EXPECT_EQ(v1.CardForm, -1);
}

TEST_F(PrintRecords, DamagedListsKeepPrintedItemsAndRecordsInStep) {
    // Three printed items but one record, and one printed item but two records.
    Bytes fewer = HexFixture("print_prop.hex");
    Bytes more = fewer;
    // This is the byte offset of the printed-item count in print_prop.hex. The assertion checks
    // that the count holds 2 before it is patched, so a changed fixture fails here and not as a
    // puzzling result below.
    const std::size_t countAt = 4 + 5 + 2 + 1 + 1 + 1 + 4 + 1 + 16 + 4 + 32;
    ASSERT_EQ(fewer[countAt], 0x02);
    // In fewer, the count becomes 3 and a four-byte 7 is inserted after the two existing entries.
    // The load must still end with three records to match the three item numbers {2, 0, 7}.
    fewer[countAt] = 0x03;
    fewer.insert(fewer.begin() + static_cast<std::ptrdiff_t>(countAt + 12), {0x07, 0, 0, 0});
    // In more, the count drops to 1 and the second entry's four bytes are removed. The load keeps
    // only item 2 and the one record named Name.
    more[countAt] = 0x01;
    more.erase(more.begin() + static_cast<std::ptrdiff_t>(countAt + 8),
               more.begin() + static_cast<std::ptrdiff_t>(countAt + 12));
    CPrintProp a;
    Load(fewer, [&](CArchive& ar) { a.Serialize(ar); });
    EXPECT_EQ(Items(a), (std::vector<UINT>{2, 0, 7}));
    EXPECT_EQ(a.PrintItemProps.GetSize(), 3);
    CPrintProp b;
    Load(more, [&](CArchive& ar) { b.Serialize(ar); });
    EXPECT_EQ(Items(b), std::vector<UINT>{2});
    EXPECT_EQ(RecordNames(b), std::vector<CString>{"Name"});
}

TEST_F(PrintRecords, Renumbering) {
    CPrintProp p;
    for (UINT n : {0u, 2u, 3u, 5u})
        p.AddItem(n, Record(std::to_string(n).c_str(), 1, 0, 0, 0, 1, 0, 0, 0));
    // Deleting item 2 drops its entry and record and moves each later item number down one: {0, 2,
    // 3, 5} becomes {0, 2, 4}, with records 0, 3 and 5.
    p.OnItemDeleted(2);
    EXPECT_EQ(Items(p), (std::vector<UINT>{0, 2, 4}));
    EXPECT_EQ(RecordNames(p), (std::vector<CString>{"0", "3", "5"}));
    // The 4, above the insertion point 3, becomes 5, while 0 and 2 stay.
    p.OnItemInserted(3);
    EXPECT_EQ(Items(p), (std::vector<UINT>{0, 2, 5}));
    // Swapping items 0 and 2 exchanges those numbers in place; entry positions and records stay,
    // so the names still read 0, 3, 5.
    p.OnItemsSwapped(0, 2);
    EXPECT_EQ(Items(p), (std::vector<UINT>{2, 0, 5}));
    EXPECT_EQ(RecordNames(p), (std::vector<CString>{"0", "3", "5"}));

    CPrintProp q;
    for (UINT n : {0u, 4u, 1u, 7u})
        q.AddItem(n, Record(std::to_string(n).c_str(), 1, 0, 0, 0, 1, 0, 0, 0));
    // From {0, 4, 1, 7}, the call drops the entries numbered 4 and 7, keeps 0 and 1 in their order
    // and returns TRUE. The repeat call below has nothing left to drop and returns FALSE.
    EXPECT_TRUE(q.RemoveItemsFrom(3));
    EXPECT_EQ(Items(q), (std::vector<UINT>{0, 1}));
    EXPECT_EQ(RecordNames(q), (std::vector<CString>{"0", "1"}));
    EXPECT_FALSE(q.RemoveItemsFrom(3));
    // Two entries on one item both go.
    q.AddItem(1, Record("again", 1, 0, 0, 0, 1, 0, 0, 0));
    q.OnItemDeleted(1);
    EXPECT_EQ(Items(q), std::vector<UINT>{0});
}

TEST_F(PrintRecords, OptionAccessorsReplaceOnlyTheirBits) {
    CPrintProp p;
    p.Options = 0xFFFFFFFF;
    p.SetNumberMode(2);
    // On all ones, SetNumberMode(2) clears only 0x2, and SetOrientation(1) then clears only 0x80
    // (0xFFFFFFFD becomes 0xFFFFFF7D). Neither setter disturbs the other bits.
    EXPECT_EQ(p.Options, 0xFFFFFFFDu);
    EXPECT_EQ(p.GetNumberMode(), 2);
    p.SetOrientation(1);
    EXPECT_EQ(p.GetOrientation(), 1);
    EXPECT_EQ(p.Options, 0xFFFFFF7Du);
    p.Options = 0;
    // Each entry pairs a setter and getter with the single bit it owns, so one loop checks that
    // setting 1 gives exactly that bit and clearing returns Options to 0.
    struct Flag {
        void (CPrintProp::*set)(int);
        int (CPrintProp::*get)() const;
        UINT bit;
    };
    const Flag flags[] = {
        {&CPrintProp::SetListWrap, &CPrintProp::GetListWrap, 0x8},
        {&CPrintProp::SetListWidthFollowsScreen, &CPrintProp::GetListWidthFollowsScreen, 0x10},
        {&CPrintProp::SetPageBreakPerCard, &CPrintProp::GetPageBreakPerCard, 0x20},
        {&CPrintProp::SetRuleEachCard, &CPrintProp::GetRuleEachCard, 0x100},
        {&CPrintProp::SetItemFrame, &CPrintProp::GetItemFrame, 0x200},
    };
    for (const Flag& f : flags) {
        (p.*f.set)(1);
        EXPECT_EQ(p.Options, f.bit);
        EXPECT_EQ((p.*f.get)(), 1);
        (p.*f.set)(0);
        EXPECT_EQ(p.Options, 0u);
    }
}

TEST_F(PrintRecords, CopiesAreDeep) {
    const CPrintProp original = GoldenSetting();
    CPrintProp copy(original);
    EXPECT_TRUE(copy == original);
    // Renaming the copy's record leaves the original's name alone, so the copy holds records of
    // its own and does not share them.
    copy.GetItemProp(0)->Name = "changed";
    EXPECT_EQ(original.GetItemProp(0)->Name, "Name");
    CPrintProp assigned;
    assigned.AddItem(9, Record("gone", 1, 0, 0, 0, 1, 0, 0, 0));
    // Assignment must discard the item 9 record added above; equality with the original afterwards
    // shows nothing of it remains.
    assigned = original;
    EXPECT_TRUE(assigned == original);
    EXPECT_TRUE(assigned.Font == original.Font);
}

TEST_F(PrintRecords, JsonFormRoundTripsAndMissingKeysReadAsZero) {
    CPrintProp original = GoldenSetting();
    original.Name = S("表の印刷");
    original.CardForm = 2;
    original.TackPrint = 1;
    original.YohakuTop = 7.25;
    const Json::Value obj = JsonFormOf(original);
    // Two records give a PrintProp array of two, and the font is written as its own PrintFont
    // object.
    EXPECT_EQ(obj["PrintProp"].size(), 2u);
    EXPECT_EQ(obj["PrintFont"]["Height"].asInt(), 36);
    CPrintProp read;
    ReadJsonForm(read, obj);
    EXPECT_TRUE(read == original);
    // ...also through the text of a document.
    Json::Value parsed;
    // The object written out as styled text and parsed again must read back to an equal setting.
    ASSERT_TRUE(JsonParse(JsonToStyledString(obj), parsed));
    CPrintProp fromText;
    ReadJsonForm(fromText, parsed);
    EXPECT_TRUE(fromText == original);

    // An empty object reads every field as zero or empty, not as the profile defaults a new
    // CPrintProp starts with (Sotowaku 5, CardForm -1).
    CPrintProp empty;
    ReadJsonForm(empty, Json::Value(Json::objectValue));
    EXPECT_EQ(empty.CardForm, 0);
    EXPECT_EQ(empty.Sotowaku, 0);
    EXPECT_TRUE(empty.Name.IsEmpty());
    EXPECT_DOUBLE_EQ(empty.YohakuTop, 0.0);
    EXPECT_EQ(empty.Font, FontDescription());

    // Wrong types and lists out of step.
    Json::Value bad;
    ASSERT_TRUE(JsonParse(R"({"Name": 3, "Options": -1, "PrintItem": [1, "2", 3],
        "PrintProp": [{"Width": "8"}], "PrintFont": [], "YohakuTop": "1"})",
                          bad));
    CPrintProp fromBad;
    // Values of the wrong type read as zero or empty: Name 3, Width "8" and YohakuTop "1". Options
    // -1 reads as all bits set, and the string "2" in PrintItem becomes item 0. The single
    // PrintProp entry is padded to three records to match the three items.
    ReadJsonForm(fromBad, bad);
    EXPECT_TRUE(fromBad.Name.IsEmpty());
    EXPECT_EQ(fromBad.Options, 0xFFFFFFFFu);
    EXPECT_EQ(Items(fromBad), (std::vector<UINT>{1, 0, 3}));
    EXPECT_EQ(fromBad.PrintItemProps.GetSize(), 3);
    EXPECT_EQ(fromBad.GetItemProp(0)->Width, 0);
    EXPECT_DOUBLE_EQ(fromBad.YohakuTop, 0.0);
}

TEST_F(PrintRecords, LabelSheetReadsAndWritesByteForByte) {
    const Bytes golden = HexFixture("print_label.hex");
    CPrintLabel label;
    label.Name = "A4 24";
    label.Row = 3;
    label.Col = 8;
    label.Cy = 33;
    label.YSpace = 5;
    label.Cx = 84;
    label.XSpace = 4;
    label.YStart = 10;
    label.XStart = 12.5;
    // The field layout is fixed by print_label.hex; the reads check that a string, ints and
    // doubles come back as written.
    EXPECT_EQ(Store([&](CArchive& ar) { label.Serialize(ar); }), golden);
    CPrintLabel read;
    Load(golden, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.Name, "A4 24");
    EXPECT_EQ(read.Col, 8);
    EXPECT_DOUBLE_EQ(read.XStart, 12.5);
    EXPECT_DOUBLE_EQ(read.Cy, 33.0);
}

}  // namespace
