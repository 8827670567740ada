#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Codec932.h"
#include "ProfileFixture.h"
#include "ProfileStore.h"
#include "Registry.h"
#include "SystemCalls.h"
#include "UnprivilegedUser.h"

namespace {

using ProfileStoreTest = ProfileFixture;

TEST_F(ProfileStoreTest, MissingValuesGiveTheDefaultsAndNegativeDefaultsPassThrough) {
    EXPECT_EQ(Store().GetProfileInt("View", "MaxTate", 8), 8u);
    EXPECT_EQ(static_cast<int>(Store().GetProfileInt("View", "Card", -1)), -1);
    EXPECT_EQ(Store().GetProfileString("System", "IniFile", "none"), CString("none"));
    EXPECT_EQ(Store().GetProfileString("System", "IniFile"), CString());
    BYTE* data = reinterpret_cast<BYTE*>(1);
    UINT size = 7;
    EXPECT_FALSE(Store().GetProfileBinary("Settings", "WindowPos", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ProfileStoreTest, ValuesAreTypedAndTypesDoNotConvert) {
    ASSERT_TRUE(Store().WriteProfileInt("System", "MRU", 4));
    ASSERT_TRUE(Store().WriteProfileInt("System", "Neg", -5));
    ASSERT_TRUE(Store().WriteProfileString("System", "Text", "12"));
    const BYTE bin[] = {0, 1, 0xFF, 0};
    ASSERT_TRUE(Store().WriteProfileBinary("System", "Bin", bin, sizeof bin));

    EXPECT_EQ(Store().GetProfileInt("System", "MRU", 10), 4u);
    EXPECT_EQ(static_cast<int>(Store().GetProfileInt("System", "Neg", 0)), -5);
    EXPECT_EQ(Store().GetProfileString("System", "Text"), CString("12"));
    // A text is not a number and a number is not a text.
    EXPECT_EQ(Store().GetProfileInt("System", "Text", 99), 99u);
    EXPECT_EQ(Store().GetProfileString("System", "MRU", "dflt"), CString("dflt"));
    EXPECT_EQ(Store().GetProfileString("System", "Bin", "dflt"), CString("dflt"));

    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(Store().GetProfileBinary("System", "Bin", &data, &size));
    const std::unique_ptr<BYTE[]> owned(data);
    ASSERT_EQ(size, sizeof bin);
    EXPECT_EQ(std::memcmp(data, bin, size), 0);
    EXPECT_FALSE(Store().GetProfileBinary("System", "Text", &data, &size));

    // A second store (another instance of the program) reads the same from the file.
    CProfileStore other(path);
    EXPECT_EQ(other.GetProfileInt("System", "MRU", 10), 4u);
    EXPECT_EQ(other.GetProfileString("System", "Text"), CString("12"));
}

TEST_F(ProfileStoreTest, NamesCompareWithoutCaseAndKeepTheirFirstCase) {
    ASSERT_TRUE(Store().WriteProfileInt("System", "ListDirect", 1));
    EXPECT_EQ(Store().GetProfileInt("SYSTEM", "listdirect", 0), 1u);
    ASSERT_TRUE(Store().WriteProfileInt("system", "LISTDIRECT", 2));
    EXPECT_EQ(Store().GetProfileInt("System", "ListDirect", 0), 2u);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "software\\haskoworks\\quelt for windows", &key),
              ERROR_SUCCESS);
    char name[64];
    ASSERT_EQ(RegEnumKey(key, 0, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "System");
    EXPECT_EQ(RegEnumKey(key, 1, name, sizeof name), ERROR_NO_MORE_ITEMS);
    HKEY section = nullptr;
    ASSERT_EQ(RegOpenKey(key, "system", &section), ERROR_SUCCESS);
    DWORD len = sizeof name;
    ASSERT_EQ(RegEnumValue(section, 0, name, &len, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "ListDirect");
    RegCloseKey(section);
    RegCloseKey(key);

    // Only single-byte letters fold: the trail byte of a two-byte character is never changed.
    const CString a = SJ("ア"), b = SJ("ヂ");  // 0x83 0x41 and 0x83 0x61
    ASSERT_EQ(a.GetLength(), 2);
    ASSERT_EQ(static_cast<unsigned char>(a[1]) | 0x20, static_cast<unsigned char>(b[1]));
    ASSERT_TRUE(Store().WriteProfileInt("Kana", a, 1));
    ASSERT_TRUE(Store().WriteProfileInt("Kana", b, 2));
    EXPECT_EQ(Store().GetProfileInt("Kana", a, 0), 1u);
    EXPECT_EQ(Store().GetProfileInt("Kana", b, 0), 2u);
}

TEST_F(ProfileStoreTest, SectionPathsSplitAtBackslashesButNeverAtATrailByte) {
    // 表 is 0x95 0x5C: its trail byte is a backslash.
    const CString table = SJ("表");
    EXPECT_EQ(CProfileStore::SplitPath((table + "\\Sub\\\\x\\").View()),
              (CProfileStore::KeyPath{table.ToStdString(), "Sub", "x"}));
    ASSERT_TRUE(Store().WriteProfileString(table, "v", "1"));
    ASSERT_TRUE(Store().WriteProfileString(table + "\\Sub", "v", "2"));
    EXPECT_EQ(Store().GetProfileString(table, "v"), CString("1"));
    EXPECT_EQ(Store().GetProfileString(table + "\\sub", "v"), CString("2"));
}

TEST_F(ProfileStoreTest, TextsKeepTheirExactBytes) {
    const std::string texts[] = {
        SJ("住所録").ToStdString(),
        "\x80\xA0\xFD\xFE\xFF",       // single bytes of code page 932 outside ASCII
        "abc\x82",                    // a lead byte with no trail byte
        "\x85\x40\x82\xA0",           // an unassigned pair before a valid one
        "\x87\x90",                   // an NEC character that converts back to another code
        "\"quoted\" ; \\ {\"a\":1}",  // JSON's own characters
    };
    for (std::size_t i = 0; i < std::size(texts); ++i)
        ASSERT_TRUE(
            Store().WriteProfileString("Texts", std::to_string(i).c_str(), texts[i].c_str()))
            << i;
    CProfileStore fresh(path);
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(fresh.GetProfileString("Texts", std::to_string(i).c_str()).ToStdString(),
                  texts[i])
            << i;

    const std::string file = Slurp(path);
    EXPECT_NE(file.find("\"住所録\""), std::string::npos);  // UTF-8 where it converts exactly
    EXPECT_NE(file.find("\"text_cp932\" : \"854082a0\""), std::string::npos);  // bytes otherwise

    // A name that the file cannot hold exactly is refused, not altered.
    EXPECT_FALSE(Store().WriteProfileString("Texts", "bad\x85\x40", "x"));
    EXPECT_FALSE(Store().WriteProfileInt("bad\x82", "x", 1));
}

TEST_F(ProfileStoreTest, ReadsAHandWrittenFile) {
    ASSERT_EQ(::mkdir((dir + "/quelt").c_str(), 0700), 0);
    Put(path, Slurp(QUELT_FIXTURES "/profile/handwritten.json"));
    EXPECT_EQ(Store().GetProfileInt("system", "mru", 10), 4u);
    EXPECT_EQ(static_cast<int>(Store().GetProfileInt("System", "Neg", 0)), -2);
    EXPECT_EQ(Store().GetProfileString("System", "IniFile"), SJ("/home/user/住所録.qcsv"));
    EXPECT_EQ(Store().GetProfileString("System", "Odd").ToStdString(), "\x82\xA0\x85\x40");
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(Store().GetProfileBinary("Settings", "WindowPos", &data, &size));
    const std::unique_ptr<BYTE[]> owned(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("\x00\xFF\x10", 3));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, ".QCV", &key), ERROR_SUCCESS);
    char text[32];
    DWORD cb = sizeof text, type = 0;
    ASSERT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(text, "QueltQCVFileType");
    RegCloseKey(key);
}

TEST_F(ProfileStoreTest, DeletesEntriesAndWholeSections) {
    ASSERT_TRUE(Store().WriteProfileString("Search", "Str00", "a"));
    ASSERT_TRUE(Store().WriteProfileString("Search", "Str01", "b"));
    ASSERT_TRUE(Store().WriteProfileString("Search\\Deeper", "x", "c"));
    ASSERT_TRUE(Store().WriteProfileString("Replace", "Str00", "r"));

    EXPECT_TRUE(Store().WriteProfileString("Search", "str00", nullptr));
    EXPECT_EQ(Store().GetProfileString("Search", "Str00", "gone"), CString("gone"));
    EXPECT_EQ(Store().GetProfileString("Search", "Str01"), CString("b"));
    EXPECT_FALSE(Store().WriteProfileString("Search", "Str00", nullptr));  // nothing left to delete

    EXPECT_TRUE(Store().WriteProfileString("SEARCH", nullptr, nullptr));
    EXPECT_EQ(Store().GetProfileString("Search", "Str01", "gone"), CString("gone"));
    EXPECT_EQ(Store().GetProfileString("Search\\Deeper", "x", "gone"), CString("gone"));
    EXPECT_EQ(Store().GetProfileString("Replace", "Str00"), CString("r"));
    EXPECT_FALSE(Store().WriteProfileString("Search", nullptr, nullptr));

    // An empty section would name the program's whole key: refused.
    EXPECT_FALSE(Store().WriteProfileString("", nullptr, nullptr));
    EXPECT_FALSE(Store().WriteProfileString("\\", nullptr, nullptr));
    EXPECT_EQ(Store().GetProfileString("Replace", "Str00"), CString("r"));
}

TEST_F(ProfileStoreTest, AChangeInTheFileIsSeenByTheNextRead) {
    ASSERT_TRUE(Store().WriteProfileInt("View", "Card", 1));
    CProfileStore other(path);
    EXPECT_EQ(other.GetProfileInt("View", "Card", 0), 1u);
    ASSERT_TRUE(Store().WriteProfileInt("View", "Card", 2));
    EXPECT_EQ(other.GetProfileInt("View", "Card", 0), 2u);
    ASSERT_TRUE(other.WriteProfileInt("View", "Other", 3));
    EXPECT_EQ(Store().GetProfileInt("View", "Other", 0), 3u);
    EXPECT_EQ(Store().GetProfileInt("View", "Card", 0), 2u);
}

TEST_F(ProfileStoreTest, DefaultPathFollowsXdgConfigHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(DefaultProfileStorePath(), "/cfg/quelt/profile.json");
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
    EXPECT_EQ(DefaultProfileStorePath(), "/home/someone/.config/quelt/profile.json");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DefaultProfileStorePath(), "/home/someone/.config/quelt/profile.json");
    savedXdg ? (void)::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1)
             : (void)::unsetenv("XDG_CONFIG_HOME");
    savedHome ? (void)::setenv("HOME", home.c_str(), 1) : (void)::unsetenv("HOME");
}

