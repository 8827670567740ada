/*
 * Tests for CQueltProperty, the settings record: its defaults, binary Serialize checked byte for
 * byte against hex fixtures, and older versions. They also cover truncated and damaged files,
 * password verifiers, assignment and Swap, style bits, item-number upkeep after item edits, print
 * item cleanup and the JSON form. WholeRecord fills every stored list (item settings, print
 * settings, filters, sorts, layouts) so that one fixture takes in each group, and Stored turns a
 * record into bytes through Serialize.
 */
#include <gtest/gtest.h>

#include "JsonPersistence.h"
#include "PasswordDigest.h"
#include "PasswordVerifier.h"
#include "QueltProperty.h"
#include "SettingsTestSupport.h"

using namespace settings_test;

namespace {

class QueltProperty : public SettingsFixture {};

// An item setting of choice type with every scalar member nonzero and two options, one of them
// non-ASCII.
CItemProperty PlainChoice() {
    CItemProperty p;
    p.m_isProperty = 1;
    p.m_rect = CRect(10, 20, 100, 40);
    p.m_ime = 2;
    p.m_type = CItemProperty::kTypeChoice;
    p.m_align = 1;
    p.m_isListWidth = 1;
    p.m_listWidth = 80;
    p.m_multiLine = 2;
    p.m_labelViewMode = 1;
    p.m_format = 3;
    p.m_defaultStr = "B";
    p.m_options = 9;
    p.m_enterMode = 2;
    p.m_valueLines = 7;
    p.m_optionArray.Add(S("表"));
    p.m_optionArray.Add("B");
    return p;
}

// A print setting with the given name, print form and card form, printing the one given item.
std::unique_ptr<CPrintProp> PrintSetting(const char* name, int form, UINT item, int cardForm) {
    auto p = std::make_unique<CPrintProp>();
    p->Name = name;
    p->PrintForm = form;
    p->CardForm = cardForm;
    p->AddItem(item, new CPrintItemProp);
    return p;
}

// The record of settings_whole.hex.
CQueltProperty WholeRecord() {
    CQueltProperty r;
    r.m_property = 1;
    r.m_title = S("表");
    r.m_itemList = 1;
    r.m_firstView = 2;
    r.m_writePass = PasswordDigest("abc");
    r.m_cgiStyle = 5;
    r.AddItemProp(PlainChoice());
    r.AddItemProp(CItemProperty());
    // The constructor's single default print setting is removed so that the record holds exactly
    // the two below.
    r.m_printProps.RemoveAll();
    r.m_printProps.Add(PrintSetting("List", 0, 0, -1));
    r.m_printProps.Add(PrintSetting("Card", 2, 1, 0));
    r.m_printPropNo = 1;
    auto select = std::make_unique<CQueltSelectSet>();
    select->Name = "filter";
    // The first condition refers to item 1 and the second to no item; ItemNumberMaintenance relies
    // on this when item numbers shift.
    select->Select.Add(Condition("a", 0, {1}));
    select->Select.Add(Condition("", 1, {}));
    r.m_select.Add(std::move(select));
    auto sort = std::make_unique<CQueltSortSet>();
    sort->Name = "byname";
    sort->Options = 2;
    sort->Sort.Add(new CQueltSort(1, 0));
    r.m_sortSet.Add(std::move(sort));
    auto layout = std::make_unique<CFormSet>();
    layout->m_name = "three";
    CItemProperty labelFont;
    labelFont.m_labelRect = CRect(5, 6, 7, 8);
    labelFont.m_type = CItemProperty::kTypeCheck;
    labelFont.m_isItemFont = 1;
    labelFont.m_itemFont = {S("ＭＳ ゴシック"), -12, 700, 1, 0, 128};
    labelFont.m_checkText = "ok";
    layout->Add(CItemProperty());
    layout->Add(labelFont);
    layout->Add(CItemProperty());
    r.m_formSet.Add(std::move(layout));
    return r;
}

// Serializes the record into a byte buffer for comparison with fixtures or other records.
Bytes Stored(CQueltProperty& r) {
    return Store([&](CArchive& ar) { r.Serialize(ar); });
}

// The constructor defaults are checked, including one named print setting and nothing to save.
TEST_F(QueltProperty, Defaults) {
    CQueltProperty r;
    EXPECT_EQ(r.m_isFirstLineItem, 1);
    EXPECT_EQ(r.m_backColor, 0xF0F0F0u);
    EXPECT_EQ(r.m_cgiFile, "search.cgi");
    EXPECT_EQ(r.m_cgiHtmlTitle, S("検索"));
    EXPECT_EQ(r.m_htmlCTitle, S("詳細"));
    EXPECT_EQ(r.m_cgiItemColor, 0x80FF80u);
    EXPECT_EQ(r.m_cgiJcode, 1);
    EXPECT_EQ(r.m_isCgiCardView, 1);
    ASSERT_EQ(r.m_printProps.GetSize(), 1);
    EXPECT_EQ(r.GetCurrentPrintProp().Name, S("標準の印刷"));
    EXPECT_EQ(r.NeedsSaving(), 0);
    // After 1 is written to the System/Item profile entry, a new record starts with
    // m_isFirstLineItem 0.
    GetProfileStore().WriteProfileInt("System", "Item", 1);
    EXPECT_EQ(CQueltProperty().m_isFirstLineItem, 0);
}

// WholeRecord must store exactly the fixture bytes, and reading them back then storing again must
// give the same bytes.
TEST_F(QueltProperty, WholeSettingsFileReadsAndWritesByteForByte) {
    const Bytes golden = HexFixture("settings_whole.hex");
    CQueltProperty record = WholeRecord();
    EXPECT_EQ(Stored(record), golden);

    CQueltProperty read;
    Load(golden, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.m_title, S("表"));
    EXPECT_EQ(read.m_printPropNo, 1);
    EXPECT_EQ(read.GetCurrentPrintProp().Name, "Card");
    EXPECT_EQ(read.GetCurrentPrintProp().CardForm, 0);
    ASSERT_EQ(read.GetItemPropCount(), 2);
    EXPECT_EQ(read.GetItemProp(0).m_optionArray[0], S("表"));
    ASSERT_EQ(read.m_select.GetSize(), 1);
    EXPECT_EQ(read.m_select[0]->Select[1]->Type, 1);
    EXPECT_EQ(read.m_sortSet[0]->Name, "byname");
    ASSERT_EQ(read.m_formSet.GetSize(), 1);
    EXPECT_EQ(read.m_formSet[0]->GetItemProp(1).m_itemFont.height, -12);
    // The write password is compared as a digest with DigestsEqual.
    EXPECT_TRUE(DigestsEqual(read.m_writePass, PasswordDigest("abc")));
    // m_cgiStyle 5 is bits 1 and 4, which StyleFlags ties to IsCgiNoAll and IsCgiNoFormStyle.
    EXPECT_EQ(read.IsCgiNoAll(), 1);
    EXPECT_EQ(read.IsCgiNoFormStyle(), 1);
    EXPECT_EQ(Stored(read), golden);
}

// A search password stored in clear text is turned into a verifier on reading. The saved bytes
// hold the verifier and not "sesame", and reading them again keeps the verifier as it is.
TEST_F(QueltProperty, AClearSearchPasswordOfAnOlderFileIsReadAsItsVerifierAndSavedSo) {
    const Bytes older = HexFixture("settings_clear_password.hex");
    CQueltProperty read;
    Load(older, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_TRUE(IsPasswordVerifier(read.m_cgiPassword));
    EXPECT_TRUE(CheckPasswordVerifier(read.m_cgiPassword, "sesame"));
    EXPECT_FALSE(CheckPasswordVerifier(read.m_cgiPassword, "sesamf"));
    const Bytes saved = Stored(read);
    const std::string text(saved.begin(), saved.end());
    EXPECT_EQ(text.find("sesame"), std::string::npos);
    EXPECT_NE(text.find(read.m_cgiPassword.ToStdString()), std::string::npos);
    // Read again, the verifier stays as it is.
    CQueltProperty again;
    Load(saved, [&](CArchive& ar) { again.Serialize(ar); });
    EXPECT_EQ(again.m_cgiPassword, read.m_cgiPassword);
}

TEST_F(QueltProperty, EveryTruncationOfTheWholeFileFails) {
    host.OnUnscripted([](const std::string&) {});  // the messages of the guarded groups
    // Each shorter prefix of the fixture is read into a fresh record and must fail.
    ExpectEveryTruncationFails(HexFixture("settings_whole.hex"), [](CArchive& ar) {
        CQueltProperty r;
        r.Serialize(ar);
    });
}

// Groups newer than a file's version keep their defaults when read. A print setting number beyond
// the list becomes 0.
TEST_F(QueltProperty, VersionEdges) {
    // 419: IsFirstLineItem keeps its default and the one default print setting stays.
    CQueltProperty v419;
    Load(HexFixture("settings_v419.hex"), [&](CArchive& ar) { v419.Serialize(ar); });
    EXPECT_EQ(v419.m_title, "T");
    EXPECT_EQ(v419.m_fixed, 2);
    EXPECT_EQ(v419.m_isFirstLineItem, 1);
    ASSERT_EQ(v419.m_printProps.GetSize(), 1);
    EXPECT_EQ(v419.m_printProps[0]->Name, S("標準の印刷"));
    ASSERT_EQ(v419.GetItemPropCount(), 1);
    EXPECT_EQ(v419.GetItemProp(0).m_calcString, "x");
    EXPECT_EQ(v419.GetItemProp(0).m_refOptionItem, 0);  // the 419 group was not there
    EXPECT_EQ(v419.GetItemProp(0).m_isCgiListView, 1);

    // 420: read from the file; PrintPropNo 3 with two print settings becomes 0.
    const Bytes v420bytes = HexFixture("settings_v420.hex");
    CQueltProperty v420;
    Load(v420bytes, [&](CArchive& ar) { v420.Serialize(ar); });
    EXPECT_EQ(v420.m_isFirstLineItem, 0);
    EXPECT_EQ(v420.m_firstView, 1);
    ASSERT_EQ(v420.m_printProps.GetSize(), 2);
    EXPECT_EQ(v420.m_printProps[1]->Name, "2");
    EXPECT_EQ(v420.m_printPropNo, 0);
    EXPECT_EQ(v420.m_cgiFile, "search.cgi");  // groups above 420 keep their values

    // No print settings stored: one default. (The print settings' count is at 40.)
    ASSERT_EQ(v420bytes[40], 0x02);
    // Only the first 42 bytes are kept and the print settings count is set to zero; reading still
    // ends with one default print setting.
    Bytes none(v420bytes.begin(), v420bytes.begin() + 42);
    none[40] = 0x00;
    CQueltProperty noPrint;
    Load(none, [&](CArchive& ar) { noPrint.Serialize(ar); });
    ASSERT_EQ(noPrint.m_printProps.GetSize(), 1);
    EXPECT_EQ(noPrint.m_printProps[0]->Name, S("標準の印刷"));

    // A reserved object list that holds anything is refused.
    Bytes reserved = v420bytes;
    ASSERT_EQ(reserved[38], 0x00);
    // Making the reserved list's count nonzero makes Serialize throw CArchiveException.
    reserved[38] = 0x01;
    CMemFile file(reserved);
    CArchive ar(&file, CArchive::load);
    CQueltProperty refused;
    EXPECT_THROW(refused.Serialize(ar), CArchiveException);
}

// m_property is written in 16 bits, so 65536+7 reads back as 7. The page body is stored as its tag
// text after a one-byte length, and the tag is parsed back into color and margin.
TEST_F(QueltProperty, PropertyIsStoredIn16BitsAndThePageBodyAsItsTag) {
    CQueltProperty r;
    r.m_property = 65536 + 7;
    r.m_cgiHtmlBody.m_backgroundColor = "FF0000";
    r.m_cgiHtmlBody.m_leftMargin = "5";
    const Bytes bytes = Stored(r);
    const std::string tag = "<BODY BGCOLOR=\"#FF0000\" LEFTMARGIN=\"5\" MARGINWIDTH=\"5\">";
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(static_cast<char>(tag.size()) + tag),
              std::string::npos);
    CQueltProperty read;
    Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.m_property, 7);
    EXPECT_EQ(read.m_cgiHtmlBody.m_backgroundColor, "FF0000");
    EXPECT_EQ(read.m_cgiHtmlBody.m_leftMargin, "5");
    CQueltProperty fromJson;
    ReadJsonForm(fromJson, JsonFormOf(r));
    // The JSON form also rebuilds the same tag through BuildBodyTag.
    EXPECT_EQ(fromJson.m_cgiHtmlBody.BuildBodyTag(FALSE), CString(tag));
}

