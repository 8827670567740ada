// The key table: lookups, key names, the key file byte for byte and its damaged forms, the
// fallback file, the start-up choice of the file and the built-in bindings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "Codec932.h"
#include "CommandIds.h"
#include "File.h"
#include "KeyStartup.h"
#include "KeycustArray.h"
#include "KeysFixture.h"
#include "OpenDescriptors.h"
#include "StandardIds.h"
#include "SystemCalls.h"
#include "VirtualKeys.h"

namespace {

// Each int is reduced to its low 8 bits.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// Three bindings worked out by hand: Ctrl+S ID_FILE_SAVE (0xE103), Shift+F3 ID_SEARCH_PREV (0x8010),
// Alt+PageUp ID_CARD_UP (0x811A). Words: virtual key, Alt, Shift, Ctrl, command.
const std::string kThree =
    Bytes({0x03, 0x00,                                        // three bindings
           0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}) +             // new class, schema 1, name length 8
    "CKeycust" +
    Bytes({0x53, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0xE1,   // 'S', Ctrl
           0x01, 0x80, 0x72, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x80,  // F3, Shift
           0x01, 0x80, 0x21, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1A, 0x81}); // PageUp, Alt

// One row in the order of the CKeycust fields, with == so whole tables can be compared at once.
struct Binding {
    int vk, alt, shift, ctrl, command;
    bool operator==(const Binding&) const = default;
};

// Copies every binding in table order.
std::vector<Binding> All(const CKeycustArray& keys) {
    std::vector<Binding> out;
    for (int i = 0; i < keys.GetSize(); ++i) {
        const CKeycust* k = keys.GetBinding(i);
        out.push_back({k->m_nVirtKey, k->m_nAlt, k->m_nShift, k->m_nCtrl, k->m_nCommand});
    }
    return out;
}

// Appends in order, so on an empty table index i holds bindings[i].
void Fill(CKeycustArray& keys, const std::vector<Binding>& bindings) {
    for (const Binding& b : bindings) keys.AddBinding(b.vk, b.alt, b.shift, b.ctrl, b.command);
}

// The bindings that kThree encodes, in the same order; VK_F1 + 2 is F3.
const std::vector<Binding> kThreeBindings = {
    {'S', 0, 0, 1, ID_FILE_SAVE}, {VK_F1 + 2, 0, 1, 0, ID_SEARCH_PREV}, {VK_PRIOR, 1, 0, 0, ID_CARD_UP}};

class KeyTable : public KeysFixture {};

// Spot-checks 16 of the 81 rows of the name table by name and code, then lookups by code and the
// text built from modifiers.
TEST_F(KeyTable, KeyNameTableHasItsEightyOneRowsInOrder) {
    CKeycustArray keys;
    ASSERT_EQ(keys.GetKeyNameCount(), 81);
    const struct {
        int row;
        const char* name;
        UINT code;
    } rows[] = {
        {0, "F1", 112},   {14, "F15", 126},        {15, "@", 192},       {16, "A", 65},
        {41, "Z", 90},    {42, "Insert", 45},      {44, "BackSpace", 8}, {46, "Space", 32},
        {51, "*", 106},   {54, "/", 111},          {58, "Right", 39},    {60, "Tab", 9},
        {61, "0", 48},    {70, "9", 57},           {71, "NUMPAD0", 96},  {80, "NUMPAD9", 105},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(keys.GetKeyNameAt(r.row), r.name) << r.row;
        EXPECT_EQ(keys.GetKeyCodeAt(r.row), r.code) << r.row;
    }
    EXPECT_EQ(keys.GetKeyName(VK_RETURN), "Enter");
    // The code 200 has no row, so GetKeyName gives the empty string.
    EXPECT_EQ(keys.GetKeyName(200), "");  // a code without a row
    // The modifiers come in the order Alt, Shift, Ctrl, and a key without a name leaves only the
    // prefix.
    EXPECT_EQ(keys.GetKeyText(200, 0, 0, 1), "Ctrl+");
    EXPECT_EQ(keys.GetKeyText(VK_F1 + 4, 1, 1, 1), "Alt+Shift+Ctrl+F5");
    // Building again replaces the rows rather than adding to them, so the count stays 81.
    keys.BuildKeyNameTable();  // rebuilding starts afresh
    EXPECT_EQ(keys.GetKeyNameCount(), 81);
}

// With several rows matching, every lookup takes the lowest index. Indexes shift down after a
// removal.
TEST_F(KeyTable, LookupsTakeTheFirstMatch) {
    CKeycustArray keys;
    Fill(keys, {{'N', 0, 0, 1, ID_FILE_NEW},
                {'N', 0, 0, 1, ID_FILE_OPEN},   // the same key again: never found
                {'N', 0, 1, 1, ID_FILE_CLOSE},   // other modifiers
                {'M', 0, 0, 1, ID_FILE_NEW}}); // a second key for ID_FILE_NEW
    // The two Ctrl+N rows both match, and row 0 wins.
    EXPECT_EQ(keys.FindCommand('N', 0, 0, 1), ID_FILE_NEW);
    EXPECT_EQ(keys.FindBinding('N', 0, 0, 1), 0);
    EXPECT_EQ(keys.FindCommand('N', 0, 1, 1), ID_FILE_CLOSE);
    // No match gives 0 from FindCommand and -1 from FindBinding.
    EXPECT_EQ(keys.FindCommand('N', 1, 0, 1), 0);
    EXPECT_EQ(keys.FindBinding('N', 0, 0, 0), -1);
    EXPECT_EQ(keys.FindByCommand(ID_FILE_NEW), 0);
    EXPECT_EQ(keys.FindByCommand(ID_FILE_OPEN), 1);
    EXPECT_EQ(keys.FindByCommand(1), -1);
    // Removing row 0 moves the rest down: the second Ctrl+N now matches, and Ctrl+M moves from
    // index 3 to 2.
    keys.RemoveBinding(0);
    EXPECT_EQ(keys.FindCommand('N', 0, 0, 1), ID_FILE_OPEN);
    EXPECT_EQ(keys.FindByCommand(ID_FILE_NEW), 2);
}

// Each combination of Shift and Ctrl down on the simulated keyboard is reported as 1 or 0.
TEST_F(KeyTable, ModifierStateComesFromTheKeyboard) {
    const struct {
        bool shift, ctrl;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        platform_testing::ResetKeyboardState();
        platform_testing::SetKeyDown(VK_SHIFT, c.shift);
        platform_testing::SetKeyDown(VK_CONTROL, c.ctrl);
        int shift = -1, ctrl = -1;
        CKeycustArray::GetModifierState(shift, ctrl);
        EXPECT_EQ(shift, c.shift ? 1 : 0);
        EXPECT_EQ(ctrl, c.ctrl ? 1 : 0);
    }
    // Leaves no key down for the tests that follow.
    platform_testing::ResetKeyboardState();
}

// The file written for kThreeBindings must equal kThree exactly and read back the same. A load
// replaces the table and records its path in the profile, and an empty table is saved as a single
// zero count.
TEST_F(KeyTable, KeyFileIsWrittenByteForByteAndReadBack) {
    {
        CKeycustArray keys;
        Fill(keys, kThreeBindings);
        ASSERT_TRUE(keys.Save(P("three.key")));
        // A save makes the written path the table's path.
        EXPECT_EQ(keys.GetPath(), P("three.key"));
    }
    EXPECT_EQ(Slurp(F("three.key")), kThree);
    EXPECT_EQ(kThree.size(), 50u);

    CKeycustArray back;
    // Load clears the table first, so this binding must not survive.
    back.AddBinding('Q', 0, 0, 0, 1);  // replaced by the file's bindings
    ASSERT_TRUE(back.Load(P("three.key")));
    EXPECT_EQ(All(back), kThreeBindings);
    // A successful load is recorded under System/Keycust.
    EXPECT_EQ(Profile("System", "Keycust"), P("three.key"));

    CKeycustArray empty;
    ASSERT_TRUE(empty.Save(P("empty.key")));
    EXPECT_EQ(Slurp(F("empty.key")), Bytes({0, 0}));
    ASSERT_TRUE(back.Load(P("empty.key")));
    EXPECT_EQ(back.GetSize(), 0);
}

// -1 is saved as a 16-bit word and reads back as 0xFFFF, not sign-extended to -1.
TEST_F(KeyTable, WordsAreSixteenBitsReadBackZeroExtended) {
    CKeycustArray keys;
    keys.AddBinding(VK_F1, 0, 0, 0, -1);
    ASSERT_TRUE(keys.Save(P("wide.key")));
    ASSERT_TRUE(keys.Load(P("wide.key")));
    EXPECT_EQ(keys.GetBinding(0)->m_nCommand, 0xFFFF);
}

// Each damaged file fails to load. Bindings decoded before the damage stay, the binding held
// before the load is gone, and new bindings can still be added. A file that cannot be opened
// changes no binding.
TEST_F(KeyTable, DamagedKeyFilesKeepWhatWasReadAndTheTableStaysUsable) {
    std::string nullTag = kThree;
    nullTag[26] = 0, nullTag[27] = 0;
    std::string backRef = kThree;
    backRef[26] = 0x02, backRef[27] = 0x00;  // the first binding's own object number
    std::string foreign = kThree;
    foreign[15] = 'X';  // "CKeycusX"
    // A one-object file whose class is CStringArray, not CKeycust.
    std::string otherClass = Bytes({0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}) +
                             "CStringArray" + Bytes({0x00, 0x00});
    std::string schema2 = kThree;
    // Changes the schema word of kThree's header from 1 to 2.
    schema2[4] = 0x02;
    // Replaces kThree's two-byte count with six bytes and keeps the rest.
    const std::string hugeCount =
        Bytes({0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF}) + kThree.substr(2);
    const struct {
        const char* what;
        std::string bytes;
        int kept;
    } cases[] = {
        {"truncated in the third binding", kThree.substr(0, 40), 2},
        {"truncated in the class name", kThree.substr(0, 12), 0},
        {"a null tag", nullTag, 1},
        {"a back-reference", backRef, 1},
        {"a foreign class", foreign, 0},
        {"another serial class", otherClass, 0},
        {"schema 2", schema2, 0},
        {"a huge 32-bit count", hugeCount, 0},
        {"only one byte", Bytes({0x01}), 0},
    };
    for (const auto& c : cases) {
        Put(F("bad.key"), c.bytes);
        CKeycustArray keys;
        keys.AddBinding('Q', 0, 0, 1, ID_APP_EXIT);
        EXPECT_FALSE(keys.Load(P("bad.key"))) << c.what;
        ASSERT_EQ(keys.GetSize(), c.kept) << c.what;
        for (int i = 0; i < c.kept; ++i) EXPECT_EQ(All(keys)[i], kThreeBindings[i]) << c.what;
        // The Ctrl+Q binding from before the load must be gone.
        EXPECT_EQ(keys.FindCommand('Q', 0, 0, 1), 0) << c.what;
        keys.AddBinding('Q', 0, 0, 1, ID_APP_EXIT);
        EXPECT_EQ(keys.FindCommand('Q', 0, 0, 1), ID_APP_EXIT) << c.what;
    }
    // A file that cannot be opened leaves the table as it was.
    CKeycustArray keys;
    Fill(keys, kThreeBindings);
    EXPECT_FALSE(keys.Load(P("missing.key")));
    EXPECT_EQ(All(keys), kThreeBindings);
    // The path is taken over even though nothing was read.
    EXPECT_EQ(keys.GetPath(), P("missing.key"));
}

// A read-only key file, and then a read-only program folder, make the save write the user file
// under the data folder. That file becomes the table's path and the profile entry, and the program
// folder stays as it was.
TEST_F(KeyTable, SaveFallsBackToTheUserFileWhenTheFolderOrFileIsReadOnly) {
    const std::string fallback = dir + "/data/Hasko/QUELT/QUELT.KEY";
    ASSERT_EQ(::mkdir(F("program").c_str(), 0755), 0);
    Put(F("program/quelt.key"), kThree);
    ASSERT_EQ(::chmod(F("program/quelt.key").c_str(), 0444), 0);  // installed read-only
    {
        CKeycustArray keys;
        Fill(keys, {kThreeBindings[0]});
        // The save reports success although it wrote somewhere else.
        ASSERT_TRUE(keys.Save(P("program/quelt.key")));
        EXPECT_EQ(keys.GetPath(), P("data/Hasko/QUELT/QUELT.KEY"));
        EXPECT_EQ(Profile("System", "Keycust"), P("data/Hasko/QUELT/QUELT.KEY"));
        // A one-binding file: count 1, then the 24 bytes after kThree's count, its header and
        // first binding.
        EXPECT_EQ(Slurp(fallback), Bytes({1, 0}) + kThree.substr(2, 24));
    }
    EXPECT_EQ(Slurp(F("program/quelt.key")), kThree);  // untouched

    ::unlink(fallback.c_str());
    ::unlink(F("program/quelt.key").c_str());
    // The folder cannot take a new file, whether a replacement or a temporary one.
    ASSERT_EQ(::chmod(F("program").c_str(), 0555), 0);  // a read-only program folder
    CKeycustArray keys;
    Fill(keys, kThreeBindings);
    ASSERT_TRUE(keys.Save(P("program/quelt.key")));
    EXPECT_EQ(keys.GetPath(), P("data/Hasko/QUELT/QUELT.KEY"));
    EXPECT_EQ(Slurp(fallback), kThree);
    EXPECT_FALSE(Exists(F("program/quelt.key")));
    // Saving again goes to the fallback, now the table's path.
    ASSERT_TRUE(keys.Save());
    EXPECT_EQ(Slurp(fallback), kThree);
}

// When writes fail with ENOSPC after the count of 10, the save fails, keeps the old file and keeps
// its path; the call with -1 ends the fault.
TEST_F(KeyTable, AFailedWriteKeepsTheOldFileAndIsReported) {
    Put(F("keys.key"), kThree);
    CKeycustArray keys;
    Fill(keys, {kThreeBindings[1]});
    platform_testing::FailWritesAfter(10, ENOSPC);
    const BOOL saved = keys.Save(P("keys.key"));
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_FALSE(saved);  // the fallback met the full disk too
    EXPECT_EQ(Slurp(F("keys.key")), kThree);
    EXPECT_EQ(keys.GetPath(), P("keys.key"));
}

// Every call of a save failing in turn (and every write cut short): the save reports failure
// with the old file as it was, or writes the new file whole, in its place or in the fallback,
// and leaves no descriptor behind.
TEST_F(KeyTable, EveryFailingCallOfASaveKeepsTheOldFileOrWritesTheNewWhole) {
    using platform_testing::FaultPlan;
    using sys_io::Call;
    const std::string fallback = dir + "/data/Hasko/QUELT/QUELT.KEY";
    // The file that a table holding only Ctrl+S saves to.
    const std::string newBytes = Bytes({1, 0}) + kThree.substr(2, 24);
    Put(F("keys.key"), kThree);
    {
        CKeycustArray keys;
        Fill(keys, {kThreeBindings[0]});
        // An empty plan injects nothing but counts calls, giving the number of calls and of writes
        // in one whole save.
        platform_testing::SetFaultPlan(FaultPlan{});
        ASSERT_TRUE(keys.Save(P("keys.key")));
    }
    const long calls = platform_testing::FaultCalls(Call::Any);
    const long writes = platform_testing::FaultCalls(Call::Write);
    platform_testing::ClearFaultPlan();
    ASSERT_EQ(Slurp(F("keys.key")), newBytes);
    ASSERT_GT(calls, 3) << "the key file is not written through the system calls";

    std::vector<FaultPlan> plans;
    // One plan for each call failing in turn (ENOSPC on odd n, EIO on even n), then one for each
    // write cut short.
    for (long n = 1; n <= calls; ++n) plans.push_back({Call::Any, n, n % 2 ? ENOSPC : EIO, false});
    for (long n = 1; n <= writes; ++n) plans.push_back({Call::Write, n, 0, true});
    for (const FaultPlan& plan : plans) {
        SCOPED_TRACE("call " + std::to_string(plan.n) + (plan.shortWrite ? " written short" : " fails"));
        // Each plan starts from the old file and no fallback file.
        Put(F("keys.key"), kThree);
        ::unlink(fallback.c_str());
        // Descriptors open before the save, compared afterwards to catch a leak.
        const int descriptors = OpenDescriptors();
        CKeycustArray keys;
        Fill(keys, {kThreeBindings[0]});
        platform_testing::SetFaultPlan(plan);
        const BOOL saved = keys.Save(P("keys.key"));
        platform_testing::ClearFaultPlan();
        EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor left open";
        // The file is the old one or the new one whole (a folder that cannot be synced after the
        // rename fails the save with the new file in place).
        const std::string now = Slurp(F("keys.key"));
        EXPECT_TRUE(now == kThree || now == newBytes) << "a damaged key file";
        // A failed save keeps its path; a successful one puts the new file whole at the path it
        // now holds.
        if (!saved) {
            EXPECT_EQ(keys.GetPath(), P("keys.key"));
        } else if (keys.GetPath() == P("keys.key")) {
            EXPECT_EQ(now, newBytes);
        } else {
            EXPECT_EQ(keys.GetPath(), P("data/Hasko/QUELT/QUELT.KEY"));
            EXPECT_EQ(Slurp(fallback), newBytes);
        }
    }
}

// Every call of a read failing in turn: the read gives every binding of the file, or says it
// failed; it leaves no descriptor behind and the file as it was.
TEST_F(KeyTable, EveryFailingCallOfAReadIsToldOrReadsTheWholeFile) {
    using platform_testing::FaultPlan;
    using sys_io::Call;
    // A load under an empty plan counts the calls of a whole read.
    Put(F("keys.key"), kThree);
    {
        CKeycustArray keys;
        platform_testing::SetFaultPlan(FaultPlan{});
        ASSERT_TRUE(keys.Load(P("keys.key")));
    }
    const long calls = platform_testing::FaultCalls(Call::Any);
    platform_testing::ClearFaultPlan();
    ASSERT_GT(calls, 2) << "the key file is not read through the system calls";
    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n) + " fails");
        const int descriptors = OpenDescriptors();
        CKeycustArray keys;
        // The n-th call fails, with EIO for odd n and EACCES for even n.
        platform_testing::SetFaultPlan({Call::Any, n, n % 2 ? EIO : EACCES, false});
        const BOOL read = keys.Load(P("keys.key"));
        const bool faulted = platform_testing::FaultHappened();
        platform_testing::ClearFaultPlan();
        EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor left open";
        if (read) {
            EXPECT_EQ(All(keys), kThreeBindings) << "a failed read taken for a whole one";
        }
        // A plan that never fired (n past the calls made) must leave a normal, successful read.
        if (!faulted) {
            EXPECT_TRUE(read);
        }
        EXPECT_EQ(Slurp(F("keys.key")), kThree);
    }
}

