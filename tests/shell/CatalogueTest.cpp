// The command catalogue and the shipped key set.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Codec932.h"
#include "CommandCatalogue.h"
#include "CommandIds.h"
#include "CommandNames.h"
#include "HaskoMenuArray.h"
#include "KeyStartup.h"
#include "KeycustArray.h"
#include "Paths.h"
#include "KeysFixture.h"
#include "VirtualKeys.h"

namespace {

class Catalogue : public KeysFixture {};

TEST_F(Catalogue, FixedEntriesMatchTheGoldenListExactly) {
    // The golden file holds one entry per line as a decimal id, a tab, then the name in UTF-8, and
    // is compared byte for byte.
    std::ifstream in(QUELT_FIXTURES "/keys/catalogue.txt", std::ios::binary);
    ASSERT_TRUE(in);
    CStringArray names;
    CUIntArray ids;
    // An empty program list leaves only the fixed entries, so both arrays must hold exactly
    // kCatalogueFixedCount items.
    BuildCommandCatalogue(CHaskoMenuArray(), names, ids);
    ASSERT_EQ(names.GetSize(), kCatalogueFixedCount);
    ASSERT_EQ(ids.GetSize(), kCatalogueFixedCount);
    std::string line;
    int i = 0;
    // Each line is checked against entry i in order. The ASSERT_LT stops the loop before it
    // indexes past the arrays if the file has extra lines.
    for (; std::getline(in, line); ++i) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        ASSERT_LT(i, kCatalogueFixedCount);
        EXPECT_EQ(ids[i], std::stoul(line.substr(0, tab))) << "entry " << i;
        EXPECT_EQ(CStringToUtf8(names[i]), line.substr(tab + 1)) << "entry " << i;
    }
    // Together with the check inside the loop, this makes the file's line count equal to the fixed
    // count, so a short file also fails.
    EXPECT_EQ(i, kCatalogueFixedCount);
    // The three names that hold double quotes, spelled out.
    EXPECT_EQ(names[FindCatalogueCommand(ids, ID_FILE_UNIFY_QUOTING)], SJ("[ﾌｧｲﾙ]\"\"の状態を統一する"));
    EXPECT_EQ(names[FindCatalogueCommand(ids, ID_CONVERT_QUOTE_PAIRS)], SJ("[編集]全項目で\"\"を\"に変換"));
    EXPECT_EQ(names[FindCatalogueCommand(ids, ID_CONVERT_QUOTE_RUNS)], SJ("[編集]全項目で複数\"を一つの\"に変換"));
    // Besides the id lookups, this pins the position of one entry: the lookup returns the index in
    // ids, here 159.
    EXPECT_EQ(FindCatalogueCommand(ids, ID_ITEM_LIST_NEXT), 159);  // [表示]次の項目へ
    // An id that is not in the catalogue gives -1.
    EXPECT_EQ(FindCatalogueCommand(ids, 1), -1);
}

TEST_F(Catalogue, AtMostThirtyExternalProgramsFollow) {
    // Both 30 and 31 programs must append exactly 30 entries, so a 31st program is dropped rather
    // than added.
    for (int count : {30, 31}) {
        CHaskoMenuArray programs;
        for (int i = 1; i <= count; ++i) {
            CString title;
            title.Format("P%02d", i);
            // Titles are zero-padded to two digits, P01 through P30 or P31, so the expected names
            // can be spelled out directly.
            programs.Add(title, "/bin/true");
        }
        CStringArray names;
        CUIntArray ids;
        BuildCommandCatalogue(programs, names, ids);
        ASSERT_EQ(names.GetSize(), kCatalogueFixedCount + 30) << count;
        EXPECT_EQ(names[kCatalogueFixedCount], SJ("[外部ﾌﾟﾛｸﾞﾗﾑ]P01"));
        EXPECT_EQ(ids[kCatalogueFixedCount], ID_PROGRAM_FIRST);
        EXPECT_EQ(names[kCatalogueFixedCount + 29], SJ("[外部ﾌﾟﾛｸﾞﾗﾑ]P30"));
        EXPECT_EQ(ids[kCatalogueFixedCount + 29], ID_PROGRAM_LAST);
    }
}

// One row of the shipped JSON table: the key text, the command id resolved from its name, and the
// catalogue name it should show.
struct TableBinding {
    std::string key;
    int command;
    std::string name;
};