TEST_F(QueltProperty, AFailingSavedFilterOrSortSaysSoAndLeavesItsListEmpty) {
    const Bytes golden = HexFixture("settings_whole.hex");
    // The class name of the condition set, and of the sort set, made unknown.
    for (const char* name : {"CQueltSelectSet", "CQueltSortSet"}) {
        Bytes bad = golden;
        const std::string text(golden.begin(), golden.end());
        const std::size_t at = text.find(name);
        ASSERT_NE(at, std::string::npos);
        // Changing the second character of the stored class name makes the class unknown, so
        // reading that list throws.
        bad[at + 1] = 'X';
        host.Answer(IDOK);
        CMemFile file(bad);
        CArchive ar(&file, CArchive::load);
        CQueltProperty r;
        EXPECT_THROW(r.Serialize(ar), CArchiveException);
        // A failing filter list is left empty with its message. A failing sort list is left empty
        // with its own message, while the filter already read stays.
        if (std::string(name) == "CQueltSelectSet") {
            EXPECT_TRUE(r.m_select.IsEmpty());
            EXPECT_EQ(Messages().back(),
                      "ファイル読み込み中、絞り込み条件の読み込みにエラーが発生しました");
        } else {
            EXPECT_EQ(r.m_select.GetSize(), 1);
            EXPECT_TRUE(r.m_sortSet.IsEmpty());
            EXPECT_EQ(Messages().back(),
                      "ファイル読み込み中、保存した整列条件の読み込みにエラーが発生しました");
        }
    }
}