TEST_F(ProfileStoreTest, AWriteThroughASymbolicLinkKeepsTheLink) {
    ASSERT_EQ(::mkdir((dir + "/quelt").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir + "/dotfiles").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("../dotfiles/profile.json", path.c_str()), 0);
    ASSERT_TRUE(Store().WriteProfileInt("System", "MRU", 3));
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(CProfileStore(dir + "/dotfiles/profile.json").GetProfileInt("System", "MRU", 0), 3u);
}

TEST_F(ProfileStoreTest, NothingIsWrittenThatTheStoreCouldNotReadBack) {
    ASSERT_TRUE(Store().WriteProfileInt("System", "MRU", 3));
    // A value that would make the file bigger than the store reads.
    const std::string big(CProfileStore::kMaxFileBytes / 2 + 1, 'x');
    EXPECT_FALSE(Store().WriteProfileBinary(
        "System", "Big", reinterpret_cast<const BYTE*>(big.data()), static_cast<UINT>(big.size())));
    // Keys nested deeper than the store reads.
    CProfileStore::KeyPath deepest(CProfileStore::kMaxKeyDepth, "k");
    ProfileValue v;
    v.type = ProfileValue::Binary;
    v.bytes = "\x01";
    EXPECT_EQ(Store().SetValue(kProfileCurrentUser, deepest, "v", v, true), ERROR_SUCCESS);
    deepest.push_back("k");
    EXPECT_EQ(Store().SetValue(kProfileCurrentUser, deepest, "v", v, true),
              ERROR_INVALID_PARAMETER);
    deepest.pop_back();

    CProfileStore fresh(path);
    EXPECT_EQ(fresh.QueryValue(kProfileCurrentUser, deepest, "V"), v);
    EXPECT_EQ(fresh.GetProfileInt("System", "MRU", 0), 3u);
    EXPECT_EQ(fresh.GetProfileString("System", "Big", "none"), CString("none"));
}

