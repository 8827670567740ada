// The version check through the running program, against a loopback server of the tests' own
// and openssl's test server: the product's line, the dates, the program file's date, the
// encodings of the version file and what fails.
#include <QDir>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "Folders.h"
#include "InternetSession.h"
#include "LoopbackHttpServer.h"
#include "Process.h"
#include "ShellFixture.h"
#include "TextSupport.h"
#include "Time.h"
#include "TlsTestServer.h"
#include "VersionInfo.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// The question that every Check answers with Yes. Ask() expects it as the first message text,
// standing alone when nothing more is said.
constexpr const char* kAsk =
    "このソフトが最新版かどうか確認しますか？\r\n注：インターネットに接続していることが必要です";
// The message the tests expect whenever the version file cannot be fetched, read or parsed, or the
// address is refused.
constexpr const char* kFailed = "バージョンアップ情報の取得に失敗しました";
// The message shown instead of the dialog when the release is not newer than the program file.
constexpr const char* kLatest = "現在お使いのバージョンが最新版です";

// Each of year, month and day is the decimal value at the start of its text (text after the
// digits does not count, a text not beginning with a digit is 0).
TEST(ReleaseDates, YearsToNineThousandNineHundredNinetyNineAndRealDaysOnly) {
    // The cases show these rules. Leading zeros are allowed and text after the day's digits is
    // ignored. A leading space or minus sign fails. Years run from 2001 to 9999, and days must
    // exist, so 2020/2/29 passes and 2019/2/29 does not.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"2019/10/17", true}, {"2001/1/1", true},         {"2037/1/1", true},
        {"9999/12/31", true}, {"2020/2/29", true},        {"2019/10/17x", true},
        {"02019/010/017", true},
        {"2000/1/1", false},  {"10000/1/1", false},       {"2019/13/1", false},
        {"2019/0/1", false},  {"2019/10/0", false},       {"2019/2/29", false},
        {"2019/4/31", false}, {"2019/10", false},         {" 2019/10/17", false},
        {"2019/10/ 17", false},
        {"/1/1", false},      {"99999999999/1/1", false}, {"2019//17", false},
        {"", false},          {"-2019/1/1", false},
    };
    for (const auto& c : cases) {
        CTime date;
        // ParseReleaseDate returns a BOOL; comparing it with FALSE turns it into a bool for
        // EXPECT_EQ.
        EXPECT_EQ(CVersionInfo::ParseReleaseDate(c.text, date) != FALSE, c.valid) << c.text;
    }
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    // A fixed zone nine hours ahead of UTC keeps the local-midnight check below independent of the
    // machine's zone.
    CTime date;
    ASSERT_TRUE(CVersionInfo::ParseReleaseDate("2040/7/2", date));
    EXPECT_EQ(date.Format("%Y/%m/%d %H:%M:%S"), "2040/07/02 00:00:00");
    // 2040/7/2 lies beyond 2147483647 seconds after the epoch, so the parsed time must be held in
    // more than 32 bits.
    EXPECT_GT(date.GetTime(), 2147483647LL);  // past a 32-bit time
}

