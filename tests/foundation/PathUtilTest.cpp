/*
 * Tests the path helpers on both pure strings and a real temporary folder. The string tests cover
 * making a target relative to a base file's folder, resolving a relative path with either
 * separator against a base, and reading extensions. The folder tests use the TempDirTest fixture's
 * dir and its Put helper, and point XDG_DATA_HOME and TMPDIR at that folder before calling the
 * helpers. The last test reads a file's size, local write time and attribute flags through
 * CFileInfo, both for a present file and a missing one.
 */
#include "PathUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "FileUtil.h"
#include "TempDir.h"

namespace {

TEST(PathUtilTest, MakeRelativeUrl) {
    struct Case {
        const char* base;
        const char* target;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/cards/a.csv", "/data/css/s.css", "../css/s.css"},
        {"/data/cards/a.csv", "/data/cards/b.png", "b.png"},
        {"/data/Cards/a.csv", "/data/cards/b.png", "../cards/b.png"},  // folders compare exactly
        {"/a/b/c/x.csv", "/a/y.png", "../../y.png"},
        {"/a/x.csv", "/a/b/c/y.png", "b/c/y.png"},
        {"/a/b/x.csv", "/c/d/y.png", "../../c/d/y.png"},
        {"x.csv", "/a/y.png", "/a/y.png"},
        {"/a/b\\c/x.csv", "/a/y.png", "../y.png"},  // '\' is part of a Linux file name
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeRelativeUrl(c.base, c.target), c.expected) << c.base << " -> " << c.target;
}

TEST(PathUtilTest, MakeAbsolutePath) {
    struct Case {
        const char* base;
        const char* relative;
        const char* expected;
    };
    const Case cases[] = {
        {"/a/b/x.csv", "../c/y.png", "/a/c/y.png"},
        {"/a/b/x.csv", "..\\c\\y.png", "/a/c/y.png"},
        {"/a/b/x.csv", ".\\y.png", "/a/b/y.png"},
        {"/a/b/x.csv", "./y.png", "/a/b/y.png"},
        {"/a/b/x.csv", "sub\\y.png", "/a/b/sub/y.png"},
        {"/a/b/x.csv", "../../y.png", "/y.png"},
        {"/a/b/x.csv", "../../../y.png", "/y.png"},  // stops at the root
        {"/a/b/x.csv", "d/../y.png", "/a/b/d/../y.png"},
        {"/x.csv", "y.png", "/y.png"},
        {"b/x.csv", "../../y.png", "../../y.png"},  // a relative base has no root to stop at
        // 表 is 0x95 0x5C: its trail byte is no separator
        {"/a/x.csv", "\x95\x5C\\y.png", "/a/\x95\x5C/y.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeAbsolutePath(c.base, c.relative), c.expected)
            << c.base << " + " << c.relative;
}

TEST(PathUtilTest, GetFileExtensionReadsTheLastComponent) {
    // Only the last component is read, so a dot in a folder name or a trailing dot gives "". The
    // extension keeps its case.
    const std::pair<const char*, const char*> cases[] = {
        {"/x/y.tar.gz", "gz"}, {"/x/y", ""},          {"a.b/c", ""},
        {"/x/y.", ""},         {"name.QCSV", "QCSV"}, {"", ""},
    };
    for (const auto& [path, ext] : cases) EXPECT_EQ(GetFileExtension(path), ext) << path;
}

using PathFolderTest = TempDirTest;

TEST_F(PathFolderTest, CreateDirectoryTree) {
    const std::string deep = dir + "/n1/n2/n3";
    // A return of 1 means something was created. A return of 0 covers an existing path, the root,
    // an empty path, and a path running through a regular file.
    EXPECT_EQ(CreateDirectoryTree(deep.c_str()), 1);
    struct stat st {};
    EXPECT_EQ(::stat(deep.c_str(), &st), 0);
    EXPECT_EQ(CreateDirectoryTree(deep.c_str()), 0);  // exists already
    EXPECT_EQ(CreateDirectoryTree("/"), 0);
    EXPECT_EQ(CreateDirectoryTree(""), 0);
    Put(dir + "/file", "x");
    EXPECT_EQ(CreateDirectoryTree((dir + "/file/sub").c_str()), 0);
}

TEST_F(PathFolderTest, GetAppDataPathCreatesItsFolderUnderXdgDataHome) {
    const std::string data = dir + "/data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // With no first folder name, the result is the data root itself.
    EXPECT_EQ(GetAppDataPath(nullptr, "QUELT", "key.dat"), data.c_str());
    // Without a file name the folder path is only built, not created, as the next check shows.
    EXPECT_EQ(GetAppDataPath("Haskoworks", "QUELT", nullptr), (data + "/Haskoworks/QUELT").c_str());
    EXPECT_FALSE(Exists(data + "/Haskoworks"));
    // Asking for a file creates its folders first.
    EXPECT_EQ(GetAppDataPath("Haskoworks", "QUELT", "key.dat"),
              (data + "/Haskoworks/QUELT/key.dat").c_str());
    EXPECT_TRUE(Exists(data + "/Haskoworks/QUELT"));
}

TEST_F(PathFolderTest, TempFolderEndsWithSeparator) {
    ::setenv("TMPDIR", dir.c_str(), 1);
    // A trailing '/' is added to TMPDIR, so callers can append a file name directly.
    EXPECT_EQ(GetTempFolderPath(), (dir + "/").c_str());
}

TEST_F(PathFolderTest, ReadOnlyAndSize) {
    const std::string path = dir + "/f.csv";
    // A missing file reads as writable with size 0.
    EXPECT_FALSE(IsFileReadOnly(path.c_str()));
    EXPECT_EQ(GetFileSizeByName(path.c_str()), 0u);
    Put(path, "12345");
    EXPECT_FALSE(IsFileReadOnly(path.c_str()));
    EXPECT_EQ(GetFileSizeByName(path.c_str()), 5u);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(IsFileReadOnly(path.c_str()));  // also for root, which could write it
}

}  // namespace

#include <utime.h>

#include "FileInfo.h"
#include "TimeFormat.h"

namespace {

TEST_F(PathFolderTest, FileInfoGivesLocalTimesSizeAndAttributes) {
    // The time zone is fixed so that the converted local write time is the same on every machine.
    SetProcessTimeZone();
    const std::string path = dir + "/info.csv";
    Put(path, std::string(70000, 'x'));
    const utimbuf times{1571270700, 1571270700};  // 2019-10-17 09:05 in Japan
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CFileInfo info(path.c_str());
    EXPECT_EQ(info.m_size, 70000u);
    EXPECT_EQ(info.m_lastWriteTime, COleDateTime(2019, 10, 17, 9, 5, 0));
    // A read-only regular file carries the archive flag as well.
    EXPECT_EQ(info.m_attributes, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

    // A missing file keeps its path but has size 0 and a default time.
    CFileInfo missing((dir + "/none").c_str());
    EXPECT_EQ(missing.m_path, (dir + "/none").c_str());
    EXPECT_EQ(missing.m_size, 0u);
    EXPECT_EQ(missing.m_lastWriteTime, COleDateTime());
}

}  // namespace
