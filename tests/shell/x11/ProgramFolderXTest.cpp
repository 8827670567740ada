// The program as a user keeps it: a copy in a folder of the user's own, under the home folder,
// started on a card file elsewhere in the home folder. 名前を付けて保存 (F12, as the shipped key
// table binds it) opens beside the card file: a name typed there is saved there.
#include <X11/keysym.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "../../platform_core/ProfileFixture.h"
#include "ActiveWindow.h"
#include "SpawnProgram.h"
#include "WaitServing.h"
#include "XKeyboard.h"

namespace {

using namespace std::chrono_literals;

class ProgramFolder : public ProfileFixture {
protected:
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            if (WaitServing(pid, 20s) == -1) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        ProfileFixture::TearDown();
    }
    // Waits until the condition holds or the time is up.
    static bool Within(std::chrono::milliseconds limit, const std::function<bool()>& holds) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!holds()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    bool Exists(const std::string& path) const { return ::access(path.c_str(), F_OK) == 0; }

    XKeyboard keys{12};
    pid_t pid = -1;
};

TEST_F(ProgramFolder, SaveAsOpensBesideTheCardFileWhenTheProgramLivesInAFolderOfTheUsers) {
    ASSERT_TRUE(keys.Ok()) << "no XTest on the private display";
    // The home folder (the test's folder, the user's alone) holds the program in bin/ and the
    // card file in t5/; it has no documents folder of its own, so the home folder is that.
    const std::string home = dir;
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    ::mkdir((home + "/bin").c_str(), 0755);
    ::mkdir((home + "/t5").c_str(), 0755);
    const std::string program = home + "/bin/quelt";
    std::filesystem::copy_file(QUELT_PROGRAM, program);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    Put(home + "/t5/a.qcsv", "name\r\nabc\r\n");
    Store().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);

    std::vector<std::string> env = ProgramEnvironment(home);
    for (const char* name : {"DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    env.push_back("QT_QPA_PLATFORM=xcb");
    pid = SpawnProcess(program, {home + "/t5/a.qcsv"}, env, home);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Within(60s, [&] { return ActiveWindowNow().pid == pid; })) << "the program's window never became active";

    keys.Press(XK_F12);
    keys.WaitIdle();
    ASSERT_TRUE(Within(30s, [&] {
        const ActiveWindow active = ActiveWindowNow();
        return active.pid == pid && active.title == "名前を付けて保存";
    })) << "名前を付けて保存 never opened; the active window is " << ActiveWindowNow().title;
    // To the name field by its letter (its text selected), a new name, Enter.
    keys.Press(XK_n, XKeyboard::kAlt);
    keys.Type("b.qcsv");
    keys.Press(XK_Return);
    keys.WaitIdle();
    ASSERT_TRUE(Within(30s, [&] { return Exists(home + "/t5/b.qcsv") || Exists(home + "/b.qcsv"); }))
        << "nothing was saved";
    EXPECT_TRUE(Exists(home + "/t5/b.qcsv")) << "saved beside the card file";
    EXPECT_FALSE(Exists(home + "/b.qcsv")) << "saved in the documents folder";
}

}  // namespace