// It uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void. A command name that does not resolve is reported and stored as 0.
std::vector<TableBinding> ReadTable() {
    std::ifstream in(QUELT_DEFAULT_KEYS, std::ios::binary);
    Json::Value root;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(in, root));
    std::vector<TableBinding> out;
    for (const Json::Value& b : root["bindings"]) {
        UINT command = 0;
        EXPECT_TRUE(LookUpCommandName(b["command"].asString(), command)) << b["command"].asString();
        out.push_back({b["key"].asString(), static_cast<int>(command), b["name"].asString()});
    }
    return out;
}

TEST_F(Catalogue, BuiltKeyFileReadsBackAsTheShippedTable) {
    const std::vector<TableBinding> table = ReadTable();
    ASSERT_FALSE(table.empty());
    CKeycustArray keys;
    CString path;
    ASSERT_TRUE(FromFsPath(QUELT_KEY_FILE, path));
    ASSERT_TRUE(keys.Load(path));
    // The built file's size must be 12 bytes per binding plus 14, so a 10-row table gives 134
    // bytes.
    EXPECT_EQ(Slurp(QUELT_KEY_FILE).size(), 12 * table.size() + 14);
    ASSERT_EQ(keys.GetSize(), static_cast<int>(table.size()));
    for (int i = 0; i < keys.GetSize(); ++i) {
        // Bindings must load in the same order as the table rows, since row i is compared with
        // binding i.
        EXPECT_EQ(CStringToUtf8(keys.GetKeyText(*keys.GetBinding(i))), table[i].key);
        EXPECT_EQ(keys.GetBinding(i)->m_nCommand, table[i].command);
    }
}

TEST_F(Catalogue, ShippedKeySetKeepsTheRules) {
    CKeycustArray keys;
    CString path;
    ASSERT_TRUE(FromFsPath(QUELT_KEY_FILE, path));
    ASSERT_TRUE(keys.Load(path));
    const std::vector<TableBinding> table = ReadTable();
    CStringArray names;
    CUIntArray ids;
    BuildCommandCatalogue(CHaskoMenuArray(), names, ids);

    // Keys an editor keeps for itself when pressed alone, and keys it keeps with any modifier.
    const std::set<int> plainEditorKeys = {VK_RETURN, VK_TAB,  VK_BACK, VK_DELETE, VK_LEFT, VK_UP,
                                           VK_RIGHT,  VK_DOWN, VK_HOME, VK_END,    VK_PRIOR, VK_NEXT};
    // VK_F1 + 1 is F2 in the virtual-key numbering, so neither F2 nor F10 may be bound.
    const std::set<int> neverBound = {VK_F1 + 1, VK_F10};
    // This holds one tuple per key and modifier combination. An insert that returns false means
    // two bindings share the same chord.
    std::set<std::tuple<int, int, int, int>> seen;
    for (int i = 0; i < keys.GetSize(); ++i) {
        const CKeycust& k = *keys.GetBinding(i);
        const std::string what = table[i].key;
        // The catalogue is built without programs, so every shipped command must be a fixed entry.
        const int at = FindCatalogueCommand(ids, static_cast<UINT>(k.m_nCommand));
        ASSERT_GE(at, 0) << what;
        EXPECT_EQ(CStringToUtf8(names[at]), table[i].name) << what;
        const bool plain = !k.m_nAlt && !k.m_nShift && !k.m_nCtrl;
        const bool letterOrDigit = (k.m_nVirtKey >= 'A' && k.m_nVirtKey <= 'Z') ||
                                   (k.m_nVirtKey >= '0' && k.m_nVirtKey <= '9');
        // A letter, a digit or an editor key may only be bound together with at least one
        // modifier.
        EXPECT_FALSE(plain && (letterOrDigit || plainEditorKeys.count(k.m_nVirtKey))) << what;
        EXPECT_FALSE(neverBound.count(k.m_nVirtKey)) << what;
        EXPECT_TRUE(seen.insert({k.m_nVirtKey, k.m_nAlt, k.m_nShift, k.m_nCtrl}).second) << what;
    }
    // The start-up additions find nothing to add.
    const int before = keys.GetSize();
    AddDefaultKeyBindings(keys);
    // The key count must stay unchanged, so the shipped set already holds whatever the start-up
    // additions would add.
    EXPECT_EQ(keys.GetSize(), before);
}

}  // namespace
