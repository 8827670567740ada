// A card file whose settings file gives it a title of 20 million characters, as a file received
// by mail may: opened by the running program, and handed to it by a second start, it leaves the
// program running with the title cut in its window's caption, on the X server too. The server
// refuses a request of that length, and the refusal ends the program's connection, and the
// program with every unsaved document.
#include <QTest>
#include <chrono>

#include "QueltDoc.h"
#include "ServerWindowTitle.h"
#include "SpawnProgram.h"
#include "WaitServing.h"
#include "XShell.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kTitleLength = 20000000;
constexpr UINT kReadingProgress = 237;

class LongTitle : public XShell {
protected:
    void SetUp() override {
        XShell::SetUp();
        // A settings file this long may take long enough to read that its progress shows.
        platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
            if (id == kReadingProgress) return;
            ADD_FAILURE() << "dialog " << id << " opened";
            d.EndDialog(IDCANCEL);
        });
    }
    // A two-line card file beside its settings file with the title.
    void WriteCardFile(const std::string& name) {
        WriteFile(name + ".qcj",
                  "{\"prop\": {\"Title\": \"" + std::string(kTitleLength, 'x') + "\"}}\n");
        WriteFile(name + ".csv", "name,note\r\nabc,x\r\n");
    }
    // The title as the program holds it (whole), as its main window shows it and as the X server
    // holds it: cut, with "…".
    void ExpectTitleCut(const std::string& file) {
        CQueltDoc* doc = ActiveDoc();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(CStringToUtf8(doc->GetPathName()), files + "/" + file);
        CString held;
        Main()->GetWindowText(held);
        EXPECT_EQ(static_cast<std::size_t>(held.GetLength()), kTitleLength);
        QWidget* main = Main()->GetWidget();
        const QString shown = main->windowTitle();
        const QString cut = QString(4095, QLatin1Char('x')) + QChar(0x2026);
        EXPECT_TRUE(shown.startsWith(cut)) << shown.left(80).toStdString();
        EXPECT_LT(shown.size(), 4200);
        std::optional<std::string> server;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                server = ServerWindowTitle(main->winId());
                return server == shown.toStdString();
            },
            10000))
            << "the server holds " << (server ? server->substr(0, 80) : "no title");
    }
};

TEST_F(LongTitle, OpensInTheRunningProgramWithTheTitleCut) {
    WriteCardFile("first");
    ASSERT_TRUE(StartActive(CString((files + "/first.csv").c_str())));
    QTest::qWait(500);  // the window system has taken the title, or broken the connection
    ExpectTitleCut("first.csv");

    // Opened once more while the program runs.
    WriteCardFile("again");
    app->OpenDocumentFile(CString((files + "/again.csv").c_str()));
    QTest::qWait(500);
    ExpectTitleCut("again.csv");
}

TEST_F(LongTitle, OpensByASecondStartWithTheTitleCut) {
    ASSERT_TRUE(StartActive(WriteFile("cards.qcsv", "name,note\r\nabc,x\r\n")));
    WriteCardFile("mail");
    const pid_t pid = SpawnProgram({"mail.csv"}, dir, files);
    EXPECT_EQ(WaitServing(pid, 60s), 0);  // it handed over and ended
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return ActiveDoc() && CStringToUtf8(ActiveDoc()->GetPathName()) == files + "/mail.csv";
        },
        30000));
    QTest::qWait(500);
    ExpectTitleCut("mail.csv");
}

}  // namespace