// Runs fn in a child process and returns its exit status (0 when fn returned true).
template <class F>
int InChild(F fn) {
    fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(fn() ? 0 : 1);
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST_F(ProfileStoreTest, TwoProcessesWritingAtOnceBothKeepTheirValues) {
    constexpr int kWrites = 300;
    ASSERT_TRUE(Store().WriteProfileInt("Race", "Start", 1));
    EXPECT_EQ(Store().GetProfileInt("Race", "A000", -1), static_cast<UINT>(-1));  // cached now

    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        fflush(nullptr);
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            ::close(gate[1]);
            char byte;
            (void)!::read(gate[0], &byte, 1);  // both start when the gate closes
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                char entry[16];
                std::snprintf(entry, sizeof entry, "%c%03d", c == 0 ? 'A' : 'B', i);
                ok = GetProfileStore().WriteProfileInt("Race", entry, i + 1) && ok;
                ok = GetProfileStore().WriteProfileInt("Race", c == 0 ? "LastA" : "LastB", i + 1) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Store().GetProfileInt("Race", "LastA", 0), static_cast<UINT>(kWrites));
    EXPECT_EQ(Store().GetProfileInt("Race", "LastB", 0), static_cast<UINT>(kWrites));
    int missing = 0;
    for (int i = 0; i < kWrites; ++i) {
        char a[16], b[16];
        std::snprintf(a, sizeof a, "A%03d", i);
        std::snprintf(b, sizeof b, "B%03d", i);
        if (Store().GetProfileInt("Race", a, 0) != static_cast<UINT>(i + 1)) ++missing;
        if (Store().GetProfileInt("Race", b, 0) != static_cast<UINT>(i + 1)) ++missing;
    }
    EXPECT_EQ(missing, 0);
}

