#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>

#include "Codec932.h"
#include "File.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-file-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        platform_testing::FailWritesAfter(-1, 0);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    int EntriesInDir() {
        int n = 0;
        DIR* d = ::opendir(dir.c_str());
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.' || std::string(e->d_name).rfind(".quelt", 0) == 0) ++n;
        ::closedir(d);
        return n;
    }
    std::string dir;
};

TEST_F(FileTest, TextModeReadsCrLfAsLfAndStopsAtCtrlZ) {
    const std::string path = dir + "/t.txt";
    Put(path, "one\r\ntwo\rx\r\n\r\nlast\x1A" "after");
    CStdioFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead));
    CString line;
    std::vector<std::string> lines;
    while (f.ReadString(line)) lines.push_back(line.ToStdString());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two\rx", "", "last"}));
    f.Close();

    CStdioFile bin;
    ASSERT_TRUE(bin.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
    char buf[64];
    EXPECT_EQ(bin.Read(buf, sizeof buf), 24u);
}

TEST_F(FileTest, TextModeWritesLfAsCrLf) {
    const std::string path = dir + "/w.txt";
    CStdioFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    f.WriteString("a\nb\n");
    f.WriteString(CString("c\x1A"));
    f.Close();
    EXPECT_EQ(Slurp(path), "a\r\nb\r\nc\x1A");
}

TEST_F(FileTest, ReadStringIntoBufferKeepsLineEnd) {
    const std::string path = dir + "/r.txt";
    Put(path, std::string(5000, 'x') + "\r\nz");
    CStdioFile f(path.c_str(), CFile::modeRead);
    char buf[2048];
    std::vector<size_t> sizes;
    while (f.ReadString(buf, sizeof buf)) sizes.push_back(std::strlen(buf));
    EXPECT_EQ(sizes, (std::vector<size_t>{2047, 2047, 907, 1}));
}

TEST_F(FileTest, SaveReplacesOnlyWhenComplete) {
    const std::string path = dir + "/data.csv";
    Put(path, "old contents");
    ::chmod(path.c_str(), 0640);
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("new", 3);
        EXPECT_EQ(Slurp(path), "old contents");  // not yet replaced
        f.Close();
    }
    EXPECT_EQ(Slurp(path), "new");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A writer that stops part-way (an exception, no Close) leaves the old file alone.
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("partial", 7);
    }
    EXPECT_EQ(Slurp(path), "new");
    EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(FileTest, FullDiskPartWayIsReportedAndOldFileSurvives) {
    const std::string path = dir + "/full.csv";
    Put(path, "precious");
    platform_testing::FailWritesAfter(10, ENOSPC);
    bool reported = false;
    try {
        CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        for (int i = 0; i < 10000; ++i) f.WriteString("0123456789\n");
        f.Close();
    } catch (const CFileException& e) {
        reported = e.m_cause == CFileException::diskFull;
    }
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_TRUE(reported);
    EXPECT_EQ(Slurp(path), "precious");
    EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(FileTest, OpenFailuresAndPaths) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open((dir + "/missing").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(f.Open(CString("\x81").GetString(), CFile::modeRead, &e));  // no character
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    EXPECT_THROW(CFile((dir + "/none/x").c_str(), CFile::modeRead), CFileException);

    // A Japanese name is a UTF-8 name on disk.
    const CString name = CString(dir.c_str()) + "/" + CStringFromUtf8("表.csv");
    CFile w(name, CFile::modeCreate | CFile::modeWrite);
    w.Write("x", 1);
    w.Close();
    EXPECT_EQ(Slurp(dir + "/表.csv"), "x");
    EXPECT_EQ(w.GetFilePath(), name);
    CFileStatus st;
    EXPECT_TRUE(CFile::GetStatus(name, st));
    EXPECT_EQ(st.m_size, 1u);
    CFile::Rename(name, (dir + "/b.csv").c_str());
    CFile::Remove((dir + "/b.csv").c_str());
    EXPECT_FALSE(CFile::GetStatus((dir + "/b.csv").c_str(), st));
}

}  // namespace

namespace {

TEST(FileDeviceTest, DeviceIsWrittenInPlaceAndItsErrorsReported) {
    CStdioFile f;
    ASSERT_TRUE(f.Open("/dev/full", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    f.WriteString("x");
    EXPECT_THROW(f.Close(), CFileException);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(FileDeviceTest, ReadLineKeepsTheLineEnd) {
    char tmpl[] = "/tmp/quelt-line-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "a\r\nb", 4), 4);
    ::close(fd);
    CStdioFile f;
    ASSERT_TRUE(f.Open(tmpl, CFile::modeRead));
    CString line;
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "a\n");
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(f.ReadLine(line));
    f.Close();
    ::unlink(tmpl);
}

}  // namespace