// Assignment keeps the target's search-program settings (m_cgiFile, m_cgiJcode, m_xslFile) and
// copies the rest deeply: later changes to the source's lists, item settings and template card do
// not reach the target.
TEST_F(QueltProperty, AssignmentKeepsTheSearchProgramSettingsAndCopiesTheRestDeeply) {
    CQueltProperty source = WholeRecord();
    source.m_cgiFile = "other.cgi";
    source.m_cgiJcode = 2;
    source.m_xslFile = "s.xsl";
    source.m_cgiTitle = "copied";  // not among the kept members
    source.m_templateCard = std::make_unique<Quelt>();
    source.m_templateCard->ResetEmpty(2);
    CQueltProperty target;
    target.m_cgiFile = "mine.cgi";
    target = source;
    EXPECT_EQ(target.m_cgiFile, "mine.cgi");
    EXPECT_EQ(target.m_cgiJcode, 1);
    EXPECT_TRUE(target.m_xslFile.IsEmpty());
    EXPECT_EQ(target.m_cgiTitle, "copied");
    // The stored target keeps "mine.cgi" where the source has "other.cgi", which is one byte
    // longer.
    EXPECT_EQ(Stored(target).size(), Stored(source).size() - 1);  // "other" is one byte longer
    source.m_printProps[0]->Name = "changed";
    source.m_select[0]->Name = "changed";
    source.GetItemProp(0).m_defaultStr = "changed";
    source.m_templateCard->SetValue(0, "changed");
    EXPECT_EQ(target.m_printProps[0]->Name, "List");
    EXPECT_EQ(target.m_select[0]->Name, "filter");
    EXPECT_EQ(target.GetItemProp(0).m_defaultStr, "B");
    EXPECT_STREQ(target.m_templateCard->GetValue(0), "");

    // The copy constructor takes the search-program settings too.
    CQueltProperty copy(source);
    EXPECT_EQ(copy.m_cgiFile, "other.cgi");
    EXPECT_EQ(copy.m_xslFile, "s.xsl");

    // Exchanging whole records (undo) leaves the kept members where they were.
    CQueltProperty a;
    a.m_title = "a";
    a.m_cgiFile = "a.cgi";
    CQueltProperty b;
    b.m_title = "b";
    b.m_cgiFile = "b.cgi";
    // Swap exchanges the title but leaves each m_cgiFile with its own record.
    a.Swap(b);
    EXPECT_EQ(a.m_title, "b");
    EXPECT_EQ(a.m_cgiFile, "a.cgi");
    EXPECT_EQ(b.m_cgiFile, "b.cgi");
}