// Shows which file the start-up picks and how it rewrites System/Keycust and System/KeycustFile.
// No entries gives the program default. The bare default name defers to KeycustFile. An existing
// path is used, Keycust is emptied and the path moves to KeycustFile. A vanished path falls back
// to the program default, which is recorded.
TEST_F(KeyTable, StartUpChoosesTheKeyFile) {
    Put(F("moved.key"), kThree);
    const CString folder = P("program/");
    const struct {
        const char* what;
        std::optional<CString> keycust;
        std::optional<CString> keycustFile;
        CString chosen;
        const char* wantKeycust;
        CString wantKeycustFile;
    } cases[] = {
        {"a fresh profile", {}, {}, folder + "quelt.key", "<none>", "<none>"},
        {"the bare default name", "quelt.key", "/k/x.key", "/k/x.key", "quelt.key", "/k/x.key"},
        {"a file used last", P("moved.key"), "/k/x.key", P("moved.key"), "", P("moved.key")},
        {"a file gone since", P("gone.key"), "/k/x.key", folder + "quelt.key", "",
         folder + "quelt.key"},
    };
    for (const auto& c : cases) {
        CProfileStore& store = GetProfileStore();
        // Clears the System section so no case sees the entries of the one before.
        store.WriteProfileString("System", nullptr, nullptr);
        if (c.keycust) store.WriteProfileString("System", "Keycust", *c.keycust);
        if (c.keycustFile) store.WriteProfileString("System", "KeycustFile", *c.keycustFile);
        EXPECT_EQ(ChooseKeyFile(folder), c.chosen) << c.what;
        EXPECT_EQ(Profile("System", "Keycust"), c.wantKeycust) << c.what;
        EXPECT_EQ(Profile("System", "KeycustFile"), c.wantKeycustFile) << c.what;
    }
}

