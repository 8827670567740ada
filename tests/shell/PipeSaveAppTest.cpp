// 名前を付けて保存 into a FIFO of the user's own: the write never holds the window for good (a
// progress display with キャンセル stands while the pipe is full), a reader that closes is told in
// the program's words and does not end the program, and the document is never marked saved by a
// pipe, nor does its settings file take the pipe's mode.
#include "ShellFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Codec932.h"
#include "CustomFileSaveDlg.h"
#include "Dialog.h"
#include "PropertyFileNames.h"
#include "QueltDoc.h"
#include "StandardIds.h"

namespace {

class PipeSave : public Shell {
protected:
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        Shell::TearDown();
    }
    // Every save dialog is answered with this name.
    void SaveAsName(const std::string& name) {
        platform_testing::SetDialogObserver([name](UINT, CDialog& d) {
            static_cast<CCustomFileSaveDlg&>(d).SetFileNameText(name.c_str());
            d.ClickButton(IDOK);
        });
    }
    // The messages, without the dialog's question whether to write over what is at the name.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& q : host.Questions()) {
            const std::string text = CStringToUtf8(q.text);
            if (text.find("上書きしますか") == std::string::npos) out.push_back(text);
        }
        return out;
    }
};

// SIGPIPE at its default (the end of the process) while it lives: the program itself, not an
// earlier test, must keep a closed pipe from ending it.
class DefaultSigpipe {
public:
    DefaultSigpipe() {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        ::sigemptyset(&byDefault.sa_mask);
        ::sigaction(SIGPIPE, &byDefault, &m_before);
    }
    ~DefaultSigpipe() { ::sigaction(SIGPIPE, &m_before, nullptr); }
    DefaultSigpipe(const DefaultSigpipe&) = delete;
    DefaultSigpipe& operator=(const DefaultSigpipe&) = delete;

private:
    struct sigaction m_before {};
};

// Cards enough to fill a pipe of one page many times over.
std::string ManyCards() {
    std::string bytes = "name,note\r\n";
    for (int i = 0; i < 2000; ++i) bytes += "card" + std::to_string(i) + ",some words\r\n";
    return bytes;
}

TEST_F(PipeSave, APipeThatHoldsNeitherFreezesNorEndsTheProgramNorSavesTheDocument) {
    const DefaultSigpipe sigpipe;
    // A save still running this long after it began waits inside a write: the reader then
    // drains the pipe, so that the test fails instead of hanging.
    const auto patience = std::chrono::seconds(20);
    const std::string cards = ManyCards();
    const CString path = WriteFile("cards.csv", cards);
    ASSERT_TRUE(Start({path}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    const std::string fifo = files + "/out.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(fifo.c_str(), 0600), 0);
    SaveAsName(fifo);
    // The document keeps a settings file, which a save writes beside the card file.
    doc->GetData().m_property.m_property = 1;
    const mode_t mask = ::umask(0);
    ::umask(mask);

    enum Reader { HoldsThenCloses, HoldsUntilCancelled, ReadsAll };
    const struct {
        const char* what;
        Reader reader;
        const char* message;  // after "ファイルを保存できません - <fifo>\n"; null: none
    } cases[] = {
        {"a reader that holds, then closes", HoldsThenCloses,
         "読み手がパイプを閉じたため、書き込めませんでした。"},
        {"the user cancels", HoldsUntilCancelled, "書き込みを中止しました。"},
        {"a reader that reads it all", ReadsAll, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->SetModifiedFlag(TRUE);
        const std::size_t questions = Texts().size();
        const int progress = host.ProgressCount();
        // The reader: its end open before the save, the pipe one page large.
        const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(in, 0);
        ::fcntl(in, F_SETPIPE_SZ, 4096);
        std::atomic<bool> stop{false};
        std::atomic<bool> drained{false};
        std::string got;
        const auto begun = std::chrono::steady_clock::now();
        std::thread reader([&] {
            if (c.reader == HoldsThenCloses) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                ::close(in);
                return;
            }
            while (!stop) {
                if (!drained && std::chrono::steady_clock::now() - begun > patience) drained = true;
                char buffer[4096];
                const ssize_t n = c.reader == ReadsAll || drained ? ::read(in, buffer, sizeof buffer) : -1;
                if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
                else std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        host.Answer(IDYES);  // 「…は既に存在します。上書きしますか?」
        if (c.message) host.Answer(IDOK);
        if (c.reader == HoldsUntilCancelled) host.CancelProgressAt(0);
        Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
        const auto took = std::chrono::steady_clock::now() - begun;
        stop = true;
        reader.join();
        if (c.reader != HoldsThenCloses) {
            // What the pipe still held once the save ended.
            char buffer[65536];
            for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;)
                got.append(buffer, static_cast<std::size_t>(n));
            ::close(in);
        }
        EXPECT_FALSE(drained) << "the save waited in a write until the pipe was drained";
        EXPECT_LT(took, patience);
        const std::vector<std::string> all = Texts();
        const std::vector<std::string> told(all.begin() + static_cast<long>(questions), all.end());
        if (c.message) {
            EXPECT_EQ(told, std::vector<std::string>{"ファイルを保存できません - " + fifo + "\n" +
                                                     c.message});
            // The wait showed the progress display with its cancel button.
            EXPECT_GT(host.ProgressCount(), progress);
        } else {
            EXPECT_TRUE(told.empty()) << told.front();
            EXPECT_EQ(got, cards);
            // The settings file is a new file of the usual mode, not one like the pipe.
            const CString json = MakeJsonPropertyFileName(fifo.c_str());
            const CString archive = MakePropertyFileName(fifo.c_str());
            struct stat side {};
            ASSERT_TRUE(::stat(json.GetString(), &side) == 0 || ::stat(archive.GetString(), &side) == 0);
            EXPECT_EQ(side.st_mode & 07777, 0666 & ~mask);
        }
        // A pipe holds no file: the document is neither saved nor renamed.
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(CStringToUtf8(doc->GetPathName()), files + "/cards.csv");
        struct stat st {};
        ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    EXPECT_EQ(Slurp(files + "/cards.csv"), cards);
}

}  // namespace