// Each style bit is set and cleared with every other low bit and the high bits set. For bit 2 the
// start is 0xF0|0xD = 0xFD; setting it twice gives 0xFF, and clearing gives 0xFD again.
TEST_F(QueltProperty, StyleFlags) {
    CQueltProperty r;
    using Set = void (CQueltProperty::*)(int);
    using Is = int (CQueltProperty::*)();
    const struct {
        Set set;
        Is is;
        DWORD bit;
    } flags[] = {{&CQueltProperty::SetCgiNoAll, &CQueltProperty::IsCgiNoAll, 1},
                 {&CQueltProperty::SetCgiKeywordSearch, &CQueltProperty::IsCgiKeywordSearch, 2},
                 {&CQueltProperty::SetCgiNoFormStyle, &CQueltProperty::IsCgiNoFormStyle, 4},
                 {&CQueltProperty::SetCgiNoResultStyle, &CQueltProperty::IsCgiNoResultStyle, 8}};
    for (const auto& f : flags) {
        r.m_cgiStyle = 0xF0 | (0xF & ~f.bit);
        (r.*f.set)(1);
        (r.*f.set)(1);
        EXPECT_EQ(r.m_cgiStyle, 0xFFu);
        EXPECT_EQ((r.*f.is)(), 1);
        (r.*f.set)(0);
        EXPECT_EQ(r.m_cgiStyle, 0xF0u | (0xF & ~f.bit));
        EXPECT_EQ((r.*f.is)(), 0);
    }
}