TEST_F(ProfileStoreTest, DamagedFileGivesDefaultsOneNoticeAndIsKeptAside) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string deepKeys = "{}";
    for (int i = 0; i < 25; ++i) deepKeys = "{\"keys\":{\"k\":" + deepKeys + "}}";
    const std::string cases[] = {
        "",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": ",
        "[1, 2, 3]",
        "{\"HKEY_CURRENT_USER\": {}}",
        "{\"version\": 2}",
        "{\"version\": 1, \"HKEY_LOCAL_MACHINE\": {}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"x\": [1]}}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"x\": true}}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"x\": 4294967296}}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"x\": 1e999}}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"x\": 99999999999999999999999}}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"x\": 1.5}}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"x\": {\"binary\": \"0g\"}}}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"X\": 1, \"x\": 2}}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"x\": \"\xF0\x9F\x98\x80\"}}}",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": {\"values\": {\"x\": 1}}} trailing",
        "{\"version\": 1, \"HKEY_CURRENT_USER\": " + deepKeys + "}",
        deep,
        "{\"version\": 1}" + std::string(CProfileStore::kMaxFileBytes, ' '),
    };
    ASSERT_EQ(::mkdir((dir + "/quelt").c_str(), 0700), 0);
    int n = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(n++);
        ::unlink((path + ".broken").c_str());
        Put(path, bytes);
        CProfileStore store(path);
        CScriptedHost notices;
        notices.Answer(IDOK);
        EXPECT_EQ(store.GetProfileInt("System", "MRU", 10), 10u);
        EXPECT_EQ(store.GetProfileString("System", "IniFile", "d"), CString("d"));
        ASSERT_EQ(notices.Questions().size(), 1u);
        EXPECT_NE(CStringToUtf8(notices.Questions()[0].text).find("設定ファイル"),
                  std::string::npos);

        ASSERT_TRUE(store.WriteProfileInt("System", "MRU", 5));
        EXPECT_EQ(store.GetProfileInt("System", "MRU", 10), 5u);
        EXPECT_EQ(notices.Questions().size(), 1u);  // still the one notice
        EXPECT_TRUE(Slurp(path + ".broken") == bytes);
        EXPECT_EQ(CProfileStore(path).GetProfileInt("System", "MRU", 10), 5u);
    }
    // An earlier damaged copy is never replaced.
    Put(path, "junk");
    CScriptedHost notices;
    notices.Answer(IDOK);
    ASSERT_TRUE(CProfileStore(path).WriteProfileInt("System", "MRU", 6));
    EXPECT_EQ(Slurp(path + ".broken.1"), "junk");
    EXPECT_EQ(notices.Questions().size(), 1u);
}

