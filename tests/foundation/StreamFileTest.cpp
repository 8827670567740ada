/*
 * Tests CStreamFile, a buffered file stream that throws CHaskoFileException on each failure. For a
 * regular file, the new contents replace the old file only when the stream closes cleanly. Hooks
 * from platform_testing make writes fail after a set number of bytes, or make one chosen system
 * call fail or write short, and a hook from foundation_testing makes ReadAll's buffer allocation
 * fail. TearDown switches all of them off so no fault carries into the next test. Other tests
 * cover line ends in text mode, 64-bit positions, append mode, bad modes and unopened streams.
 */
#include "StreamFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Codec932.h"
#include "File.h"
#include "OpenDescriptors.h"
#include "SystemCalls.h"
#include "TempDir.h"

namespace {

class StreamFileTest : public TempDirTest {
protected:
    void TearDown() override {
        // The hooks are reset here as well, because a failed ASSERT can leave a test before it
        // turns its own hook off.
        platform_testing::FailWritesAfter(-1, 0);
        foundation_testing::FailReadAllBuffer(false);
        TempDirTest::TearDown();
    }
    // The text of the exception that f throws, in UTF-8; "" when it throws nothing.
    template <class F>
    static std::string Thrown(F f) {
        try {
            f();
        } catch (const CHaskoFileException& e) {
            return CStringToUtf8(e.GetText());
        }
        return std::string();
    }
};

TEST_F(StreamFileTest, EveryFailureThrowsItsMessageColonPathAndTheSystemsReason) {
    const std::string missing = dir + "/no/such/y.html";
    const std::string out = dir + "/out.txt";
    const std::string big(70000, 'x');  // more than the write buffer holds
    struct Case {
        const char* message;
        std::string path;
        // When the system gave a reason, its text follows the path after a newline.
        const char* reason;  // the line after the path, "" for the stream's own failures
        std::function<void()> run;
    };
    const Case cases[] = {
        {"ファイルのオープンに失敗しました", missing, "ファイルが見つかりません。",
         [&] {
             CStreamFile f;
             f.Open(missing.c_str(), "rb");
         }},
        {"ファイルのクローズに失敗しました", out, "ディスクがいっぱいです。",
         [&] {
             CStreamFile f;
             f.Open(out.c_str(), "wb");
             f << "short";
             platform_testing::FailWritesAfter(0, ENOSPC);
             f.Close();
         }},
        {"ファイルの書込に失敗しました", out, "ディスクがいっぱいです。",
         [&] {
             CStreamFile f;
             f.Open(out.c_str(), "wb");
             platform_testing::FailWritesAfter(10, ENOSPC);
             f << big.c_str();
         }},
        {"ファイルの書き込みに失敗しました", out, "ディスクがいっぱいです。",
         [&] {
             CStreamFile f;
             f.Open(out.c_str(), "wb");
             platform_testing::FailWritesAfter(10, ENOSPC);
             f.Write(big.data(), big.size());
         }},
        {"ファイルの書き込みに失敗しました", out, "ディスクがいっぱいです。",
         [&] {
             CStreamFile f;
             f.Open(out.c_str(), "wb");
             platform_testing::FailWritesAfter(10, EDQUOT);
             f.Write(big.data(), big.size());
         }},
        {"ファイルの読込に失敗しました", out, "",
         [&] {
             CStreamFile f;
             f.Open(out.c_str(), "wb");
             char buf[4];
             f.Read(buf, sizeof buf);
         }},
        {"ファイルのシークに失敗しました", out, "",
         [&] {
             CStreamFile f;
             f.Open(out.c_str(), "wb");
             f.Seek(-100, 0);
         }},
        {"ファイル読み込みバッファ確保エラー：", out, "",
         [&] {
             CStreamFile f;
             f.Open(out.c_str(), "wb");
             foundation_testing::FailReadAllBuffer(true);
             f.ReadAll();
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Thrown(c.run), std::string(c.message) + ":" + c.path + (*c.reason ? "\n" : "") + c.reason)
            << c.message;
        // Each case arms its own hook after opening, so the hooks are cleared before the next row.
        platform_testing::FailWritesAfter(-1, 0);
        foundation_testing::FailReadAllBuffer(false);
    }
}

TEST_F(StreamFileTest, FailedWriteKeepsTheOldFileAndLaterWritesFailToo) {
    const std::string path = dir + "/keep.html";
    Put(path, "old contents");
    const std::string big(100000, 'y');
    CStreamFile f;
    f.Open(path.c_str(), "wb");
    // 100000 bytes force a flush that passes the 1000-byte limit.
    platform_testing::FailWritesAfter(1000, ENOSPC);
    EXPECT_FALSE(Thrown([&] { f << big.c_str(); }).empty());
    platform_testing::FailWritesAfter(-1, 0);
    // The error stays: a later write fails without touching the disk.
    EXPECT_FALSE(Thrown([&] { f << "more"; }).empty());
    // Close returns true after an error that was already reported, and discards the new file.
    EXPECT_TRUE(f.Close());  // already reported: the new file is thrown away quietly
    EXPECT_EQ(Slurp(path), "old contents");
}

// Each file-system call of a stream's write failing in turn, and each write cut short: a failure
// is thrown, the file is the old one or the new one whole, and no descriptor is left open.
TEST_F(StreamFileTest, EveryFailingCallKeepsTheOldFileOrWritesTheNewWhole) {
    using platform_testing::FaultPlan;
    using sys_io::Call;
    const std::string path = dir + "/page.html";
    const std::string big(70000, 'n');  // more than the write buffer holds
    auto write = [&] {
        CStreamFile f;
        f.Open(path.c_str(), "wb");
        f << big.c_str();
        f.Close();
    };
    Put(path, "old");
    platform_testing::SetFaultPlan(FaultPlan{});
    // This clean run counts every system call and every write call, and those counts bound the
    // plans below.
    ASSERT_EQ(Thrown(write), "");
    const long calls = platform_testing::FaultCalls(Call::Any);
    const long writes = platform_testing::FaultCalls(Call::Write);
    platform_testing::ClearFaultPlan();
    ASSERT_EQ(Slurp(path), big);
    // At least four calls show that the fault hooks really see the stream's calls.
    ASSERT_GT(calls, 3) << "the stream does not write through the system calls";
    std::vector<FaultPlan> plans;
    // Odd-numbered calls fail with ENOSPC and even-numbered ones with EIO.
    for (long n = 1; n <= calls; ++n) plans.push_back({Call::Any, n, n % 2 ? ENOSPC : EIO, false});
    // A short write has no error code, so the stream must finish it with further writes.
    for (long n = 1; n <= writes; ++n) plans.push_back({Call::Write, n, 0, true});
    for (const FaultPlan& plan : plans) {
        SCOPED_TRACE("call " + std::to_string(plan.n) + (plan.shortWrite ? " written short" : " fails"));
        Put(path, "old");
        // The descriptor count is taken first, so that any descriptor left open after the failure
        // is caught.
        const int descriptors = OpenDescriptors();
        platform_testing::SetFaultPlan(plan);
        const std::string thrown = Thrown(write);
        platform_testing::ClearFaultPlan();
        const std::string now = Slurp(path);
        EXPECT_TRUE(now == "old" || now == big) << "the file is neither version";
        if (thrown.empty()) EXPECT_EQ(now, big) << "a success that left the old file";
        if (plan.shortWrite) EXPECT_EQ(thrown, "") << "a short write is not a failure";
        EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor left open";
    }
}

TEST_F(StreamFileTest, WritingToDevFullThrowsAtTheWriteOrTheClose) {
    // Every write to /dev/full fails with ENOSPC, so depending on buffering the error comes at <<
    // or at Close. Either way the message names the path.
    std::string thrown = Thrown([] {
        CStreamFile f;
        f.Open("/dev/full", "wb");
        f << "a line\n";
        f.Close();
    });
    EXPECT_NE(thrown.find("/dev/full"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));  // written in place, never replaced by a regular file
}

TEST_F(StreamFileTest, TextModeWritesCrLfAndBinaryModeWritesBytes) {
    const std::string t = dir + "/t.txt", b = dir + "/b.txt";
    {
        CStreamFile f;
        f.Open(t.c_str(), "wt");
        f << "a\n"
          << "b";
        // WriteInt writes decimal digits with no separator and returns the stream, so "-42" and
        // "7" join as "-427".
        f.WriteInt(-42).WriteInt(7);
        f.Close();
    }
    {
        CStreamFile f;
        f.Open(b.c_str(), "wb");
        f << "a\n";
        // The zero byte is written as it is, and the count of bytes written is returned.
        EXPECT_EQ(f.Write("\0z", 2), 2u);
        f.Close();
    }
    EXPECT_EQ(Slurp(t), "a\r\nb-427");
    EXPECT_EQ(Slurp(b), std::string("a\n\0z", 4));
}

TEST_F(StreamFileTest, ReadLineReturnsWholeLinesWithTheirLineEnds) {
    const std::string path = dir + "/lines.txt";
    const std::string longLine(5000, 'L');
    // A 5000-byte first line checks that long lines still come back whole.
    Put(path, longLine + "\r\nshort\nlast");
    CStreamFile f;
    f.Open(path.c_str(), "rb");
    CString line;
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line.ToStdString(), longLine + "\r\n");
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line.ToStdString(), "short\n");
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line.ToStdString(), "last");
    EXPECT_FALSE(f.ReadLine(line));

    CStreamFile text;
    // In text mode a "\r\n" line end is read as "\n".
    text.Open(path.c_str(), "rt");
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ(line.ToStdString(), longLine + "\n");
}