// Deleting item 0 removes it everywhere and lowers later numbers. Print item 0 goes, item 1
// becomes 0, and the sort set whose only key was item 0 is removed. The template card drops a, and
// the layout goes from three settings to two.
TEST_F(QueltProperty, ItemNumberMaintenance) {
    CQueltProperty r = WholeRecord();
    auto only = std::make_unique<CQueltSortSet>();
    only->Sort.Add(new CQueltSort(0, 0));
    r.m_sortSet.Add(std::move(only));
    r.m_templateCard = std::make_unique<Quelt>();
    r.m_templateCard->ResetEmpty(3);
    r.m_templateCard->SetValue(0, "a");
    r.m_templateCard->SetValue(1, "b");
    r.m_templateCard->SetValue(2, "c");

    r.OnItemDeleted(0);
    EXPECT_EQ(r.m_printProps[0]->GetItemCount(), 0);  // printed item 0 gone
    EXPECT_EQ(r.m_printProps[1]->PrintItem[0], 0u);   // item 1 lowered
    ASSERT_EQ(r.m_sortSet.GetSize(), 1);              // the set of the only key went
    EXPECT_EQ(r.m_sortSet[0]->Sort[0]->SortItem, 0);
    EXPECT_EQ(r.m_templateCard->GetCount(), 2);
    EXPECT_STREQ(r.m_templateCard->GetValue(0), "b");
    EXPECT_EQ(r.m_formSet[0]->GetCount(), 2);

    // The condition that began on item 1 now refers to item 0 and is removed while its set stays.
    // The byname key is now 0, so its set goes too.
    r.OnItemDeleted(0);  // the condition on item {0} goes; the set stays
    ASSERT_EQ(r.m_select.GetSize(), 1);
    ASSERT_EQ(r.m_select[0]->Select.GetSize(), 1);
    EXPECT_EQ(r.m_select[0]->Select[0]->Type, 1);
    EXPECT_TRUE(r.m_sortSet.IsEmpty());

    // The template card went from three values to one, and inserting puts an empty value before
    // "c"; the layout likewise goes from one setting to two.
    r.OnItemInserted(0);
    EXPECT_EQ(r.m_templateCard->GetCount(), 2);
    EXPECT_STREQ(r.m_templateCard->GetValue(0), "");
    EXPECT_STREQ(r.m_templateCard->GetValue(1), "c");
    EXPECT_EQ(r.m_formSet[0]->GetCount(), 2);
    r.OnItemsSwapped(0, 1);
    EXPECT_STREQ(r.m_templateCard->GetValue(0), "c");
    EXPECT_EQ(r.m_formSet[0]->GetItemProp(0).m_isItemFont, 0);
}

