/*
 * Tests the profile-backed lists: a registry-style key store, the search history list and the menu
 * array, all of which keep their data in a JSON profile file inside the test's temporary folder.
 * Before each test the fixture points the profile store at that file. Reopen() points it at the
 * same file again, so a test can show that saved values come back from disk. FakeCombo records
 * what the history list puts into a combo box. Any host message without a scripted answer fails
 * the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HaskoMenuArray.h"
#include "HistoryList.h"
#include "ProfileStore.h"
#include "RegistryKey.h"
#include "ScriptedHost.h"
#include "TempDir.h"
#include "TextList.h"

namespace {

// A fresh profile store in the test's folder; Reopen() reads it from the file again.
class ProfileListsTest : public TempDirTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, because it creates dir, which the path below depends on.
        TempDirTest::SetUp();
        path = dir + "/quelt/profile.json";
        Reopen();
        host.OnUnscripted([](const std::string& text) { ADD_FAILURE() << "unexpected: " << text; });
    }
    void TearDown() override {
        // The store is sent to a path in a folder that does not exist, so it no longer refers to
        // the file that the base TearDown removes.
        platform_testing::SetProfileStorePath(dir + "/gone/profile.json");
        TempDirTest::TearDown();
    }
    void Reopen() { platform_testing::SetProfileStorePath(path); }
    static CProfileStore& Store() { return GetProfileStore(); }
    // Converting to std::string lets EXPECT_EQ compare and print whole lists.
    static std::vector<std::string> Entries(const CStringArray& a) {
        std::vector<std::string> v;
        for (const CString& s : a) v.push_back(s.ToStdString());
        return v;
    }

    std::string path;
    CScriptedHost host;
};

// An in-memory combo box: AddString returns the new row's index, and GetText returns an empty
// string for a row out of range.
class FakeCombo : public CTextList {
public:
    void ResetContent() override { rows.clear(); }
    int AddString(LPCTSTR text) override {
        rows.push_back(text);
        return static_cast<int>(rows.size()) - 1;
    }
    int GetCount() const override { return static_cast<int>(rows.size()); }
    CString GetText(int row) const override {
        return row >= 0 && row < GetCount() ? CString(rows[row].c_str()) : CString();
    }
    void SetEditText(LPCTSTR text) override { edit = text; }
    std::vector<std::string> rows;
    std::string edit;
};

TEST_F(ProfileListsTest, RegistryKeyWritesAndReadsTextValues) {
    CRegistryKey key;
    // A return of 0 means the key is absent. Create builds the nested key named with a backslash
    // in one call.
    EXPECT_EQ(key.Open(HKEY_CLASSES_ROOT, ".qcv"), 0);  // not there yet
    ASSERT_EQ(key.Create(HKEY_CLASSES_ROOT, "qcvfile\\DefaultIcon"), 1);
    // A null value name writes the key's default value.
    EXPECT_EQ(key.WriteString(nullptr, "/opt/quelt/quelt,3"), 1);
    EXPECT_EQ(key.WriteString("Long", std::string(300, 'x').c_str()), 1);
    // 255 characters plus the terminator fill a 256-byte buffer exactly, so this value reads back
    // whole.
    EXPECT_EQ(key.WriteString("Edge", std::string(255, 'y').c_str()), 1);
    EXPECT_EQ(key.Close(), 1);
    EXPECT_EQ(key.Close(), 0);  // nothing held any more

    Reopen();
    CRegistryKey again;
    ASSERT_EQ(again.Open(HKEY_CLASSES_ROOT, "qcvfile\\DefaultIcon"), 1);
    EXPECT_EQ(again.ReadString(nullptr), "/opt/quelt/quelt,3");
    EXPECT_EQ(again.ReadString("Long"), "");  // longer than the 256-byte buffer
    EXPECT_EQ(again.ReadString("Edge"), std::string(255, 'y').c_str());
    EXPECT_EQ(again.ReadString("Missing"), "");
}

TEST_F(ProfileListsTest, HistoryLoadSkipsRepeatsAndKeepsOneEmptyEntry) {
    // The second "a" repeats the first.
    Store().WriteProfileString("Search", "Str00", "a");
    Store().WriteProfileString("Search", "Str01", "b");
    Store().WriteProfileString("Search", "Str02", "a");
    CHistoryList list;
    list.SetSection("Search", "Str");
    // The count is the two distinct texts plus one empty entry added at the end.
    EXPECT_EQ(list.Load(), 3);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"a", "b", ""}));

    FakeCombo combo;
    // The empty entry is left out of the rows, and the edit box shows the first entry.
    list.FillComboBox(&combo);
    EXPECT_EQ(combo.rows, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(combo.edit, "a");
}

TEST_F(ProfileListsTest, HistoryAddToTop) {
    CHistoryList list;
    // Adding 19 down to 0 leaves "0" first and "19" last, with 20 entries in all.
    for (int i = 19; i >= 0; --i) list.AddToTop(std::to_string(i).c_str());
    ASSERT_EQ(list.GetSize(), 20);
    EXPECT_EQ(list.AddToTop("0"), 0);  // already first: nothing moves
    EXPECT_EQ(list.GetLatest(), "0");
    EXPECT_EQ(list.AddToTop("5"), 0);  // moves to the top
    EXPECT_EQ(Entries(list)[0], "5");
    EXPECT_EQ(Entries(list)[1], "0");
    EXPECT_EQ(list.GetSize(), 20);
    // After "5" moved up, the list ends 17, 18, 19, so the new text pushes "19" out and "18"
    // becomes last.
    EXPECT_EQ(list.AddToTop("new"), 1);  // the oldest drops out
    EXPECT_EQ(list.GetSize(), 20);
    EXPECT_EQ(Entries(list).back(), "18");
    EXPECT_EQ(list.AddToTop("NEW"), 1);    // case counts
    // The argument refers to one of the list's own entries, and it is moved without being lost.
    EXPECT_EQ(list.AddToTop(list[3]), 0);  // an entry of its own
    EXPECT_EQ(list.GetSize(), 20);
    CHistoryList empty;
    EXPECT_EQ(empty.GetLatest(), "");
}

TEST_F(ProfileListsTest, HistorySaveIsKeptAcrossReopeningAndPrefixCaseNamesOneKey) {
    CHistoryList list;
    list.SetSection("Replace", "Str");
    list.AddToTop("first");
    list.AddToTop("second");
    // The entries are saved under the prefix plus a two-digit index, with the latest at 00.
    list.Save();
    Reopen();
    CHistoryList loaded;
    loaded.SetSection("Replace", "str");  // "str" and "Str" name one key
    loaded.Load();
    EXPECT_EQ(Entries(loaded)[0], "second");
    EXPECT_EQ(Entries(loaded)[1], "first");
    // Key names are looked up without regard to case, so "STR01" finds the key saved as "Str01".
    EXPECT_EQ(Store().GetProfileString("Replace", "STR01", ""), "first");
}

TEST_F(ProfileListsTest, MenuArraySaveLeavesStalePairsThatLoadIgnores) {
    CHaskoMenuArray menu;
    // Save writes the count as DirNo plus Name and Dir pairs, and never erases pairs past the
    // count.
    menu.SetSection("DirMenu");
    for (int i = 0; i < 5; ++i)
        menu.Add(("title" + std::to_string(i)).c_str(), ("prog" + std::to_string(i)).c_str());
    EXPECT_EQ(menu.Save(), 5);
    menu.RemoveAt(4);
    // Trace: removing 4 leaves 0 to 3, removing 0 leaves 1, 2, 3, and removing index 1 leaves 1
    // and 3.
    menu.RemoveAt(0);
    menu.RemoveAt(1);
    menu.RemoveAt(7);  // out of range: no change
    // The second save rewrites only the first two pairs, so Name04 and Dir02 keep their old
    // values.
    EXPECT_EQ(menu.Save(), 2);
    Reopen();
    EXPECT_EQ(Store().GetProfileInt("DirMenu", "DirNo", -1), 2u);
    EXPECT_EQ(Store().GetProfileString("DirMenu", "Name04", ""), "title4");
    EXPECT_EQ(Store().GetProfileString("DirMenu", "Dir02", ""), "prog2");

    CHaskoMenuArray loaded;
    loaded.SetSection("DirMenu");
    // Only the DirNo pairs are read, and the stale pairs are ignored.
    EXPECT_EQ(loaded.Load(), 2);
    EXPECT_EQ(loaded.GetEntry(0).m_title, "title1");
    EXPECT_EQ(loaded.GetEntry(1).m_command, "prog3");
    // An index out of range gives an entry with an empty title.
    EXPECT_EQ(loaded.GetEntry(2).m_title, "");
    loaded.Swap(0, 1);
    loaded.Swap(1, 2);  // out of range: no change
    EXPECT_EQ(loaded.GetEntry(0).m_title, "title3");
}

TEST_F(ProfileListsTest, MenuArrayBoundsLoadingAndAdding) {
    CHaskoMenuArray menu;
    menu.SetSection("DirMenu");
    struct Case {
        int stored;
        int loaded;
    };
    // A stored count is clamped to 0–100 on loading.
    for (const Case& c : {Case{500, 100}, Case{-1, 0}, Case{3, 3}, Case{0, 0}}) {
        Store().WriteProfileInt("DirMenu", "DirNo", c.stored);
        EXPECT_EQ(menu.Load(), c.loaded) << c.stored;
    }
    Store().WriteProfileString("DirMenu", "DirNo", "twelve");  // a text reads as the default
    EXPECT_EQ(menu.Load(), 0);

    // Adding returns 1 until there are 100 entries, then 0 with nothing added.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(menu.Add("t", "c"), 1);
    EXPECT_EQ(menu.Add("extra", "c"), 0);
    EXPECT_EQ(menu.GetCount(), 100);
    EXPECT_EQ(menu.GetEntry(99).m_title, "t");
}

}  // namespace