// A write that cannot be made says so, is told once, and holds for the run; the file is as it
// was, and the next write that can be made takes the held values along.
TEST_F(ProfileStoreTest, WritesToAnUnwritablePlaceFailWithoutHarm) {
    host.OnUnscripted([](const std::string&) {});
    // A regular file where the folder should be.
    Put(dir + "/plain", "x");
    const std::string underPath = dir + "/plain/quelt/profile.json";
    CProfileStore underFile(underPath);
    EXPECT_FALSE(underFile.WriteProfileInt("System", "MRU", 5));
    EXPECT_FALSE(underFile.WriteProfileString("System", "IniFile", "a"));
    EXPECT_FALSE(underFile.WriteProfileInt("System", "MRU", 6));
    EXPECT_EQ(underFile.GetProfileInt("System", "MRU", 10), 6u);
    EXPECT_EQ(underFile.GetProfileString("System", "IniFile"), CString("a"));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(CStringToUtf8(host.Questions()[0].text).find("設定ファイルに書き込めませんでした"),
              std::string::npos);
    EXPECT_EQ(CProfileStore(underPath).GetProfileInt("System", "MRU", 10), 10u);  // the next run
    // The place becomes writable: the next write takes everything held.
    ASSERT_EQ(::unlink((dir + "/plain").c_str()), 0);
    EXPECT_TRUE(underFile.WriteProfileInt("System", "Other", 1));
    CProfileStore nextRun(underPath);
    EXPECT_EQ(nextRun.GetProfileInt("System", "MRU", 10), 6u);
    EXPECT_EQ(nextRun.GetProfileString("System", "IniFile"), CString("a"));
    EXPECT_EQ(host.Questions().size(), 1u);

    // A folder that may not be written: the write fails, the value is held for this run.
    ASSERT_TRUE(Store().WriteProfileInt("System", "MRU", 4));
    ASSERT_EQ(::chmod((dir + "/quelt").c_str(), 0500), 0);
    EXPECT_EQ(AsUnprivilegedUser(dir, [&] {
                  return !Store().WriteProfileInt("System", "MRU", 7) &&
                         Store().GetProfileInt("System", "MRU", 10) == 7u;
              }),
              0);
    EXPECT_EQ(CProfileStore(path).GetProfileInt("System", "MRU", 10), 4u);
}