class VersionCheck : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        // Every request records the wait-cursor depth at that moment and is answered from the
        // reply member, so a test sets reply before Check to serve a new status or body. Any other
        // path gets 404.
        server = std::make_unique<LoopbackHttpServer>([this](const LoopbackHttpServer::Request& r) {
            waitCursorDepths.push_back(host.WaitCursorDepth());
            if (r.target != "/soft/verup.txt") return Reply{404, {}, "", false};
            return reply;
        });
        // Points the program's version server setting at the loopback server.
        Store().WriteProfileString("System", "VersionServer", server->Base().c_str());
        // A program file in the test folder whose write time ProgramWritten sets;
        // SetModuleFileName makes the program take its date from this file.
        program = files + "/quelt";
        Put(program, "program");
        platform_testing::SetModuleFileName(program);
        // Records what the program asks the desktop to open, reports success, and opens nothing.
        platform_testing::SetDesktopOpener([this](const CString& target) -> INT_PTR {
            opened.push_back(target.ToStdString());
            return PROGRAM_STARTED;
        });
        host.OnUnscripted([](const std::string&) {});  // the messages: each answered with OK
        ASSERT_TRUE(Start());
        // Written 2019/10/16 12:00, a day before the default reply's 2019/10/17 release, so the
        // default reply counts as newer.
        ProgramWritten(2019, 10, 16, 12);
    }
    // Restores each platform hook to its default so that one test's server, limits or trust file
    // cannot reach the next test.
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetDesktopOpener(nullptr);
        platform_testing::SetModuleFileName("");
        platform_testing::SetInternetLimits(InternetLimits{});
        platform_testing::SetInternetTrustFile("");
        server.reset();
        Shell::TearDown();
    }
    // The program file's last write, in the program's time zone.
    void ProgramWritten(int y, int m, int d, int h) {
        // The time is built in the program's local zone and set as both the access time and the
        // modification time.
        const timespec when{CTime(y, m, d, h, 0, 0).GetTime(), 0};
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, program.c_str(), times, 0), 0);
    }
    // Runs the command with Yes to its question; the texts of the messages that followed, and
    // the fields of the newer-version dialog when it showed (closed with the given button).
    std::vector<std::string> Check(int button = IDOK) {
        // Clears the fields of an earlier Check. Questions are counted from before, so only this
        // command's messages are returned.
        shown.clear();
        host.Answer(IDYES);
        const std::size_t before = host.Questions().size();
        // Reads the version, date and notice from fields 223, 139 and 140 in that order, as the
        // expected vectors show. It saves a screenshot before closing the dialog with the given
        // button.
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            EXPECT_EQ(id, 170u);
            for (int field : {223, 139, 140}) {
                CString text;
                d.GetDlgItemText(field, text);
                shown.push_back(U(text));
            }
            QDir().mkpath(QStringLiteral("screenshots"));
            d.GetWidget()->grab().save(QStringLiteral("screenshots/dialog-170.png"));
            d.ClickButton(button);
        });
        Main()->SendMessage(WM_COMMAND, ID_HELP_CHECK_VERSION, 0);
        // Cleared at once because the lambda refers to this call's button argument.
        platform_testing::SetDialogObserver(nullptr);
        std::vector<std::string> texts;
        for (std::size_t i = before; i < host.Questions().size(); ++i)
            texts.push_back(U(host.Questions()[i].text));
        return texts;
    }
    // The expected message lists: the question alone, or the question followed by one more
    // message.
    std::vector<std::string> Ask() { return {kAsk}; }
    std::vector<std::string> Ask(const char* then) { return {kAsk, then}; }

    std::unique_ptr<LoopbackHttpServer> server;
    // Status 200 with product QUELT, version 2.0, release 2019/10/17 and notice fixes.
    Reply reply{200, {}, "QUELT,2.0,2019/10/17,fixes\n", false};
    std::string program;
    std::vector<std::string> opened;
    std::vector<std::string> shown;
    std::vector<int> waitCursorDepths;
};

TEST_F(VersionCheck, ANewerReleaseShowsItsVersionDateAndNoticeAndOpensTheProductPage) {
    // OK on the newer-version dialog opens the product page under the server's base address.
    EXPECT_EQ(Check(IDOK), Ask());
    EXPECT_EQ(shown, (std::vector<std::string>{"2.0", "2019/10/17", "fixes"}));
    EXPECT_EQ(opened, std::vector<std::string>{server->Base() + "/soft/quelt.htm"});
    ASSERT_EQ(server->Requests().size(), 1u);
    // The single User-Agent header value must be exactly Mozilla/4.0*.
    EXPECT_EQ(server->Requests()[0].Values("User-Agent"), std::vector<std::string>{"Mozilla/4.0*"});
    // A depth of 1 during the one request shows that it ran under the wait cursor.
    EXPECT_EQ(waitCursorDepths, std::vector<int>{1});
    // Closed with its other button, nothing opens.
    EXPECT_EQ(Check(IDCANCEL), Ask());
    // Still only one page opened: Cancel adds nothing.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(VersionCheck, AProgramOfTheReleaseDayIsTheLatest) {
    // Written at 9:00 on the release day, the program is not older than the release date, so no
    // dialog shows.
    ProgramWritten(2019, 10, 17, 9);
    EXPECT_EQ(Check(), Ask(kLatest));
    EXPECT_TRUE(shown.empty());
}

