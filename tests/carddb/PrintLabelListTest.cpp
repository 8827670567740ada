/*
 * Tests the file of tack-label sheets: its byte layout, a four-byte count followed by one record
 * per sheet, the longer length forms for long names, the default sheet when there is no file or no
 * sheet, recovery from damaged files with one question to the user, and where Save writes when the
 * configured place fails. The fixture points XDG_DATA_HOME and the profile's System/PrintTackFile
 * into the test folder, so Load and Save only touch files there.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "Folders.h"
#include "PrintLabelList.h"
#include "SettingsTestSupport.h"

using namespace settings_test;

namespace {

class PrintLabelList : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        path = dir + "/printtack.dat";
        GetProfileStore().WriteProfileString("System", "PrintTackFile", CString(path));
    }
    void TearDown() override {
        // -1 turns off any write failure a test set, so the next test writes normally.
        platform_testing::FailWritesAfter(-1, 0);
        SettingsFixture::TearDown();
    }
    // Col and XStart are fixed at 8 and 12.5 here, so only the name and row differ between sheets.
    static CPrintLabel Sheet(const CString& name, int row) {
        CPrintLabel label;
        label.Name = name;
        label.Row = row;
        label.Col = 8;
        label.XStart = 12.5;
        return label;
    }
    std::string path;
};

// One record as print_label.hex has it, with another name and number across.
Bytes RecordBytes(const std::string& name, BYTE row, const Bytes& lengthPrefix) {
    // Byte 4 of the fixture record is set to the row, and its last six bytes, the one-byte length
    // 5 and the five bytes of "A4 24", are dropped so the given length prefix and name take their
    // place.
    Bytes record = HexFixture("print_label.hex");
    record[4] = row;
    record.resize(record.size() - 6);  // without the name "A4 24" and its length
    return Concat({record, lengthPrefix, Bytes(name.begin(), name.end())});
}

TEST_F(PrintLabelList, FilesOfZeroOneAndTwoSheetsByteForByte) {
    const Bytes one = RecordBytes("A4 24", 3, {0x05});
    const Bytes two = RecordBytes("B", 2, {0x01});
    const struct {
        std::vector<CPrintLabel> labels;
        Bytes file;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {{Sheet("A4 24", 3)}, Concat({{1, 0, 0, 0}, one})},
        {{Sheet("A4 24", 3), Sheet("B", 2)}, Concat({{2, 0, 0, 0}, one, two})},
    };
    for (const auto& c : cases) {
        CPrintLabelList list;
        list.Labels() = c.labels;
        ASSERT_TRUE(list.Save());
        const std::string written = Slurp(path);
        EXPECT_EQ(Bytes(written.begin(), written.end()), c.file);

        CPrintLabelList read;
        read.Load();
        if (c.labels.empty()) {
            // A file whose count is zero still loads one sheet, the default "標準" with row 2 and
            // XStart 10.
            ASSERT_EQ(read.GetSize(), 1);  // N = 0: the one default sheet
            EXPECT_EQ(read[0].Name, S("標準"));
            EXPECT_EQ(read[0].Row, 2);
            EXPECT_DOUBLE_EQ(read[0].XStart, 10.0);
            continue;
        }
        ASSERT_EQ(read.GetSize(), static_cast<int>(c.labels.size()));
        for (int i = 0; i < read.GetSize(); ++i) {
            EXPECT_EQ(read[i].Name, c.labels[i].Name);
            EXPECT_EQ(read[i].Row, c.labels[i].Row);
            EXPECT_DOUBLE_EQ(read[i].XStart, 12.5);
        }
    }
}

TEST_F(PrintLabelList, LongNamesTakeTheLongerLengthForms) {
    const struct {
        int length;
        Bytes prefix;
    } cases[] = {{254, {0xFE}}, {255, {0xFF, 0xFF, 0x00}}, {300, {0xFF, 0x2C, 0x01}}};
    for (const auto& c : cases) {
        const std::string name(static_cast<std::size_t>(c.length), 'n');
        CPrintLabelList list;
        list.Labels() = {Sheet(CString(name), 3)};
        ASSERT_TRUE(list.Save());
        const std::string written = Slurp(path);
        EXPECT_EQ(Bytes(written.begin(), written.end()),
                  Concat({{1, 0, 0, 0}, RecordBytes(name, 3, c.prefix)}))
            << c.length;
        CPrintLabelList read;
        read.Load();
        ASSERT_EQ(read.GetSize(), 1);
        EXPECT_EQ(read[0].Name.GetLength(), c.length);
    }
}

TEST_F(PrintLabelList, NoFileGivesTheDefaultSheetAndASecondLoadReadsNothing) {
    CPrintLabelList list;
    list.Load();
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].Name, S("標準"));
    // With no file at all the default sheet has Col 6.
    EXPECT_EQ(list[0].Col, 6);

    Put(path, Concat({{1, 0, 0, 0}, RecordBytes("A", 3, {0x01})}));
    CPrintLabelList loaded;
    loaded.Load();
    ASSERT_EQ(loaded[0].Name, "A");
    Put(path, Concat({{1, 0, 0, 0}, RecordBytes("Changed", 3, {0x07})}));
    // A second Load on a list that already loaded a file reads nothing, so the name stays "A"
    // although the file changed.
    loaded.Load();
    EXPECT_EQ(loaded.GetSize(), 1);
    EXPECT_EQ(loaded[0].Name, "A");
}

TEST_F(PrintLabelList, ADamagedFileKeepsTheSheetsReadWholeAndSaysSo) {
    const Bytes whole = Concat({{3, 0, 0, 0},
                                RecordBytes("A", 3, {0x01}),
                                RecordBytes("B", 2, {0x01}),
                                RecordBytes("C", 1, {0x01})});
    // Cutting the last 10 bytes leaves the third record incomplete; the two whole sheets are kept
    // and the user is asked once, answered here with IDOK.
    Put(path, Bytes(whole.begin(), whole.end() - 10));
    host.Answer(IDOK);
    CPrintLabelList list;
    list.Load();
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[1].Name, "B");
    EXPECT_EQ(host.Questions().size(), 1u);

    // Damage before the first sheet: the default sheet for now, and another try next time.
    Put(path, Bytes{2, 0, 0, 0, 1, 0});
    host.Answer(IDOK);
    CPrintLabelList none;
    none.Load();
    ASSERT_EQ(none.GetSize(), 1);
    EXPECT_EQ(none[0].Name, S("標準"));
    Put(path, Concat({{1, 0, 0, 0}, RecordBytes("Fixed", 3, {0x05})}));
    none.Load();
    ASSERT_EQ(none.GetSize(), 1);
    EXPECT_EQ(none[0].Name, "Fixed");
    // A count of 2^31 over two sheets: the two are kept.
    Put(path, Concat({{0, 0, 0, 0x80}, RecordBytes("A", 3, {0x01}), RecordBytes("B", 2, {0x01})}));
    host.Answer(IDOK);
    CPrintLabelList huge;
    huge.Load();
    EXPECT_EQ(huge.GetSize(), 2);
}

TEST_F(PrintLabelList, SavingFallsBackToTheUserFolderWhichTheNextStartReads) {
    const CString unwritable(dir + "/no-such-folder/printtack.dat");
    // Save cannot create a file in a folder that does not exist, so it writes the user's own file
    // and stores that path in the profile, which the next Load then reads.
    GetProfileStore().WriteProfileString("System", "PrintTackFile", unwritable);
    CPrintLabelList list;
    list.Labels() = {Sheet("Mine", 5)};
    ASSERT_TRUE(list.Save());
    const CString userPath(dir + "/data/Hasko/QUELT/printtack.dat");
    EXPECT_EQ(CPrintLabelList::GetUserFilePath(), userPath);
    EXPECT_EQ(GetProfileStore().GetProfileString("System", "PrintTackFile"), userPath);
    EXPECT_FALSE(Slurp(userPath.ToStdString()).empty());

    CPrintLabelList nextStart;
    nextStart.Load();
    ASSERT_EQ(nextStart.GetSize(), 1);
    EXPECT_EQ(nextStart[0].Name, "Mine");
}

TEST_F(PrintLabelList, WhenNoPlaceCanBeWrittenTheUserIsToldAndTheOldFileStays) {
    Put(path, Concat({{1, 0, 0, 0}, RecordBytes("Old", 3, {0x03})}));
    const std::string before = Slurp(path);
    CPrintLabelList list;
    list.Labels() = {Sheet("New", 5)};

    // Every write fails part-way: both places are tried, nothing is replaced.
    platform_testing::FailWritesAfter(8, ENOSPC);
    host.Answer(IDOK);
    EXPECT_FALSE(list.Save());
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_EQ(Slurp(path), before);
    // The message names the file tried last and the system's reason.
    EXPECT_EQ(Messages(), std::vector<std::string>{"タックシール設定ファイルの書き込みに失敗しました:" + dir +
                                                   "/data/Hasko/QUELT/printtack.dat\nディスクがいっぱいです。"});

    // The user folder cannot be made either (a file stands in its place).
    GetProfileStore().WriteProfileString("System", "PrintTackFile",
                                         CString(dir + "/no/printtack.dat"));
    ::setenv("XDG_DATA_HOME", (dir + "/datafile").c_str(), 1);
    // A plain file at XDG_DATA_HOME stops the user folder from being made, so opening fails there
    // too and the profile keeps the path it had.
    Put(dir + "/datafile", std::string("a file"));
    host.Answer(IDOK);
    EXPECT_FALSE(list.Save());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1],
              "タックシール設定ファイル - " + dir +
                  "/datafile/Hasko/QUELT/printtack.dat の書き込み用オープンに失敗しました\n"
                  "パス名が正しくありません。");
    EXPECT_EQ(GetProfileStore().GetProfileString("System", "PrintTackFile"),
              CString(dir + "/no/printtack.dat"));
}

class PrintLabelListPath : public SettingsFixture {};

TEST_F(PrintLabelListPath, WithNoPlaceInTheProfileTheUsersOwnFileElseTheShippedOne) {
    ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    CString folder;
    ASSERT_TRUE(GetProgramFolder(folder));
    // With no PrintTackFile in the profile, the path is printtack.dat in the program folder; after
    // a Save it becomes the user's own file, while the profile entry stays empty.
    EXPECT_EQ(CPrintLabelList::GetFilePath(), folder + "printtack.dat");
    CPrintLabelList list;
    list.Load();
    ASSERT_TRUE(list.Save());
    const CString user(dir + "/data/Hasko/QUELT/printtack.dat");
    EXPECT_EQ(CPrintLabelList::GetFilePath(), user);
    EXPECT_EQ(GetProfileStore().GetProfileString("System", "PrintTackFile"), "");
}

}  // namespace