// The path of the file loaded last is recorded when the table is destroyed. The next start's
// choice then reads that file.
TEST_F(KeyTable, TheFileUsedLastIsReadAtTheNextStart) {
    Put(F("mine.key"), kThree);
    {
        CKeycustArray keys;
        // The program folder has no quelt.key, so the first load fails.
        EXPECT_FALSE(keys.Load(ChooseKeyFile(P("program/"))));  // none there: nothing read
    }
    {
        CKeycustArray keys;
        ASSERT_TRUE(keys.Load(P("mine.key")));
    }  // the destructor records the path
    CKeycustArray next;
    ASSERT_TRUE(next.Load(ChooseKeyFile(P("program/"))));
    EXPECT_EQ(All(next), kThreeBindings);
    // The choice is the file recorded by the destructor of the earlier table.
    EXPECT_EQ(Profile("System", "KeycustFile"), P("mine.key"));
}

// Builds each table from its case and adds the built-in bindings, which are added only where the
// key is free. A second call must change nothing.
TEST_F(KeyTable, BuiltInBindingsAreAddedOnlyWhereTheKeyIsFree) {
    const int pgUp = VK_PRIOR, pgDn = VK_NEXT, up = VK_UP, down = VK_DOWN, f1 = VK_F1,
              f4 = VK_F1 + 3, sp = VK_SPACE;
    // Defaults are appended in this order: Space, Alt+PageUp, Alt+Down item down (only when Alt+Up
    // is item up and Alt+Down is free), Ctrl+F4. Alt+PageDown item down becomes card down only
    // while Alt+PageUp is free, and a plain F1 on ID_HELP_INDEX becomes ID_HELP_FINDER. A key
    // bound even to 0 counts as taken.
    const Binding space{sp, 0, 0, 0, ID_MARK_TOGGLE}, cardUp{pgUp, 1, 0, 0, ID_CARD_UP},
        close{f4, 0, 0, 1, ID_FILE_CLOSE};
    const struct {
        const char* what;
        std::vector<Binding> before, after;
    } cases[] = {
        {"no key file", {}, {space, cardUp, close}},
        {"Alt+PageDown was item down",
         {{pgDn, 1, 0, 0, ID_ITEM_DOWN}},
         {{pgDn, 1, 0, 0, ID_CARD_DOWN}, space, cardUp, close}},
        {"Alt+PageUp bound: Alt+PageDown kept",
         {{pgUp, 1, 0, 0, 1}, {pgDn, 1, 0, 0, ID_ITEM_DOWN}},
         {{pgUp, 1, 0, 0, 1}, {pgDn, 1, 0, 0, ID_ITEM_DOWN}, space, close}},
        {"Alt+Up is item up",
         {{up, 1, 0, 0, ID_ITEM_UP}},
         {{up, 1, 0, 0, ID_ITEM_UP}, space, cardUp, {down, 1, 0, 0, ID_ITEM_DOWN}, close}},
        {"Alt+Up is something else",
         {{up, 1, 0, 0, 7}},
         {{up, 1, 0, 0, 7}, space, cardUp, close}},
        {"Alt+Down bound already",
         {{up, 1, 0, 0, ID_ITEM_UP}, {down, 1, 0, 0, 9}},
         {{up, 1, 0, 0, ID_ITEM_UP}, {down, 1, 0, 0, 9}, space, cardUp, close}},
        {"F1 was the old help",
         {{f1, 0, 0, 0, ID_HELP_INDEX}},
         {{f1, 0, 0, 0, ID_HELP_FINDER}, space, cardUp, close}},
        {"F1 with Shift is left",
         {{f1, 0, 1, 0, ID_HELP_INDEX}},
         {{f1, 0, 1, 0, ID_HELP_INDEX}, space, cardUp, close}},
        {"Space and Ctrl+F4 bound, even to nothing",
         {{sp, 0, 0, 0, 0}, {f4, 0, 0, 1, ID_APP_EXIT}},
         {{sp, 0, 0, 0, 0}, {f4, 0, 0, 1, ID_APP_EXIT}, cardUp}},
        {"Space with Ctrl is another key",
         {{sp, 0, 0, 1, 5}},
         {{sp, 0, 0, 1, 5}, space, cardUp, close}},
    };
    for (const auto& c : cases) {
        CKeycustArray keys;
        Fill(keys, c.before);
        AddDefaultKeyBindings(keys);
        EXPECT_EQ(All(keys), c.after) << c.what;
        AddDefaultKeyBindings(keys);  // a second start changes nothing more
        EXPECT_EQ(All(keys), c.after) << c.what;
    }
}

}  // namespace
