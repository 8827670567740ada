// The command line: switches after '-' or '/', the file to open, the print-to names, and what
// the application does with them.
#include "DocFrameFixture.h"

#include "CommandLineInfo.h"

namespace docframe {
namespace {

using CommandLine = DocFrame;

// Each case replaces the application's argument words and parses them into a fresh info. Switches
// after '-' or '/' ignore case ("-dde", "/DDE", "-Unregserver"). The first non-switch word is the
// file, and a second file is dropped. "-pt" takes the file, printer, driver and port, and the
// driver is not kept. A word starting with '/' that is no known switch is a path.
TEST_F(CommandLine, WordsBecomeSwitchesAFileAndPrinterNames) {
    const struct {
        std::vector<const char*> words;
        int command;
        const char* file;
        const char* printer;
        const char* port;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, "", "", ""},
        {{"/data/a.qcsv"}, CCommandLineInfo::FileOpen, "/data/a.qcsv", "", ""},
        {{"a.qcsv", "b.qcsv"}, CCommandLineInfo::FileOpen, "a.qcsv", "", ""},
        {{"-dde"}, CCommandLineInfo::FileDDE, "", "", ""},
        {{"/DDE", "x.qcsv"}, CCommandLineInfo::FileDDE, "x.qcsv", "", ""},
        {{"/p", "x.qcsv"}, CCommandLineInfo::FilePrint, "x.qcsv", "", ""},
        {{"-pt", "x.qcsv", "printer", "driver", "port"}, CCommandLineInfo::FilePrintTo, "x.qcsv",
         "printer", "port"},
        // A path that happens to begin with '/' is a file, not a switch.
        {{"/tmp"}, CCommandLineInfo::FileOpen, "/tmp", "", ""},
        {{"/unknownswitch"}, CCommandLineInfo::FileOpen, "/unknownswitch", "", ""},
        {{"-Unregserver"}, CCommandLineInfo::AppUnregister, "", "", ""},
    };
    for (const auto& c : cases) {
        app->m_args.assign(c.words.begin(), c.words.end());
        CCommandLineInfo info;
        app->ParseCommandLine(info);
        // Gives each case a label for failure messages, with "(none)" for the empty word list.
        const std::string label = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_EQ(info.m_nShellCommand, c.command) << label;
        EXPECT_EQ(info.m_strFileName, c.file) << label;
        EXPECT_EQ(info.m_strPrinterName, c.printer) << label;
        EXPECT_EQ(info.m_strPortName, c.port) << label;
    }
}

// A successful open adds one child window.
TEST_F(CommandLine, TheShellCommandOpensTheFileAndFailsWithIt) {
    CCommandLineInfo open;
    open.m_nShellCommand = CCommandLineInfo::FileOpen;
    open.m_strFileName = "/data/a.tst";
    EXPECT_TRUE(app->ProcessShellCommand(open));
    EXPECT_EQ(Children().size(), 1u);

    // Queues the answer to the message box that the failed open shows, so the test does not wait
    // for a user.
    host.Answer(IDOK);
    open.m_strFileName = "/data/bad.tst";
    EXPECT_FALSE(app->ProcessShellCommand(open));

    CCommandLineInfo none;
    // A default info parses as File New and makes a second child. DDE opens nothing.
    EXPECT_TRUE(app->ProcessShellCommand(none));
    EXPECT_EQ(Children().size(), 2u) << "File New made one";
    CCommandLineInfo dde;
    dde.m_nShellCommand = CCommandLineInfo::FileDDE;
    EXPECT_TRUE(app->ProcessShellCommand(dde));
    EXPECT_EQ(Children().size(), 2u);
}

}  // namespace
}  // namespace docframe