TEST_F(ProfileStoreTest, AWriteThatFailsPartWayKeepsTheOldFile) {
    ASSERT_TRUE(Store().WriteProfileString("System", "IniFile", "old"));
    const std::string before = Slurp(path);
    // A file size limit makes the write fail part-way, as a full disk would.
    const int status = InChild([&] {
        host.OnUnscripted([](const std::string&) {});  // the failure is told
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{before.size() + 16, before.size() + 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return !Store().WriteProfileString("System", "IniFile", std::string(4096, 'n').c_str());
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Slurp(path), before);
    EXPECT_EQ(Store().GetProfileString("System", "IniFile"), CString("old"));
    // No temporary file is left behind (the lock file stays).
    EXPECT_EQ(Listing(dir + "/quelt"),
              (std::vector<std::string>{"profile.json", "profile.json.lock"}));
}

// Each file-system call of a write failing in turn (and each write cut short): the file is the
// old one or the new one whole, a failure says so, nothing is set aside as damaged and no
// temporary or descriptor is left. A read that fails is not taken for a damaged file: the old
// values are never written over by a file holding the one change alone.
TEST_F(ProfileStoreTest, AFailingDeviceKeepsTheOldFileOrTheNewWhole) {
    using platform_testing::FaultPlan;
    using sys_io::Call;
    ASSERT_EQ(::mkdir((dir + "/quelt").c_str(), 0700), 0);
    const std::string old = Slurp(QUELT_FIXTURES "/profile/handwritten.json");
    auto openDescriptors = [] { return static_cast<int>(Listing("/proc/self/fd").size()); };
    host.OnUnscripted([](const std::string&) {});
    // A failed write holds for the run.
    auto write = [&](const FaultPlan& plan) {
        CProfileStore store(path);
        platform_testing::SetFaultPlan(plan);
        const BOOL ok = store.WriteProfileString("System", "IniFile", "new");
        platform_testing::ClearFaultPlan();
        EXPECT_EQ(store.GetProfileString("System", "IniFile"), CString("new"));
        return ok;
    };
    Put(path, old);
    ASSERT_TRUE(write(FaultPlan{}));
    const std::string fresh = Slurp(path);
    ASSERT_NE(fresh, old);
    Put(path, old);
    platform_testing::SetFaultPlan(FaultPlan{});
    ASSERT_TRUE(CProfileStore(path).WriteProfileString("System", "IniFile", "new"));
    const long calls = platform_testing::FaultCalls(Call::Any);
    const long writes = platform_testing::FaultCalls(Call::Write);
    platform_testing::ClearFaultPlan();
    ASSERT_GT(calls, 6);

    std::vector<FaultPlan> plans;
    static const int errors[] = {EIO, ENOSPC, EACCES, EMFILE};
    for (long n = 1; n <= calls; ++n) plans.push_back({Call::Any, n, errors[n % 4], false});
    for (long n = 1; n <= writes; ++n) plans.push_back({Call::Write, n, 0, true});
    for (const FaultPlan& plan : plans) {
        SCOPED_TRACE("call " + std::to_string(plan.n) + (plan.shortWrite ? " written short" : " fails"));
        Put(path, old);
        const int descriptors = openDescriptors();
        const BOOL ok = write(plan);
        const std::string now = Slurp(path);
        EXPECT_TRUE(now == old || now == fresh) << "the file is neither version:\n" << now;
        // A folder that could not be synced after the rename leaves the new file, said or not.
        if (!ok && now == fresh) EXPECT_EQ(platform_testing::FaultCalls(Call::FolderFsync), 1);
        if (ok) EXPECT_EQ(now, fresh) << "a success that left the old file";
        std::vector<std::string> names = Listing(dir + "/quelt");
        EXPECT_EQ(names, (std::vector<std::string>{"profile.json", "profile.json.lock"}))
            << "a temporary or a damaged copy left";
        for (const std::string& name : names)
            if (name != "profile.json" && name != "profile.json.lock") std::remove((dir + "/quelt/" + name).c_str());
        EXPECT_EQ(openDescriptors(), descriptors) << "a descriptor left open";
    }
}

TEST_F(ProfileStoreTest, ABatchReachesTheFileOnceWithAnotherInstancesValues) {
    std::vector<std::string> heard;
    platform_testing::SetProfileWriteObserver([&](int, const CProfileStore::KeyPath& keyPath,
                                                  std::string_view name,
                                                  const ProfileValue* value) {
        heard.push_back(keyPath.back() + "\\" + std::string(name) + (value ? "" : " gone"));
    });
    ASSERT_TRUE(Store().WriteProfileInt("System", "Old", 1));
    const int replaced = platform_testing::ProfileFileReplacements();
    Store().BeginBatch();
    EXPECT_TRUE(Store().WriteProfileInt("System", "MRU", 4));
    Store().BeginBatch();  // nested: only the outermost end writes
    EXPECT_TRUE(Store().WriteProfileString("View", "Name", "b"));
    EXPECT_TRUE(Store().WriteProfileString("System", "Old", nullptr));
    EXPECT_EQ(Store().EndBatch(), ERROR_SUCCESS);
    EXPECT_TRUE(Store().WriteProfileInt("System", "MRU", 5));  // the last write of a value wins
    // Reads see the batch at once; the file and another instance do not yet.
    EXPECT_EQ(Store().GetProfileInt("System", "MRU", 10), 5u);
    EXPECT_EQ(Store().GetProfileInt("System", "Old", 9), 9u);
    CProfileStore other(path);
    EXPECT_EQ(other.GetProfileInt("System", "MRU", 10), 10u);
    ASSERT_TRUE(other.WriteProfileInt("System", "Other", 7));
    EXPECT_EQ(platform_testing::ProfileFileReplacements(), replaced + 1);
    EXPECT_EQ(Store().EndBatch(), ERROR_SUCCESS);
    EXPECT_EQ(platform_testing::ProfileFileReplacements(), replaced + 2);
    platform_testing::SetProfileWriteObserver(nullptr);

    CProfileStore fresh(path);
    EXPECT_EQ(fresh.GetProfileInt("System", "MRU", 10), 5u);
    EXPECT_EQ(fresh.GetProfileString("View", "Name"), CString("b"));
    EXPECT_EQ(fresh.GetProfileInt("System", "Old", 9), 9u);
    EXPECT_EQ(fresh.GetProfileInt("System", "Other", 0), 7u);
    EXPECT_EQ(Store().GetProfileInt("System", "Other", 0), 7u);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"System\\Old", "System\\MRU", "View\\Name",
                                        "System\\Old gone", "System\\MRU", "System\\Other"}));
}