TEST_F(VersionCheck, DeclinedNothingIsAsked) {
    // With No to the question, the server never receives a request.
    host.Answer(IDNO);
    Main()->SendMessage(WM_COMMAND, ID_HELP_CHECK_VERSION, 0);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(VersionCheck, TheProductsLineIsFoundAmongOthersInAnyEncoding) {
    const std::string notice = "不具合修正";
    // says names the message expected instead of the dialog; japanese selects the Japanese notice,
    // which the dialog must show decoded from the body's encoding.
    const struct {
        const char* name;
        std::string body;
        const char* says;  // nullptr: the newer version shows
        bool japanese;     // the notice is the Japanese one
    } cases[] = {
        {"others first", "QUELTX,9.9,2030/1/1,x\nOTHER,1,2019/1/1\nQUELT,2.0,2019/10/17,fixes\n",
         nullptr, false},
        {"last line without LF", "A,1\r\nQUELT,2.0,2019/10/17,fixes", nullptr, false},
        {"CR LF", "QUELT,2.0,2019/10/17,fixes\r\n", nullptr, false},
        {"long line", std::string(1000000, 'a') + "\nQUELT,2.0,2019/10/17,fixes\n", nullptr, false},
        {"Shift_JIS", "QUELT,2.0,2019/10/17," + S(notice.c_str()).ToStdString() + "\n", nullptr,
         true},
        {"UTF-8", "QUELT,2.0,2019/10/17," + notice + "\n", nullptr, true},
        {"EUC-JP", "QUELT,2.0,2019/10/17,\xC9\xD4\xB6\xF1\xB9\xE7\xBD\xA4\xC0\xB5\n", nullptr,
         true},
        {"JIS", "QUELT,2.0,2019/10/17,\x1b$BIT6q9g=$@5\x1b(B\n", nullptr, true},
        {"only QUELTX", "QUELTX,2.0,2019/10/17,fixes\n", kFailed, false},
        {"empty", "", kFailed, false},
        {"too few commas", "QUELT,2.0\n", kFailed, false},
        {"2000", "QUELT,2.0,2000/1/1,x\n", kFailed, false},
        {"2019/13/1", "QUELT,2.0,2019/13/1,x\n", kFailed, false},
        {"one slash", "QUELT,2.0,2019/10,x\n", kFailed, false},
        {"binary", std::string("QUELT,2.0,2019/10/17,x\n\0\x01\x02", 26), kFailed, false},
        {"neither encoding", "QUELT,2.0,2019/10/17,\x81\x20\xFF\n", kFailed, false},
    };
    // Each case serves its body and cancels the dialog, so nothing opens. QUELTX and OTHER lines
    // are passed over, because only an exact QUELT line counts. Too few commas, a bad date, NUL
    // bytes, or bytes that fit no encoding all fail.
    for (const auto& c : cases) {
        reply.body = c.body;
        const auto texts = Check(IDCANCEL);
        if (c.says) {
            EXPECT_EQ(texts, Ask(c.says)) << c.name;
            EXPECT_TRUE(shown.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(texts, Ask()) << c.name;
        ASSERT_EQ(shown.size(), 3u) << c.name;
        EXPECT_EQ(shown[1], "2019/10/17") << c.name;
        EXPECT_EQ(shown[2], c.japanese ? notice : "fixes") << c.name;
    }
    // 2037 and later are dates too.
    reply.body = "QUELT,3.0,2037/1/1,later\n";
    EXPECT_EQ(Check(IDCANCEL), Ask());
    // The dialog shows the parsed date with two-digit month and day, so 2037/1/1 appears as
    // 2037/01/01.
    EXPECT_EQ(shown, (std::vector<std::string>{"3.0", "2037/01/01", "later"}));
}

TEST_F(VersionCheck, ServerErrorsAndRefusedAddressesFail) {
    // A 302 with no Location fails just as the error statuses do.
    for (int status : {404, 500, 302}) {
        reply = Reply{status, {}, "QUELT,2.0,2019/10/17,fixes\n", false};
        EXPECT_EQ(Check(), Ask(kFailed)) << status;
    }
    // A redirect to plain http elsewhere is not followed.
    reply = Reply{302, {"Location: http://example.invalid/soft/verup.txt"}, "", false};
    EXPECT_EQ(Check(), Ask(kFailed));
    // The request count before the refused addresses, kept to show that none of them reaches the
    // loopback server.
    const std::size_t asked = server->Requests().size();
    // Plain http to another machine, and no server at all: nothing goes out.
    for (const char* address : {"http://example.invalid", ""}) {
        Store().WriteProfileString("System", "VersionServer", address);
        EXPECT_EQ(Check(), Ask(kFailed)) << address;
    }
    // An address containing a space fails to parse. The message names the whole file address and
    // is followed by the general failure.
    Store().WriteProfileString("System", "VersionServer", "https://exa mple.com");
    EXPECT_EQ(Check(),
              (std::vector<std::string>{
                  kAsk, "https://exa mple.com/soft/verup.txtの解析に失敗しました", kFailed}));
    EXPECT_EQ(server->Requests().size(), asked);
}

TEST_F(VersionCheck, ASilentServerTimesOutAndAnOversizedFileFails) {
    InternetLimits limits;
    limits.transferTimeoutMs = 300;
    // A 300 ms transfer limit set against a server that never answers.
    platform_testing::SetInternetLimits(limits);
    reply.silent = true;
    EXPECT_EQ(Check(), Ask(kFailed));
    platform_testing::SetInternetLimits(InternetLimits{});
    // The 23-byte line plus 2^20 - 22 filler bytes makes 2^20 + 1 bytes, which fails. Dropping one
    // byte leaves exactly 2^20, which is read.
    reply = Reply{200, {}, "QUELT,2.0,2019/10/17,x\n" + std::string((1u << 20) - 22, 'a'), false};
    ASSERT_EQ(reply.body.size(), (1u << 20) + 1);
    EXPECT_EQ(Check(), Ask(kFailed));
    reply.body.pop_back();
    EXPECT_EQ(Check(IDCANCEL), Ask());
}

// A version file that comes a byte at a time: the check shows its progress, whose cancel ends
// it at once; the user who cancelled is told nothing more.
TEST_F(VersionCheck, ASlowDownloadCanBeCancelledAndNothingMoreIsSaid) {
    reply.dribbleMs = 100;  // nearly three seconds for the file
    // The host cancels the progress window, so the check must end long before the whole file has
    // arrived.
    host.CancelProgressAt(0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Check(), Ask());
    // The 27-byte default body at 100 ms a byte takes 2.7 s, far above this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    // Exactly one progress window, titled 通信中, was shown, and it is closed again.
    EXPECT_EQ(host.ProgressCount(), 1);
    EXPECT_EQ(U(host.ProgressTitle()), "通信中");
    EXPECT_FALSE(host.ProgressActive());
    EXPECT_TRUE(shown.empty());
}

TEST_F(VersionCheck, OverHttpsTheCertificateMustBeTrusted) {
    TlsTestServer tls(dir + "/tls", "IP:127.0.0.1");
    ASSERT_TRUE(tls.Ready());
    tls.Serve("/soft/verup.txt", "HTTP/1.0 200 OK\r\n", "QUELT,2.0,2019/10/17,tls\n");
    Store().WriteProfileString("System", "VersionServer", tls.Base().c_str());
    EXPECT_EQ(Check(), Ask(kFailed));
    platform_testing::SetInternetTrustFile(tls.Certificate());
    EXPECT_EQ(Check(IDCANCEL), Ask());
    EXPECT_EQ(shown, (std::vector<std::string>{"2.0", "2019/10/17", "tls"}));
    // Moved to another place on the same https server.
    std::filesystem::rename(dir + "/tls/soft/verup.txt", dir + "/tls/soft/moved.txt");
    // A 301 to another path on the same https server is followed, unlike the earlier redirect to
    // plain http.
    tls.Serve("/soft/verup.txt",
              "HTTP/1.0 301 Moved\r\nLocation: " + tls.Base() + "/soft/moved.txt\r\n");
    EXPECT_EQ(Check(IDCANCEL), Ask());
    EXPECT_EQ(shown, (std::vector<std::string>{"2.0", "2019/10/17", "tls"}));
}

}  // namespace
