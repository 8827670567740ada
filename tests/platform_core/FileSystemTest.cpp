#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Codec932.h"
#include "File.h"
#include "FileSystem.h"
#include "TestFiles.h"

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-fs-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        platform_testing::FailWritesAfter(-1, 0);
        std::system(("chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'").c_str());
    }
    std::string Put(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
    std::string dir;
};

TEST(MatchFileName, WildcardsStepByCharacterAndExtensionsIgnoreCase) {
    struct Case {
        const char* name;  // UTF-8
        const char* pattern;
        BOOL match;
    };
    const Case cases[] = {
        {"data.csv", "*.csv", TRUE},
        {"DATA.CSV", "*.csv", TRUE},
        {"data.csv", "*.CSV", TRUE},
        {"x.TXT", "x.t?t", TRUE},
        {"Data.csv", "data.*", FALSE},  // the name part compares exactly
        {"README.txt", "readme.txt", FALSE},
        {"data", "*.*", TRUE},
        {"data", "data.*", TRUE},
        {"data", "*.csv", FALSE},
        {"a.b.spi", "*.spi", TRUE},
        {"a.spi.bak", "*.spi", FALSE},
        {"abc", "a?c", TRUE},
        {"ac", "a?c", FALSE},
        {"abc", "", FALSE},
        {"aXbXc", "a*b*c", TRUE},
        {"aXbXd", "a*b*c", FALSE},
        {"表.csv", "?.csv", TRUE},  // a double-byte character is one character
        {"表x.csv", "?.csv", FALSE},
        {"表", "*\\", FALSE},  // 表 ends in the byte 0x5C, which is no character of its own
        {"ｶｰﾄﾞ.CSV", "ｶ*.csv", TRUE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchFileName(CStringFromUtf8(c.name), CStringFromUtf8(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;
}

// A file that has come to another group: that group's members were others to the file, so
// they get each permission only where both the group and others had it; nothing else changes
// but the set-gid bit.
TEST(ModeForChangedGroup, TheNewGroupGetsAtMostWhatOthersHad) {
    const struct {
        unsigned mode, want;
    } cases[] = {
        {0644, 0644},   // readable to all: the new group may read too
        {0660, 0600},   // the old group's alone: no one else's
        {0664, 0644},   // the old group could write, others only read
        {0666, 0666},
        {0640, 0600},
        {0604, 0604},   // a group shut out was shut out already: no more than that
        {0755, 0755},
        {0771, 0711},
        {02660, 0600},  // set-gid goes with the group
        {04644, 04644},
        {01775, 01755},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModeForChangedGroup(c.mode), c.want) << std::oct << c.mode;
}

TEST_F(FileSystemTest, FindFilesListsMatchingEntriesWithTheirDetails) {
    Put("a.spi", "12345");
    Put("B.SPI", "");
    Put("c.txt", "");
    Put("d.spi.bak", "");
    Put(".hidden.spi", "");
    Put("\xE8\xA1\xA8.spi", "");      // 表.spi
    Put("\xF0\x9F\x98\x80.spi", "");  // an emoji name code page 932 cannot hold
    ::mkdir((dir + "/sub.spi").c_str(), 0755);
    ::chmod((dir + "/B.SPI").c_str(), 0444);
    const timeval times[2] = {{1500000000, 0}, {1571270707, 0}};
    ::utimes((dir + "/a.spi").c_str(), times);

    std::vector<FileFindData> found;
    ASSERT_TRUE(FindFiles((dir + "/*.spi").c_str(), found));
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(CStringToUtf8(f.cFileName));
    EXPECT_EQ(names,
              (std::vector<std::string>{".hidden.spi", "B.SPI", "a.spi", "sub.spi", "表.spi"}));
    EXPECT_EQ(found[0].dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(found[1].dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(found[2].dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(found[2].nFileSize, 5u);
    EXPECT_EQ(found[2].ftLastWriteTime, 1571270707);
    EXPECT_EQ(found[2].ftLastAccessTime, 1500000000);
    EXPECT_NE(found[2].ftCreationTime, 0);
    EXPECT_EQ(found[3].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);

    // Without wildcards the one name is looked up, exactly.
    ASSERT_TRUE(FindFiles((dir + "/c.txt").c_str(), found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cFileName, "c.txt");
    ASSERT_TRUE(FindFiles((dir + "/C.TXT").c_str(), found));
    EXPECT_TRUE(found.empty());
    ASSERT_TRUE(FindFiles((dir + "/*.none").c_str(), found));
    EXPECT_TRUE(found.empty());

    EXPECT_FALSE(FindFiles((dir + "/missing/*.spi").c_str(), found));
    EXPECT_TRUE(found.empty());
}

TEST_F(FileSystemTest, AttributesAndExistence) {
    const std::string file = Put("f.csv", "x");
    const std::string ro = Put("ro.csv", "x");
    ::chmod(ro.c_str(), 0444);
    const std::string other = Put("other.csv", "x");
    ::chmod(other.c_str(), 0466);  // only the group and others may write; we are the owner

    struct Case {
        std::string path;
        DWORD attributes;
    };
    const Case cases[] = {
        {file, FILE_ATTRIBUTE_ARCHIVE},
        {ro, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
        {other, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
        {dir, FILE_ATTRIBUTE_DIRECTORY},
        {dir + "/missing", INVALID_FILE_ATTRIBUTES},
        {dir + "/\x85\x40", INVALID_FILE_ATTRIBUTES},  // no code page 932 character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileAttributes(c.path.c_str()), c.attributes) << c.path;
        EXPECT_EQ(PathFileExists(c.path.c_str()), c.attributes != INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_TRUE(PathIsDirectory(dir.c_str()));
    EXPECT_FALSE(PathIsDirectory(file.c_str()));
    EXPECT_FALSE(PathIsDirectory((dir + "/missing").c_str()));
}

TEST_F(FileSystemTest, CreateAndDelete) {
    const std::string sub = dir + "/sub";
    EXPECT_TRUE(CreateDirectory(sub.c_str()));
    EXPECT_FALSE(CreateDirectory(sub.c_str()));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(CreateDirectory((dir + "/no/such").c_str()));

    const std::string file = Put("f.csv", "x");
    const std::string ro = Put("ro.csv", "x");
    ::chmod(ro.c_str(), 0444);
    EXPECT_TRUE(DeleteFile(file.c_str()));
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(DeleteFile(file.c_str()));
    EXPECT_FALSE(DeleteFile(ro.c_str()));  // read-only files are kept, as on Windows
    EXPECT_TRUE(Exists(ro));
    EXPECT_FALSE(DeleteFile(sub.c_str()));
    EXPECT_TRUE(Exists(sub));
}

}  // namespace