TEST_F(ProfileStoreTest, ABatchThatCannotBeWrittenSaysSoAndLeavesTheFileAsItWas) {
    host.OnUnscripted([](const std::string&) {});
    Put(dir + "/plain", "x");
    CProfileStore underFile(dir + "/plain/quelt/profile.json");
    underFile.BeginBatch();
    EXPECT_TRUE(underFile.WriteProfileInt("System", "MRU", 5));
    EXPECT_NE(underFile.EndBatch(), ERROR_SUCCESS);
    EXPECT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(underFile.GetProfileInt("System", "MRU", 10), 5u);  // for the run
    EXPECT_EQ(CProfileStore(dir + "/plain/quelt/profile.json").GetProfileInt("System", "MRU", 10), 10u);
}

// An object that lives until the process ends (the application object) may write the profile from
// its destructor, also when the process ends through exit() without the normal shutdown (the
// display went away): the store must still be there then.
TEST(ProfileStoreAtExit, AnObjectDestroyedAtExitStillWritesTheProfile) {
    char tmpl[] = "/tmp/quelt-profile-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string path = dir + "/quelt/profile.json";
    // The child is forked from this process: run alone (as ctest runs each test), nothing has
    // made the store yet, so the order of the statics is the application's.
    EXPECT_EXIT(
        {
            struct WritesAtExit {
                ~WritesAtExit() { GetProfileStore().WriteProfileString("System", "Keycust", "k.key"); }
            };
            static WritesAtExit early;  // made before the store, so destroyed after it
            platform_testing::SetProfileStorePath(path);
            GetProfileStore().WriteProfileInt("System", "MRU", 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    CProfileStore written(path);
    EXPECT_EQ(written.GetProfileString("System", "Keycust"), CString("k.key"));
    EXPECT_EQ(written.GetProfileInt("System", "MRU", 0), 3u);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