TEST_F(StreamFileTest, ReadAllKeepsZeroBytesFromTheCurrentPosition) {
    const std::string path = dir + "/bin.dat";
    // The 13 bytes contain zero bytes, which ReadAll must keep.
    const std::string bytes("head\0\x01\xff\0tail", 13);
    Put(path, bytes);
    CStreamFile f;
    f.Open(path.c_str(), "rb");
    // The length is the whole file, whatever the position.
    EXPECT_EQ(f.GetLength(), 13);
    char head[4];
    EXPECT_EQ(f.Read(head, 4), 4u);
    EXPECT_EQ(f.Tell(), 4);
    EXPECT_EQ(f.ReadAll().ToStdString(), bytes.substr(4));
    EXPECT_EQ(f.Read(head, 4), 0u);  // the end is no failure
}

TEST_F(StreamFileTest, PositionsAndLengthsAre64Bit) {
    const std::string path = dir + "/sparse.dat";
    // 5 << 30 is 5368709120, which is past any 32-bit offset. Writing one byte there leaves a
    // sparse file of far + 1 bytes.
    const LONGLONG far = 5LL << 30;
    CStreamFile f;
    f.Open(path.c_str(), "wb");
    f.Seek(far, 0);
    f.Write("z", 1);
    EXPECT_EQ(f.Tell(), far + 1);
    EXPECT_EQ(f.GetLength(), far + 1);
    f.Close();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, far + 1);
}