// Print items 5 and 7 are not below 3 and are dropped, while item 1 stays. One message covers all
// the drops, and m_itemList 4 is reset to 0.
TEST_F(QueltProperty, MissingPrintItemsAreDroppedWithOneMessage) {
    CQueltProperty r;
    r.m_printProps.RemoveAll();
    r.m_printProps.Add(PrintSetting("a", 0, 5, -1));
    r.m_printProps.Add(PrintSetting("b", 0, 7, -1));
    r.m_printProps.Add(PrintSetting("c", 0, 1, -1));
    r.m_itemList = 4;
    host.Answer(IDOK);
    r.RemoveMissingPrintItems(3);
    EXPECT_EQ(
        Messages(),
        std::vector<std::string>{
            "現在は存在しない項目が印刷設定に見つかりましたので削除しました。項目が"
            "QUELT以外で編集された可能性があります。必要な場合、印刷設定を再設定してください"});
    EXPECT_EQ(r.m_printProps[0]->GetItemCount(), 0);
    EXPECT_EQ(r.m_printProps[2]->GetItemCount(), 1);
    EXPECT_EQ(r.m_itemList, 0);
    r.m_itemList = 2;
    // m_itemList 2 is below 3 and stays, and no second question is asked.
    r.RemoveMissingPrintItems(3);  // nothing to drop: no message
    EXPECT_EQ(r.m_itemList, 2);
    EXPECT_EQ(host.Questions().size(), 1u);
}

