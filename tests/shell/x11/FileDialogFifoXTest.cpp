// 開く and 名前を付けて保存 open on a folder where another user swaps a listed file for a FIFO and
// back, as fast as the system lets him: the dialogs list the folder all the while, open no
// listed file (an open of the FIFO would wait for a writer for good) and answer キャンセル.
// A name typed into the save dialogs where another user's FIFO stands gets a file in the FIFO's
// place, and not a byte goes into the FIFO.
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include "CommandIds.h"
#include "FileDialog.h"
#include "QueltDoc.h"
#include "StandardIds.h"
#include "XShell.h"

namespace {

using Clock = std::chrono::steady_clock;

long long Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

// Another user's hand: the listed names flip between a FIFO and a regular file (hard links of
// one FIFO and one file kept outside the folder, renamed over the name). The FIFO is never
// written, so an open of it for reading waits for good; when the window thread has not beaten
// for a while, the swapper tells of it and lets the waiting open go (a writer comes and goes),
// so that the test fails instead of hanging.
class FifoSwapper {
public:
    FifoSwapper(const std::string& home, const std::string& folder, std::vector<std::string> names)
        : m_fifo(home + "/fifo"),
          m_file(home + "/file"),
          m_tmp(home + "/swap"),
          m_folder(folder),
          m_names(std::move(names)) {
        EXPECT_EQ(::mkfifo(m_fifo.c_str(), 0666), 0);
        const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "a,b\r\n", 5), 5);
        ::close(fd);
        if (::geteuid() == 0) {  // the other member's
            EXPECT_EQ(::chown(m_fifo.c_str(), 65534, 65534), 0);
            EXPECT_EQ(::chown(m_file.c_str(), 65534, 65534), 0);
        }
        // A reader of the swapper's own keeps the FIFO's writer open from blocking.
        m_hold = ::open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(m_hold, 0);
        for (const std::string& n : m_names) Place(m_file, n);
        m_beat.setInterval(50);
        QObject::connect(&m_beat, &QTimer::timeout, [this] { m_lastBeat = Now(); });
    }
    ~FifoSwapper() {
        Stop();
        ::close(m_hold);
    }

    void Start() {
        m_lastBeat = Now();
        m_beat.start();
        m_swaps = 0;
        m_froze = false;
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
    }
    void Stop() {
        m_beat.stop();
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        Release();
    }
    long Swaps() const { return m_swaps; }
    bool Froze() const { return m_froze; }

private:
    void Place(const std::string& what, const std::string& name) {
        if (::link(what.c_str(), m_tmp.c_str()) == 0)
            ::rename(m_tmp.c_str(), (m_folder + "/" + name).c_str());
    }
    // A writer comes and goes: an open of the FIFO for reading that waits returns.
    void Release() {
        const int fd = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    void Run() {
        while (!m_stop) {
            for (const std::string& n : m_names) {
                Place(m_fifo, n);
                Place(m_file, n);
                ++m_swaps;
            }
            if (Now() - m_lastBeat > 5000) {
                m_froze = true;
                Release();
                m_lastBeat = Now();
            }
        }
    }

    std::string m_fifo, m_file, m_tmp, m_folder;
    std::vector<std::string> m_names;
    int m_hold = -1;
    QTimer m_beat;
    std::atomic<long long> m_lastBeat{0};
    std::atomic<long> m_swaps{0};
    std::atomic<bool> m_froze{false}, m_stop{false};
    std::thread m_thread;
};

class FileDialogFifo : public XShell {};