TEST_F(StreamFileTest, DestructorCommitsUnlessAnExceptionUnwinds) {
    const std::string kept = dir + "/kept.txt", dropped = dir + "/dropped.txt";
    Put(dropped, "old");
    {
        CStreamFile f;
        f.Open(kept.c_str(), "wb");
        f << "written";
    }
    try {
        CStreamFile f;
        f.Open(dropped.c_str(), "wb");
        f << "half";
        // The destructor runs during this unwinding and discards the new file, so "old" stays.
        throw std::runtime_error("card data failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Slurp(kept), "written");
    EXPECT_EQ(Slurp(dropped), "old");
}

TEST_F(StreamFileTest, BadModesAndUnopenedStreamsFailWithoutCrashing) {
    const std::string path = dir + "/m.txt";
    Put(path, "x");
    // An empty mode, an unknown letter, an unknown flag, and both 'b' and 't' are all rejected.
    for (const char* mode : {"", "q", "rz", "rbt"}) {
        CStreamFile f;
        EXPECT_FALSE(Thrown([&] { f.Open(path.c_str(), mode); }).empty()) << mode;
    }
    CStreamFile closed;
    // Closing a stream that was never opened succeeds, while reading or writing it throws and Tell
    // gives -1.
    EXPECT_TRUE(closed.Close());
    CString line;
    EXPECT_FALSE(Thrown([&] { closed.ReadLine(line); }).empty());
    EXPECT_FALSE(Thrown([&] { closed << "x"; }).empty());
    EXPECT_EQ(closed.Tell(), -1);
}

TEST_F(StreamFileTest, AppendModeAddsToTheEnd) {
    const std::string path = dir + "/log.txt";
    Put(path, "one\r\n");
    CStreamFile f;
    f.Open(path.c_str(), "at");
    // Text mode turns the appended "\n" into "\r\n" and leaves the existing bytes untouched.
    f << "two\n";
    f.Close();
    EXPECT_EQ(Slurp(path), "one\r\ntwo\r\n");
}

}  // namespace
