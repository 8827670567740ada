/*
 * Tests where card data reads its settings from and writes them to, beside a card file: an archive
 * form ".qcv" and a JSON form ".qcj". Before each test the fixture writes a CSV file of three
 * items and one card. After each test it turns write failures off again. The tests check which
 * form is read first, which form a save writes, how stored settings are fitted to the file's
 * items, and that settings which cannot be read open the card file read-only and are left byte for
 * byte. They also check that a failed settings write keeps the old settings file and shows one
 * message.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

#include "JsonPersistence.h"
#include "QueltData.h"
#include "SettingsTestSupport.h"

using namespace settings_test;

namespace {

// The first line gives the item names a, b and c, and the second is the only card. The tests rely
// on 3 items and 1 card.
const std::string kCards = "a,b,c\r\n1,2,3\r\n";

class SettingsFile : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        card = dir + "/x.csv";
        Put(card, kCards);
    }
    void TearDown() override {
        // Resetting here as well covers a test that set a failure and then left early through an
        // ASSERT, so the next test's writes go through.
        platform_testing::FailWritesAfter(-1, 0);
        SettingsFixture::TearDown();
    }
    // stat also succeeds for a directory, so a directory of that name counts as existing.
    bool Exists(const std::string& name) const {
        struct stat st;
        return ::stat((dir + "/" + name).c_str(), &st) == 0;
    }
    // An archive settings file whose record has this title (and Property 1).
    void PutArchive(const std::string& name, const CString& title) {
        CQueltProperty r;
        r.m_property = 1;
        r.m_title = title;
        Put(dir + "/" + name, Store([&](CArchive& ar) { r.Serialize(ar); }));
    }
    std::string card;
};

TEST_F(SettingsFile, NoSettingsFileWithoutSettingsOfItsOwn) {
    CQueltData data;
    ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1);
    ASSERT_EQ(data.SaveFile(CString(card), 0, 0, 0), 1);
    // With no settings of its own, a save creates neither settings file.
    EXPECT_FALSE(Exists("x.qcv"));
    EXPECT_FALSE(Exists("x.qcj"));

    // One item with settings of its own: the archive form (System\JsonProperty 0).
    data.m_header.GetItemProperty(1).m_isProperty = 1;
    data.m_header.GetItemProperty(1).m_defaultStr = "d";
    ASSERT_EQ(data.SaveFile(CString(card), 0, 0, 0), 1);
    EXPECT_TRUE(Exists("x.qcv"));
    EXPECT_FALSE(Exists("x.qcj"));
    CQueltData again;
    // The reload finds the item's default again and records on the item the settings file it came
    // from. m_jsonProperty 0 marks the archive form.
    ASSERT_EQ(again.LoadFile(CString(card), 1, 0), 1);
    EXPECT_EQ(again.m_header.GetItemProperty(1).m_defaultStr, "d");
    EXPECT_EQ(again.m_header.GetItemProperty(1).m_propertyFilePath, PathOf("x.qcv"));
    EXPECT_EQ(again.m_jsonProperty, 0);
    EXPECT_FALSE(again.IsReadOnly());
}

TEST_F(SettingsFile, FilesWithoutSettingsTakeTheFormOfTheProfile) {
    GetProfileStore().WriteProfileInt("System", "JsonProperty", 1);
    CQueltData data;
    ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1);
    data.m_property.m_property = 1;
    data.m_property.m_title = S("表");
    ASSERT_EQ(data.SaveFile(CString(card), 0, 0, 0), 1);
    EXPECT_FALSE(Exists("x.qcv"));
    Json::Value root;
    ASSERT_TRUE(JsonParse(Slurp(dir + "/x.qcj"), root));
    EXPECT_EQ(root["prop"]["Title"].asString(), "表");
    // ItemProps has one entry for each of the file's three items.
    EXPECT_EQ(root["prop"]["ItemProps"].size(), 3u);

    GetProfileStore().WriteProfileInt("System", "JsonProperty", 0);
    CQueltData again;  // its profile says archive, the file says JSON
    // The form read follows the file found, not the profile, as m_jsonProperty shows.
    ASSERT_EQ(again.LoadFile(CString(card), 1, 0), 1);
    EXPECT_EQ(again.m_property.m_title, S("表"));
    EXPECT_EQ(again.m_jsonProperty, 1);
}

TEST_F(SettingsFile, TheJsonFormComesFirstAndAnEmptyOneBlocksTheArchiveForm) {
    PutArchive("x.qcv", "Archive");
    Put(dir + "/x.qcj", std::string(R"({"prop": {"Title": "Json", "Property": 1}})"));
    const std::string archiveBefore = Slurp(dir + "/x.qcv");
    CQueltData data;
    ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1);
    EXPECT_EQ(data.m_property.m_title, "Json");
    EXPECT_EQ(data.m_jsonProperty, 1);
    ASSERT_EQ(data.SaveFile(CString(card), 0, 0, 0), 1);
    // The save rewrites only the JSON form: the archive file keeps its bytes.
    EXPECT_EQ(Slurp(dir + "/x.qcv"), archiveBefore);
    Json::Value root;
    ASSERT_TRUE(JsonParse(Slurp(dir + "/x.qcj"), root));
    EXPECT_EQ(root["prop"]["Title"].asString(), "Json");
    EXPECT_TRUE(root["prop"].isMember("CgiFile"));  // the whole record written

    Put(dir + "/x.qcj", std::string());
    CQueltData blocked;
    // An empty JSON file stops the archive form from being read, yet it is not taken as
    // unreadable: the title stays empty and the file stays writable.
    ASSERT_EQ(blocked.LoadFile(CString(card), 1, 0), 1);
    EXPECT_TRUE(blocked.m_property.m_title.IsEmpty());
    EXPECT_FALSE(blocked.IsReadOnly());
}

TEST_F(SettingsFile, JsonSettingsOfNoPropAndReadTwice) {
    // An array: parsed, no "prop", so every member reads as 0 or empty.
    Put(dir + "/x.qcj", std::string("[]"));
    CQueltData data;
    ASSERT_EQ(data.LoadPropertyFile(PathOf("x.csv")), 1);
    EXPECT_EQ(data.m_jsonProperty, 1);
    EXPECT_EQ(data.m_property.m_isFirstLineItem, 0);
    EXPECT_TRUE(data.m_property.m_cgiFile.IsEmpty());
    // One print setting is present even when none is stored.
    EXPECT_EQ(data.m_property.m_printProps.GetSize(), 1);

    // Reading the same settings twice into one card data: each list once.
    CQueltProperty r;
    r.m_title = S("表の題");
    r.AddItemProp(CItemProperty());
    r.m_select.Add(std::make_unique<CQueltSelectSet>());
    Json::Value root;
    root["prop"] = JsonFormOf(r);
    Put(dir + "/x.qcj", JsonToStyledString(root));
    // The second load must replace the lists rather than add to them, which the counts of 1 below
    // check.
    ASSERT_EQ(data.LoadPropertyFile(PathOf("x.csv")), 1);
    ASSERT_EQ(data.LoadPropertyFile(PathOf("x.csv")), 1);
    EXPECT_EQ(data.m_property.m_title, S("表の題"));
    EXPECT_EQ(data.m_property.GetItemPropCount(), 1);
    EXPECT_EQ(data.m_property.m_select.GetSize(), 1);
    EXPECT_EQ(data.m_property.GetItemProp(0).m_propertyFilePath, PathOf("x.qcj"));
    EXPECT_TRUE(data.HasPropertyFileFor(PathOf("x.csv")));
    EXPECT_EQ(data.HasJsonPropertyFile(PathOf("x.csv")), 1);
    EXPECT_EQ(data.HasBinaryPropertyFile(PathOf("x.csv")), 0);
}

TEST_F(SettingsFile, StoredItemsBeyondTheFileAreIgnored) {
    CQueltProperty r;
    for (int i = 0; i < 5; ++i) {
        CItemProperty p;
        p.m_listWidth = 10 + i;
        r.AddItemProp(p);
    }
    Put(dir + "/x.qcv", Store([&](CArchive& ar) { r.Serialize(ar); }));
    // Five item settings are stored, but the file has three items. Items 0 to 2 get the widths 10,
    // 11 and 12, and the other two settings are dropped.
    CQueltData data;
    ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1);
    ASSERT_EQ(data.GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data.m_header.HasItemProperty(i), 1) << i;
        EXPECT_EQ(data.m_header.GetItemProperty(i).m_listWidth, 10 + i);
    }
    EXPECT_EQ(data.m_header.HasItemProperty(3), 0);
}

TEST_F(SettingsFile, ApplyingDropsPrintedItemsTheFileLacksWithOneMessage) {
    CQueltProperty r;
    // Print setting 0 names item 7 only, and setting 1 names items 2 and 9. Items 7 and 9, and the
    // item list 5, lie beyond the file's items 0 to 2.
    r.m_printProps[0]->AddItem(7, new CPrintItemProp);
    r.m_printProps.Add(std::make_unique<CPrintProp>());
    r.m_printProps[1]->AddItem(2, new CPrintItemProp);
    r.m_printProps[1]->AddItem(9, new CPrintItemProp);
    r.m_itemList = 5;
    Put(dir + "/x.qcv", Store([&](CArchive& ar) { r.Serialize(ar); }));
    // The single queued answer stands for the one message that tells of every dropped item.
    host.Answer(IDOK);
    CQueltData data;
    ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1);
    EXPECT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(data.m_property.m_printProps[0]->GetItemCount(), 0);
    EXPECT_EQ(data.m_property.m_printProps[1]->PrintItem.Vector(), std::vector<UINT>{2});
    // The item list 5 is beyond the three items and reads back as 0.
    EXPECT_EQ(data.m_property.m_itemList, 0);
}

TEST_F(SettingsFile, AJsonCardFileIsNeverTakenForSettings) {
    const std::string jsonCards = R"({"items": ["a"], "cards": [["1"]]})";
    Put(dir + "/x.qcj", jsonCards);
    PutArchive("x.qcv", "Archive");
    GetProfileStore().WriteProfileInt("System", "JsonProperty", 1);
    CQueltData data;
    ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1);
    // A ".qcj" holding "items" and "cards" is skipped even though the profile asks for JSON.
    EXPECT_EQ(data.m_property.m_title, "Archive");  // the ".qcv" instead
    EXPECT_EQ(data.m_jsonProperty, 0);
    EXPECT_FALSE(data.IsReadOnly());

    // With no ".qcv", JSON settings go to the ".qcv" rather than over the card file.
    ::unlink((dir + "/x.qcv").c_str());
    CQueltData json;
    ASSERT_EQ(json.LoadFile(CString(card), 1, 0), 1);
    // With no settings file found, the profile's JSON form is chosen at load. The save still
    // writes the archive form so that the card file is not overwritten, and m_jsonProperty drops
    // to 0.
    EXPECT_EQ(json.m_jsonProperty, 1);
    json.m_property.m_property = 1;
    ASSERT_EQ(json.SaveFile(CString(card), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(dir + "/x.qcj"), jsonCards);
    EXPECT_TRUE(Exists("x.qcv"));
    EXPECT_EQ(json.m_jsonProperty, 0);

    // A JSON card file has no settings file of its own.
    CQueltData cards;
    cards.m_property.m_property = 1;
    // The load reports success, yet no settings file is found for the JSON card file, and the save
    // below creates none.
    EXPECT_EQ(cards.LoadPropertyFile(PathOf("x.qcj")), 1);
    EXPECT_FALSE(cards.HasPropertyFileFor(PathOf("x.qcj")));
    ::unlink((dir + "/x.qcv").c_str());
    cards.SavePropertyFile(PathOf("x.qcj"));
    EXPECT_FALSE(Exists("x.qcv"));
    EXPECT_EQ(Slurp(dir + "/x.qcj"), jsonCards);
}

TEST_F(SettingsFile, ASettingsNameNeverNamesTheCardFileItself) {
    Put(dir + "/y.qcv", kCards);
    CQueltData data;
    // The card file is read as CSV with one card, and saving the settings leaves its bytes as they
    // were.
    ASSERT_EQ(data.LoadFile(PathOf("y.qcv"), 1, 0), 1);
    EXPECT_FALSE(data.IsReadOnly());
    EXPECT_EQ(data.GetAllCardCount(), 1);
    data.m_property.m_property = 1;
    data.SavePropertyFile(PathOf("y.qcv"));
    EXPECT_EQ(Slurp(dir + "/y.qcv"), kCards);
}

TEST_F(SettingsFile, UnreadableSettingsOpenTheCardFileReadOnlyAndAreNeverWrittenOver) {
    const Bytes golden = HexFixture("settings_whole.hex");
    const std::string text(golden.begin(), golden.end());
    // The test's own comment places the item settings' count 8 bytes before the class name, and
    // the ASSERT below checks that it reads 2. Each case patches a copy of the fixture at an
    // offset counted from there.
    const std::size_t items = text.find("CItemProperty") - 8;  // the item settings' count
    ASSERT_EQ(golden[items], 0x02);
    auto patched = [&](std::size_t at, Bytes bytes) {
        Bytes b = golden;
        for (std::size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
        return std::string(b.begin(), b.end());
    };
    const std::size_t second = text.find(std::string("\x01\x80", 2), items);
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
        int messages;
    } cases[] = {
        {"an unknown class", "x.qcv", patched(items + 8, {'X'}), 0},
        {"schema 2", "x.qcv", patched(items + 4, {0x02}), 0},
        {"a null tag", "x.qcv", patched(items + 2, {0x00, 0x00}), 0},
        {"a reference to an object", "x.qcv", patched(second, {0x02, 0x00}), 0},
        {"a count of 2^31", "x.qcv", patched(items, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}), 0},
        {"a text longer than the file", "x.qcv", patched(4, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         0},
        {"a truncated file", "x.qcv", text.substr(0, items + 50), 0},
        {"a damaged sort set", "x.qcv", patched(text.find("CQueltSortSet"), {'X'}), 1},
        {"text that is no JSON", "x.qcj", R"({"prop": {"Title": )", 1},
        {"text code page 932 cannot hold", "x.qcj", R"({"prop": {"Title": "😀"}})", 0},
    };
    // Each case leaves one damaged settings file in place and queues one answer for each message
    // it expects. The load must still succeed with its one card, open read-only and give exactly
    // one read-only notice of the settings-file kind. A save with settings must succeed and still
    // leave the damaged file byte for byte.
    for (const auto& c : cases) {
        ::unlink((dir + "/x.qcv").c_str());
        ::unlink((dir + "/x.qcj").c_str());
        Put(dir + "/" + c.name, c.bytes);
        for (int i = 0; i < c.messages; ++i) host.Answer(IDOK);
        const std::size_t noticesBefore = host.ReadOnlyNotices().size();
        CQueltData data;
        ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1) << c.what;
        EXPECT_TRUE(data.IsReadOnly()) << c.what;
        ASSERT_EQ(host.ReadOnlyNotices().size(), noticesBefore + 1) << c.what;
        EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlySettingsFile) << c.what;
        EXPECT_EQ(data.GetAllCardCount(), 1) << c.what;
        EXPECT_GE(data.m_property.m_printProps.GetSize(), 1) << c.what;
        data.m_property.m_property = 1;
        ASSERT_EQ(data.SaveFile(CString(card), 0, 0, 0), 1) << c.what;
        EXPECT_EQ(Slurp(dir + "/" + c.name), c.bytes) << c.what;
        // No answer left over shows that each case asked exactly as many questions as it was given
        // answers.
        EXPECT_EQ(host.PendingAnswers(), 0) << c.what;
    }
    // The JSON form that does not parse is told with its file and the parser's reason: a value
    // was to come after the 19 characters of the text.
    Put(dir + "/x.qcj", std::string(R"({"prop": {"Title": )"));
    host.Answer(IDOK);
    const std::size_t asked = Messages().size();
    CQueltData broken;
    ASSERT_EQ(broken.LoadFile(CString(card), 1, 0), 1);
    // A JSON form that fails to parse gives exactly one message.
    ASSERT_EQ(Messages().size(), asked + 1);
    EXPECT_EQ(Messages().back(), "JSON解析失敗 - " + dir + "/x.qcj\n値がないか、値として読めません（1行目、20桁目）");
    ::unlink((dir + "/x.qcj").c_str());
    // A load that may not ask shows no notice, but the file is read-only all the same.
    const std::size_t notices = host.ReadOnlyNotices().size();
    Put(dir + "/x.qcj", std::string(R"({"prop": {"Title": "😀"}})"));
    CQueltData quiet;
    ASSERT_EQ(quiet.LoadFile(CString(card), 0, 0), 1);
    EXPECT_TRUE(quiet.IsReadOnly());
    EXPECT_EQ(host.ReadOnlyNotices().size(), notices);
}

TEST_F(SettingsFile, ASettingsFileThatCannotBeOpenedIsUnreadable) {
    // A directory in the place of ".qcv" cannot be opened, which is handled like damaged settings:
    // read-only, with one notice.
    ASSERT_EQ(::mkdir((dir + "/x.qcv").c_str(), 0755), 0);
    CQueltData data;
    ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1);
    EXPECT_TRUE(data.IsReadOnly());
    ASSERT_EQ(host.ReadOnlyNotices().size(), 1u);
}

TEST_F(SettingsFile, AFailedWriteKeepsTheOldSettingsFileAndSaysWhy) {
    PutArchive("x.qcv", "Old");
    const std::string before = Slurp(dir + "/x.qcv");
    CQueltData data;
    ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1);
    data.m_property.m_title = "New";
    // The card file's bytes go through; the settings file's fail, and so does the save.
    platform_testing::FailWritesAfter(static_cast<long long>(kCards.size()), ENOSPC);
    host.Answer(IDOK);
    // The save reports failure. The card file's 14 bytes were written before the limit was
    // reached, so only the settings write failed.
    EXPECT_EQ(data.SaveFile(CString(card), 0, 0, 0), 0);
    EXPECT_TRUE(data.GetLastSaveError().IsEmpty());  // the message has been shown
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_EQ(Slurp(card), kCards);
    // The old settings file keeps its bytes, and the new title is not written.
    EXPECT_EQ(Slurp(dir + "/x.qcv"), before);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(
        Messages()[0].rfind("プロパティファイルの保存に失敗しました。再度保存してください。 - ", 0),
        0u)
        << Messages()[0];
    // Text must follow the fixed opening of the message.
    EXPECT_GT(
        Messages()[0].size(),
        std::string("プロパティファイルの保存に失敗しました。再度保存してください。 - ").size());
}

// A formula holding a zero byte (the shape of the formula plan's markers) read from either form
// of the settings file: its item shows an error, and so does a formula that takes it in.
TEST_F(SettingsFile, AFormulaHoldingAZeroByteIsAnErrorForItsItem) {
    const std::string fixtures = std::string(QUELT_FIXTURES) + "/settings/";
    const Bytes archive = HexFixture("formula_nul.hex");
    const struct {
        const char* name;
        std::string bytes;
    } forms[] = {{"x.qcj", Slurp(fixtures + "formula_nul.qcj")},
                 {"x.qcv", std::string(archive.begin(), archive.end())}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        ::unlink((dir + "/x.qcj").c_str());
        ::unlink((dir + "/x.qcv").c_str());
        Put(card, Slurp(fixtures + "formula_nul.csv"));
        Put(dir + "/" + form.name, form.bytes);
        CQueltData data;
        ASSERT_EQ(data.LoadFile(CString(card), 1, 0), 1);
        // Building the CString from four bytes keeps the zero byte and the "zz" after it, which a
        // plain C string would cut off.
        ASSERT_EQ(data.m_header.GetItemProperty(1).m_calcString, CString(std::string("1\0zz", 4)));
        EXPECT_EQ(data.GetItemValue(0, 1, TRUE, FALSE), S("Err:計算式が誤っています"));
        // A new item c whose formula takes in b must also show the error, not b's error text as a
        // value.
        data.m_header.AppendValue("c");
        data.m_header.GetItemProperty(2).m_calcString = "%[b]";
        EXPECT_EQ(data.GetItemValue(0, 2, TRUE, FALSE), S("Err:計算式が誤っています"));
        // Recalculation stores the error text into card 0's value for item b.
        data.RecalculateFrom(0);
        EXPECT_EQ(data.GetAllCard(0)->GetValue(1), S("Err:計算式が誤っています"));
    }
}

}  // namespace