// An empty JSON object sets every member to 0 or empty, unlike the constructor defaults, yet still
// gives one default print setting.
TEST_F(QueltProperty, JsonForm) {
    // {"prop":{}}: every member 0 or empty, one default print setting.
    CQueltProperty empty;
    ReadJsonForm(empty, Json::Value(Json::objectValue));
    EXPECT_EQ(empty.m_cgiFile, "");
    EXPECT_EQ(empty.m_isFirstLineItem, 0);
    EXPECT_EQ(empty.m_backColor, 0u);
    EXPECT_EQ(empty.m_htmlCTitle, "");
    EXPECT_EQ(empty.m_cgiJcode, 0);
    ASSERT_EQ(empty.m_printProps.GetSize(), 1);
    EXPECT_EQ(empty.m_printProps[0]->Name, S("標準の印刷"));

    // A round trip through the text keeps everything the JSON form holds.
    CQueltProperty source = WholeRecord();
    source.m_cgiPassword = MakePasswordVerifier("pw", 10);
    Json::Value parsed;
    Json::Value root;
    root["prop"] = JsonFormOf(source);
    ASSERT_TRUE(JsonParse(JsonToStyledString(root), parsed));
    CQueltProperty read;
    ReadJsonForm(read, parsed["prop"]);
    // Reading the same form twice leaves each list with the stored entries once, not twice.
    ReadJsonForm(read, parsed["prop"]);  // reading twice: each list holds the stored entries once
    EXPECT_EQ(read.GetItemPropCount(), 2);
    EXPECT_EQ(read.m_printProps.GetSize(), 2);
    EXPECT_EQ(read.m_select.GetSize(), 1);
    EXPECT_EQ(read.m_formSet.GetSize(), 1);
    EXPECT_EQ(read.m_title, S("表"));
    EXPECT_EQ(read.m_cgiPassword, source.m_cgiPassword);  // the verifier is kept
    EXPECT_EQ(Stored(read), Stored(source));
    // A clear password written into the JSON form by hand is read as its verifier.
    parsed["prop"]["CgiPassVerifier"] = "typed";
    ReadJsonForm(read, parsed["prop"]);
    EXPECT_TRUE(CheckPasswordVerifier(read.m_cgiPassword, "typed"));
    EXPECT_FALSE(JsonFormOf(CQueltProperty()).isMember("CgiPassVerifier"));

    // Wrong types: an array where an object is due, numbers as strings, negative unsigned.
    Json::Value bad;
    // Members of the wrong type are skipped: the number title and the string "2" are not read, and
    // -1 becomes 0xFFFFFFFF. PrintPropNo 9 falls back to 0, the PrintProps object leaves one
    // default, and each ItemProps entry gives an item setting. The Select string gives no filters,
    // and a layout whose ItemProps is an object has no items.
    ASSERT_TRUE(JsonParse(R"({"Title": 1, "ItemList": "2", "CgiStyle": -1, "PrintPropNo": 9,
        "PrintProps": {"a": 1}, "ItemProps": [[], 3, {"Type": 2}], "Select": "x",
        "FormSet": [{"ItemProps": {}}]})",
                          bad));
    CQueltProperty fromBad;
    ReadJsonForm(fromBad, bad);
    EXPECT_TRUE(fromBad.m_title.IsEmpty());
    EXPECT_EQ(fromBad.m_itemList, 0);
    EXPECT_EQ(fromBad.m_cgiStyle, 0xFFFFFFFFu);
    EXPECT_EQ(fromBad.m_printProps.GetSize(), 1);
    EXPECT_EQ(fromBad.m_printPropNo, 0);
    ASSERT_EQ(fromBad.GetItemPropCount(), 3);
    EXPECT_EQ(fromBad.GetItemProp(2).m_type, 2);
    EXPECT_TRUE(fromBad.m_select.IsEmpty());
    ASSERT_EQ(fromBad.m_formSet.GetSize(), 1);
    EXPECT_EQ(fromBad.m_formSet[0]->GetCount(), 0);
    // An array root has no "prop".
    CQueltProperty fromArray;
    CJsonTree arrayRoot;
    ASSERT_TRUE(arrayRoot.Parse("[]"));
    // An array root has no "prop" member, so the record reads as empty and keeps one default print
    // setting.
    fromArray.FromJson(JsonMember(arrayRoot.Root(), "prop"));
    EXPECT_EQ(fromArray.m_printProps.GetSize(), 1);
}

}  // namespace