TEST_F(FileDialogFifo, ASwappedInFifoNeitherHoldsTheDialogsNorIsOpened) {
    ASSERT_TRUE(StartActive(WriteFile("cards.qcsv", "name,note\r\nabc,x\r\n")));
    // Names whose type the name leaves open: no extension, and the card files' own.
    FifoSwapper swapper(dir, files, {"shared.qcsv", "memo", "list.csv"});
    for (const UINT command : {ID_FILE_OPEN, ID_FILE_SAVE_AS}) {
        SCOPED_TRACE(command);
        bool shown = false, closed = false;
        long swaps = 0;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            auto* dlg = qobject_cast<QFileDialog*>(d.GetWidget());
            if (!dlg) {
                ADD_FAILURE() << "not a file dialog";
                d.EndDialog(IDCANCEL);
                return;
            }
            shown = QTest::qWaitForWindowActive(dlg);
            EXPECT_EQ(dlg->directory().absolutePath().toStdString(), files);
            swapper.Start();
            QTest::qWait(3000);  // the dialog lists the folder while the names flip
            swapper.Stop();
            swaps = swapper.Swaps();
            QAbstractButton* cancel = nullptr;
            if (auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QDialogButtonBox::RejectRole) cancel = b;
            ASSERT_NE(cancel, nullptr);
            const QPoint at = cancel->mapToGlobal(cancel->rect().center());
            keys.Click(at.x(), at.y());
            keys.WaitIdle();
            closed = QTest::qWaitFor([&] { return !dlg->isVisible(); }, 5000);
            if (!closed) d.EndDialog(IDCANCEL);
        });
        Main()->SendMessage(WM_COMMAND, command, 0);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(closed) << "キャンセル did not close the dialog";
        EXPECT_FALSE(swapper.Froze()) << "the window thread waited on the FIFO";
        EXPECT_GT(swaps, 100);
    }
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(Slurp(files + "/cards.qcsv"), "name,note\r\nabc,x\r\n");
}

// The other member of a shared folder has made a FIFO at the name the user types into a save
// dialog, and holds its read end. Yes to 「…は既に存在します。上書きしますか?」 puts a file of the
// user's in the FIFO's place: the FIFO gets nothing (its reader would take the whole file, and a
// reader that does not read would hold the window), and 名前を付けて保存 leaves the document
// saved where that file is.
TEST_F(FileDialogFifo, ANameWhereAnotherUsersFifoStandsGetsAFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's FIFO takes privilege to make";
    ASSERT_TRUE(StartActive(WriteFile("cards.qcsv", "name,note\r\nabc,x\r\n")));
    const struct {
        const char* what;
        UINT command;
        const char* name;
    } cases[] = {
        {"名前を付けて保存", ID_FILE_SAVE_AS, "saved.qcsv"},
        {"表形式での保存", ID_EXPORT_TAB_SAVE_TABLE, "LIST1.TXT"},
        {"カード形式での保存", ID_EXPORT_TAB_SAVE_CARDS, "Card1.txt"},
        {"XML出力", ID_EXPORT_XML, "R.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files + "/" + c.name;
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        const int held = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(held, 0);
        int dialogs = 0;
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            auto* dlg = qobject_cast<QFileDialog*>(d.GetWidget());
            if (!dlg || dialogs++) {
                ADD_FAILURE() << "dialog " << id << " opened";
                d.EndDialog(IDCANCEL);
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
            keys.WaitIdle();
            auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            const QPoint at = field->mapToGlobal(field->rect().center());
            keys.Click(at.x(), at.y());
            keys.WaitIdle();  // the click in the field before the keys that select its text
            keys.Press(XK_a, XKeyboard::kCtrl);
            keys.Type(path);
            keys.WaitIdle();
            EXPECT_EQ(field->text().toStdString(), path);
            keys.Press(XK_Return);
            keys.WaitIdle();
            if (!QTest::qWaitFor([&] { return !dlg->isVisible(); }, 5000)) {
                ADD_FAILURE() << "the dialog is still open";
                d.EndDialog(IDCANCEL);
            }
        });
        host.Answer(IDYES);  // 「…は既に存在します。上書きしますか?」
        Main()->SendMessage(WM_COMMAND, c.command, 0);
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(host.PendingAnswers(), 0) << "no question whether to write over the FIFO";
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_FALSE(Slurp(path).empty());
        char byte;
        EXPECT_LE(::read(held, &byte, 1), 0) << "the FIFO took the write";
        ::close(held);
        if (c.command == ID_FILE_SAVE_AS) {
            EXPECT_EQ(CStringToUtf8(ActiveDoc()->GetPathName()), path);
            EXPECT_FALSE(ActiveDoc()->IsModified());
        }
    }
    EXPECT_EQ(Slurp(files + "/cards.qcsv"), "name,note\r\nabc,x\r\n");
}

}  // namespace
