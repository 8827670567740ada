// Later starts that each hand over a file the program cannot open, one right after another, as a
// file manager opening many files sends them, with the program's own message boxes: the
// requests are handled one at a time and what failed is told in one box at a time, listing the
// files and why. Each box's event loop once ran the next request, whose box opened inside it,
// until the stack ran out.
#include <X11/keysym.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "InstanceChannel.h"
#include "QueltHostServices.h"
#include "XShell.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<QMessageBox*> OpenBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

// How many failed requests a box tells of: "N件のファイルが開けません" heads a list, a box of one
// says the one message.
int FilesToldOf(const std::string& text) {
    std::smatch m;
    if (std::regex_search(text, m, std::regex("^(\\d+)件のファイルが開けません")))
        return std::stoi(m[1]);
    return text.rfind("ファイルが開けません - ", 0) == 0 ? 1 : 0;
}

class HandOverBoxes : public XShell {};

// What became of each message box, in order: shown, answered by the test, hidden; told when the
// test fails.
class BoxLog : public QObject {
public:
    std::string text;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (auto* box = qobject_cast<QMessageBox*>(o);
            box && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
            Note(e->type() == QEvent::Show ? "shown" : "hidden", box);
        return false;
    }
    void Note(const char* what, QMessageBox* box) {
        const std::string t = box->text().toStdString();
        text += std::string(what) + ": " + t.substr(0, t.find('\n')) + "\n";
    }
};

TEST_F(HandOverBoxes, TwoThousandFailingHandOversLeaveOneBoxToAnswer) {
    ASSERT_TRUE(StartActive(WriteFile("cards.qcsv", "name,note\r\nabc,x\r\n")));
    CQueltHostServices boxes;
    IHostServices* scripted = SetHostServices(&boxes);
    // Four starts at a time, as a file manager starts them.
    constexpr int kRequests = 2000, kSenders = 4;
    std::atomic<int> sent{0}, handled{0};
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            const std::string socket = InstanceSocketPath();
            for (int i = s; i < kRequests; i += kSenders, ++sent)
                if (HandOver(socket, {files, {"missing" + std::to_string(i) + ".qcsv"}}) ==
                    HandOverResult::Handled)
                    ++handled;
        });
    // Watched from a timer, which runs inside each box's own event loop too: the most boxes open
    // at once and, once every request is in, each box read and answered with Enter.
    std::size_t most = 0;
    std::vector<std::string> told;
    int toldSoFar = 0;
    QPointer<QMessageBox> answered;
    BoxLog log;
    qApp->installEventFilter(&log);
    auto lastBox = Clock::now();
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> open = OpenBoxes();
        most = std::max(most, open.size());
        if (open.empty()) return;
        lastBox = Clock::now();
        QMessageBox* box = open.back();
        if (sent < kRequests || box == answered || QApplication::activeWindow() != box) return;
        answered = box;
        told.push_back(box->text().toStdString());
        toldSoFar += FilesToldOf(told.back());
        log.Note("answered", box);
        keys.Press(XK_Return);
    });
    watch.start();
    // Until every request is in and every one has been told of, or, should some never be, no box
    // has been open for long while the program was free: the requests that came while a box was
    // open are opened after it, all at once, which under the sanitizers on a loaded machine takes
    // tens of seconds in which this wait is not asked.
    auto lastAsked = Clock::now();
    const bool done = QTest::qWaitFor(
        [&] {
            const auto now = Clock::now();
            if (now - lastAsked > std::chrono::seconds(1)) lastBox = now;  // the program was busy
            lastAsked = now;
            return sent == kRequests && OpenBoxes().empty() && !told.empty() &&
                   (toldSoFar >= kRequests || now - lastBox > std::chrono::seconds(30));
        },
        15 * 60 * 1000);
    watch.stop();
    qApp->removeEventFilter(&log);
    for (std::thread& t : senders) t.join();
    SetHostServices(scripted);
    EXPECT_TRUE(done);
    EXPECT_EQ(handled, kRequests);
    EXPECT_EQ(most, 1u) << "a box opened over another";
    // One box, or a few when the requests paused long enough for one to show before the rest
    // came; together they tell of every request, the first by its file and why.
    EXPECT_LE(told.size(), 3u);
    int toldOf = 0;
    for (const std::string& text : told) toldOf += FilesToldOf(text);
    EXPECT_EQ(toldOf, kRequests) << log.text;
    // Each file by its name and why it did not open.
    for (const std::string& text : told)
        EXPECT_TRUE(
            std::regex_search(text, std::regex("(^|\n\n)ファイルが開けません - " + files +
                                               "/missing\\d+\\.qcsv\nファイルが見つかりません。")))
            << text;
    EXPECT_TRUE(Main()->GetWidget()->isVisible());
    EXPECT_EQ(Slurp(files + "/cards.qcsv"), "name,note\r\nabc,x\r\n");
}

}  // namespace
