// The command line: the J switch, file words, print-to names, and what counts as a switch.
#include <gtest/gtest.h>

#include <vector>

#include "QueltCommandLineInfo.h"
#include "KeysFixture.h"
#include "WinApp.h"

namespace {

class QueltCommandLine : public KeysFixture {
protected:
    // Each call builds a fresh application object named "test" with only the given words as
    // arguments. The parsed results therefore never carry over between cases.
    CQueltCommandLineInfo Parse(std::vector<CString> words) {
        CWinApp app("test");
        app.m_args = std::move(words);
        CQueltCommandLineInfo info;
        app.ParseCommandLine(info);
        return info;
    }
};

// The J switch is matched in either case, after "/" or "-", and before or after the file name.
// Digits are read up to the first non-digit, so "25x" gives 25, and a space after J is skipped. A
// sign of "+" is accepted, but a negative, an empty or a non-numeric number, or one above
// 2147483647, leaves the card at 0 with the flag set. J with no number at all leaves the flag
// clear. When J is given twice, the later one wins.
TEST_F(QueltCommandLine, JSwitchChoosesTheFirstCard) {
    const struct {
        std::vector<CString> words;
        int flag, card;
        const char* file;
    } cases[] = {
        {{"/J25", "a.csv"}, 1, 25, "a.csv"},
        {{"-j25", "a.csv"}, 1, 25, "a.csv"},
        {{"a.csv", "/j7"}, 1, 7, "a.csv"},
        {{"/J25x", "a.csv"}, 1, 25, "a.csv"},
        {{"/J 12", "a.csv"}, 1, 12, "a.csv"},
        {{"/J0", "a.csv"}, 1, 0, "a.csv"},
        {{"/J-3", "a.csv"}, 1, 0, "a.csv"},
        {{"/J+4", "a.csv"}, 1, 4, "a.csv"},
        {{"/Jx", "a.csv"}, 1, 0, "a.csv"},
        {{"/J99999999999", "a.csv"}, 1, 0, "a.csv"},
        {{"/J2147483647", "a.csv"}, 1, 2147483647, "a.csv"},
        {{"/J", "a.csv"}, 0, 0, "a.csv"},  // J alone: a switch, but no card
        {{"-J", "a.csv"}, 0, 0, "a.csv"},
        {{"/J3", "/J5", "a.csv"}, 1, 5, "a.csv"},
        {{"a.csv"}, 0, 0, "a.csv"},
    };
    for (const auto& c : cases) {
        const CQueltCommandLineInfo info = Parse(c.words);
        // Only the first word labels a failure. This is enough to tell the cases apart except for
        // the three that start "/J" or "-J" alone or with the same prefix.
        const std::string what = std::string(c.words[0]);
        EXPECT_EQ(info.m_bCardNumber, c.flag) << what;
        EXPECT_EQ(info.m_nCardNumber, c.card) << what;
        EXPECT_EQ(info.m_strFileName, c.file) << what;
        EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen) << what;
    }
}

// A word starting with "/" is a switch only if its name is known and no file of that name exists;
// otherwise it is taken as a path. A lone J switch with no file name gives FileNew with the card
// flag set.
TEST_F(QueltCommandLine, AnAbsolutePathIsAFileAndOnlyKnownSwitchesAreFlags) {
    Put(F("J3"), "x");  // a file whose name looks like the switch
    const CString j3 = P("J3");
    const struct {
        std::vector<CString> words;
        CString file;
        int command;
        int flag;
    } cases[] = {
        {{"/home/user/p.qcsv"}, "/home/user/p.qcsv", CCommandLineInfo::FileOpen, 0},
        {{"/x"}, "/x", CCommandLineInfo::FileOpen, 0},  // not a switch name: a path
        {{j3}, j3, CCommandLineInfo::FileOpen, 0},      // an existing file: not a switch
        {{"/p", "/tmp/x.csv"}, "/tmp/x.csv", CCommandLineInfo::FilePrint, 0},
        {{"/DDE"}, "", CCommandLineInfo::FileDDE, 0},
        {{"/Unregister"}, "", CCommandLineInfo::AppUnregister, 0},
        {{"/j3"}, "", CCommandLineInfo::FileNew, 1},
    };
    for (const auto& c : cases) {
        const CQueltCommandLineInfo info = Parse(c.words);
        EXPECT_EQ(info.m_strFileName, c.file) << c.words[0].GetString();
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.words[0].GetString();
        EXPECT_EQ(info.m_bCardNumber, c.flag) << c.words[0].GetString();
    }
}

// After "/pt", the first name is the file and the next three are printer, driver and port.
// m_FileNames holds only the document names a, b and c, not the printer words.
TEST_F(QueltCommandLine, PrintToFillsTheFileThenPrinterDriverAndPort) {
    const CQueltCommandLineInfo info =
        Parse({"/pt", "a.csv", "Printer 1", "winspool", "LPT1:", "b.csv", "c.csv"});
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(info.m_strFileName, "a.csv");
    EXPECT_EQ(info.m_strPrinterName, "Printer 1");
    EXPECT_EQ(info.m_strDriverName, "winspool");
    EXPECT_EQ(info.m_strPortName, "LPT1:");
    ASSERT_EQ(info.m_FileNames.GetSize(), 3);
    EXPECT_EQ(info.m_FileNames[0], "a.csv");
    EXPECT_EQ(info.m_FileNames[1], "b.csv");
    EXPECT_EQ(info.m_FileNames[2], "c.csv");

    // Without print-to, later names are listed and not opened.
    const CQueltCommandLineInfo open = Parse({"a.csv", "b.csv"});
    EXPECT_EQ(open.m_strFileName, "a.csv");
    EXPECT_EQ(open.m_FileNames.GetSize(), 2);
    EXPECT_TRUE(open.m_strPrinterName.IsEmpty());
}

}  // namespace
