// The desktop ending the program: SIGTERM (what the log-out and the shutdown send) closes as
// 終了 does, each modified document asking first, and an ending leaves no lock file behind.
#include "ShellFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <chrono>
#include <fstream>
#include <sstream>

#include "Codec932.h"
#include "KeyboardInput.h"
#include "ProfileStore.h"
#include "PumpUntil.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "SessionChannel.h"
#include "SpawnProgram.h"
#include "StandardIds.h"
#include "WaitServing.h"

namespace {

using namespace std::chrono_literals;

class EndRequests : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        // Each opened card file has its lock file.
        GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    }
    // The program on a card file, with "x" typed at the end of its first value.
    void StartEdited() {
        path = WriteFile("cards.csv", "name\r\nabc\r\n");
        ASSERT_TRUE(Start({path}));
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        auto* form = frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
        ASSERT_NE(form, nullptr);
        form->m_pValues[0]->SetFocus();
        QApplication::processEvents();
        keyboard::Chord(QApplication::focusWidget(), Qt::Key_End, Qt::NoModifier);
        keyboard::Type(QApplication::focusWidget(), "x");
        QApplication::processEvents();
        ASSERT_TRUE(LockExists());
    }
    bool LockExists() const { return ::access((CStringToUtf8(path) + ".lock").c_str(), F_OK) == 0; }
    std::string Saved() const { return Slurp(CStringToUtf8(path)); }
    // SIGTERM to this process, as the desktop sends it; the program's loop runs until the
    // program asked or ended.
    void Terminate() {
        const std::size_t asked = host.Questions().size();
        ::raise(SIGTERM);
        PumpUntil([&] { return !Main() || host.Questions().size() > asked; }, 3000);
    }
    void Quit() {
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }

    CString path;
};

const char* const kQuestion = "cards.csv への変更を保存しますか?";

TEST_F(EndRequests, SigtermAsksEachModifiedDocumentAsExitDoes) {
    const struct {
        const char* name;
        int answer;
        const char* saved;
        bool ends;
    } cases[] = {
        {"Yes", IDYES, "name\r\nabcx\r\n", true},
        {"No", IDNO, "name\r\nabc\r\n", true},
        {"Cancel", IDCANCEL, "name\r\nabc\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartEdited();
        if (HasFatalFailure()) return;
        const std::size_t asked = host.Questions().size();
        host.Answer(c.answer);
        Terminate();
        ASSERT_EQ(host.Questions().size(), asked + 1);
        EXPECT_EQ(CStringToUtf8(host.Questions().back().text), kQuestion);
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(Main() == nullptr, c.ends);
        // The lock goes with the program, and stays while the cancelled close keeps it running.
        EXPECT_EQ(LockExists(), !c.ends);
        if (!c.ends) {
            EXPECT_TRUE(ActiveDoc()->IsModified());
            // The next SIGTERM asks again.
            host.Answer(IDNO);
            Terminate();
            EXPECT_EQ(host.Questions().size(), asked + 2);
            EXPECT_EQ(Main(), nullptr);
            EXPECT_FALSE(LockExists());
        }
        Quit();
    }
}

// A question that takes its time, as a person does, while the desktop sends SIGTERM again.
class SlowHost : public CScriptedHost {
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override {
        ::raise(SIGTERM);
        for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return CScriptedHost::MessageBox(text, caption, type);
    }
};

// While a question is open no SIGTERM closes anything from under it: one that comes during
// its own close's question is dropped, one that comes during the user's 終了 waits for it and
// asks once that was cancelled.
TEST_F(EndRequests, ASigtermWhileAQuestionIsOpenClosesNothingUnderIt) {
    {
        SCOPED_TRACE("during its own question");
        StartEdited();
        SlowHost slow;
        slow.Answer(IDNO);
        Terminate();
        PumpUntil([&] { return !Main(); }, 3000);
        EXPECT_EQ(slow.Questions().size(), 1u);
        EXPECT_EQ(Main(), nullptr);
        EXPECT_FALSE(LockExists());
        Quit();
    }
    {
        SCOPED_TRACE("during the question of 終了");
        StartEdited();
        SlowHost slow;
        slow.Answer(IDCANCEL);
        slow.Answer(IDNO);
        Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
        ASSERT_EQ(slow.Questions().size(), 1u);
        ASSERT_NE(Main(), nullptr) << "the cancelled 終了 keeps the program";
        PumpUntil([&] { return !Main(); }, 3000);
        ASSERT_EQ(slow.Questions().size(), 2u);
        EXPECT_EQ(CStringToUtf8(slow.Questions()[1].text), kQuestion);
        EXPECT_EQ(Main(), nullptr);
        EXPECT_FALSE(LockExists());
        Quit();
    }
}

// Stands in for the session manager in a commit-data request: whether it lets the program ask,
// and whether the program cancelled the end of the session and released it.
class SessionStandIn : public ISessionChannel {
public:
    bool allowsInteraction = true;
    bool cancelled = false;
    bool released = false;

    bool AllowsInteraction(QSessionManager&) override { return allowsInteraction; }
    void Cancel(QSessionManager&) override { cancelled = true; }
    void Release(QSessionManager&) override { released = true; }
};

// The session manager's commit-data request (the log-out's question to each program) asks each
// modified document as 終了 does, before the session ends: Yes saves, Cancel cancels the
// log-out; the program runs on until the session manager ends it. Without leave to ask nothing
// is asked.
TEST_F(EndRequests, TheSessionManagersQuestionAsksEachModifiedDocument) {
    const struct {
        const char* name;
        bool allowed;
        int answer;
        const char* saved;
        bool cancelled;
    } cases[] = {
        {"Yes", true, IDYES, "name\r\nabcx\r\n", false},
        {"Cancel", true, IDCANCEL, "name\r\nabc\r\n", true},
        {"no leave to ask", false, 0, "name\r\nabc\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartEdited();
        if (HasFatalFailure()) return;
        auto* manager = qApp->findChild<QSessionManager*>();
        ASSERT_NE(manager, nullptr);
        SessionStandIn session;
        session.allowsInteraction = c.allowed;
        ISessionChannel* desktop = SetSessionChannel(&session);
        const std::size_t asked = host.Questions().size();
        if (c.answer) host.Answer(c.answer);
        emit qApp->commitDataRequest(*manager);
        SetSessionChannel(desktop);
        ASSERT_EQ(host.Questions().size(), asked + (c.allowed ? 1 : 0));
        if (c.allowed) {
            EXPECT_EQ(CStringToUtf8(host.Questions().back().text), kQuestion);
        }
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(session.cancelled, c.cancelled);
        EXPECT_EQ(session.released, c.allowed);
        EXPECT_NE(Main(), nullptr);
        EXPECT_TRUE(LockExists());
        Quit();
    }
}

// Whether a process has a handler of its own for SIGTERM.
bool CatchesSigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (SIGTERM - 1)) & 1;
        }
    return false;
}

// The program as the desktop starts it: SIGTERM ends it normally, its lock file gone.
TEST_F(EndRequests, TheProgramEndsOnSigtermAndLeavesNoLock) {
    path = WriteFile("cards.csv", "name\r\nabc\r\n");
    const pid_t pid = SpawnProgram({"cards.csv"}, dir, files);
    ASSERT_GT(pid, 0);
    // It takes the signal once its start is done.
    const bool ready = PumpUntil([&] { return CatchesSigterm(pid); }, 20000);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(LockExists());
    ::kill(pid, SIGTERM);
    const int status = WaitServing(pid, 20s);
    if (status == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(LockExists());
}

}  // namespace
