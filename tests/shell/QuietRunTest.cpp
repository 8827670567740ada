// A normal run writes no toolkit warning: every dialog opened once in the running program, by its
// menu command and by its layout, leaves standard error empty, and so does the program started
// as a user starts it on a card with an HTML item.
#include "ShellFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "Dialog.h"
#include "QueltDoc.h"
#include "StandardIds.h"

namespace {

// What reaches standard error while it lives: the toolkit's messages (which may not go to the
// stream when it is no terminal) and whatever is written to the stream itself.
class StandardErrorCatcher {
public:
    StandardErrorCatcher() {
        std::fflush(stderr);
        char name[] = "/tmp/quelt-stderr-XXXXXX";
        m_file = ::mkstemp(name);
        ::unlink(name);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file, STDERR_FILENO);
        s_messages.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                // The offscreen platform the tests run on cannot pass a window's size limits to a
                // window manager and says so; a desktop's platform can.
                if (text == QLatin1String("This plugin does not support propagateSizeHints()")) return;
                if (type != QtDebugMsg && type != QtInfoMsg) s_messages.push_back(text.toStdString());
            });
    }
    ~StandardErrorCatcher() { Stop(); }
    // Everything caught, one line each.
    std::string Stop() {
        if (m_saved < 0) return m_text;
        qInstallMessageHandler(m_previous);
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
        std::string written;
        char buffer[4096];
        ::lseek(m_file, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(m_file, buffer, sizeof buffer)) > 0;) written.append(buffer, n);
        ::close(m_file);
        for (const std::string& m : s_messages) m_text += m + "\n";
        m_text += written;
        return m_text;
    }

private:
    static inline std::vector<std::string> s_messages;
    QtMessageHandler m_previous = nullptr;
    int m_file = -1;
    int m_saved = -1;
    std::string m_text;
};

using QuietRun = Shell;

TEST_F(QuietRun, OpeningEveryDialogOnceWritesNoWarning) {
    // The commands may ask things of their own; whatever they ask is answered by default.
    host.OnUnscripted([](const std::string&) {});
    StandardErrorCatcher caught;
    ASSERT_TRUE(Start({Sample()}));
    ASSERT_NE(ActiveDoc(), nullptr);
    std::vector<UINT> opened;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        opened.push_back(id);
        d.EndDialog(IDCANCEL);
    });
    // A toolkit dialog of its own (a colour or font chooser) is turned down as a user would.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    closer.start(20);
    // The menus' commands that open a dialog ("..."), but those that go out to the network.
    const UINT commands[] = {
        ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_SAVE_FILTERED, ID_FILE_SAVE_EMPTY_COPY, ID_FILE_APPEND_READ, ID_FILE_PROPERTIES, ID_FILE_UNIFY_QUOTING, ID_FILE_CUSTOM_FORMATS, ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS, ID_EXPORT_HTML_SAVE_TABLE, ID_EXPORT_HTML_SAVE_CARDS, ID_EXPORT_HTML_TEMPLATE_CSS, ID_EXPORT_TAB_SAVE_TABLE,
        ID_EXPORT_TAB_SAVE_CARDS, ID_EXPORT_XML, ID_EXPORT_RTF, ID_EXPORT_RTF_TEMPLATE, ID_EXPORT_JSON, ID_EXPORT_BROWSER_SETTINGS, ID_WEB_SEARCH_CGI, ID_WEB_SEARCH_FORM_SETTINGS, ID_FILE_PRINT, ID_FILE_PRINT_SETUP, ID_FILE_PRINT_FORM, ID_SEARCH, ID_SEARCH_IN_ITEM,
        ID_EDIT_REPLACE, ID_CONVERT_INSERT_AT_START, ID_CONVERT_INSERT_AT_END, ID_CONVERT_REPLACE_FROM_FILE, ID_EDIT_HISTORY, ID_EDIT_INSERT_DATE_TIME, ID_EDIT_INSERT_FILE_NAME, ID_EDIT_CALCULATE, ID_CARD_INSERT_SEVERAL, ID_TEMPLATE_EDIT, ID_ITEM_ADD, ID_ITEM_INSERT, ID_ITEM_RENAME,
        ID_ITEM_PROPERTIES, ID_ITEM_EDIT, ID_DATA_SORT, ID_DATA_MULTI_SORT, ID_DATA_RUN_SAVED_SORT, ID_DATA_FILTER, ID_DATA_SAVE_FILTER, ID_DATA_RUN_SAVED_FILTER, ID_DATA_FILTER_DUPLICATES, ID_DATA_FILTER_BY_OTHER_FILE, ID_DATA_EXTRACT_MATCHING, ID_DATA_EXTRACT_ITEMS, ID_DATA_COUNT_VALUES,
        ID_DATA_SUM_AVERAGE, ID_DATA_AGGREGATE, ID_DATA_CROSS_TABULATE, ID_DATA_REMOVE_DUPLICATES, ID_DATA_UNIFY_ITEM, ID_DATA_SERIAL_NUMBERS, ID_CARD_GO_TO_NUMBER, ID_ITEM_LIST_CHANGE, ID_OPTION_SETTINGS, ID_OPTION_FONT, ID_OPTION_LABEL_FONT, ID_OPTION_PROGRAMS, ID_OPTION_PASTE_MODE,
        ID_OPTION_DELETE_RECENT, ID_OPTION_KEY_CUSTOMIZE, ID_APP_ABOUT};
    for (UINT command : commands) {
        Main()->SendMessage(WM_COMMAND, command, 0);
        QApplication::processEvents();
    }
    EXPECT_GT(opened.size(), 40u) << opened.size();
    // Every layout, the property pages' and the item editor's too, as a dialog over the frame.
    const QStringList layouts =
        QDir(QStringLiteral(":/dialogs")).entryList(QStringList{QStringLiteral("*.ui")});
    ASSERT_FALSE(layouts.isEmpty());
    for (const QString& layout : layouts) {
        bool number = false;
        const UINT id = QFileInfo(layout).baseName().toUInt(&number);
        if (!number) continue;
        CDialog dialog(id, Main());
        dialog.DoModal();
    }
    closer.stop();
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(caught.Stop(), "");
}

// Whether the process has its own handler for SIGTERM (its status's mask of caught signals).
bool CatchesTerm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// Whether a page renderer of the browser engine runs among the process's descendants; their ids
// in 'descendants'.
bool RendererRunsUnder(pid_t program, std::vector<pid_t>& descendants) {
    std::map<pid_t, pid_t> parents;
    std::vector<pid_t> renderers;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat;
        std::getline(std::ifstream(entry.path() / "stat"), stat);
        const std::size_t close = stat.rfind(')');  // the name before it may hold anything
        if (close == std::string::npos || close + 2 > stat.size()) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        parents[pid] = parent;
        std::ifstream cmdline(entry.path() / "cmdline");
        const std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (args.find("--type=renderer") != std::string::npos) renderers.push_back(pid);
    }
    descendants.clear();
    for (const auto& [pid, parent] : parents) {
        for (pid_t p = parent; p > 1; p = parents.count(p) ? parents[p] : 0) {
            if (p != program) continue;
            descendants.push_back(pid);
            break;
        }
    }
    return std::any_of(renderers.begin(), renderers.end(), [&](pid_t r) {
        return std::find(descendants.begin(), descendants.end(), r) != descendants.end();
    });
}

// The program as a user starts it, on a card file whose first card shows an HTML item: nothing
// reaches standard error, neither a warning nor the browser engine's report of its set-up
// (which the engine gives as it starts, before it renders the first page), run by root too.
TEST_F(QuietRun, ShowingAnHtmlItemWritesNothing) {
    const std::string home = dir + "/home";
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    const CString cards = WriteFile("notes.csv", "name,body\r\na,<b>bold</b> text\r\n");
    WriteFile("notes.qcj", "{\"prop\":{\"IsFirstLineItem\":1,\"ItemProps\":[{\"IsView\":1},"
                           "{\"IsView\":1,\"Type\":5}]}}\r\n");
    // Its own folders and no service of this machine; the engine without a GPU, as the test
    // command gives it, and otherwise as the program sets it up itself.
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
        "XDG_DATA_HOME=" + home + "/data", "XDG_CACHE_HOME=" + home + "/cache", "XDG_RUNTIME_DIR=" + home,
        "CUPS_SERVER=" + home + "/no-print-server", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/no-bus",
        std::string("QTWEBENGINE_CHROMIUM_FLAGS=") + (flags ? flags : "--disable-gpu")};
    // In the sanitizer build the browser engine's own faults are excused, as in the engine's
    // test binaries (it is not built with the sanitizers); the program's are reported here too.
    const std::string excused = home + "/engine.supp";
    std::ofstream(excused) << "leak:libQt6WebEngineCore.so\nleak:libQt6WebChannel.so\nleak:libQt6Quick.so\n"
                              "leak:libQt6Qml.so\nleak:libfontconfig.so\n";
    env.push_back("ASAN_OPTIONS=new_delete_type_mismatch=0");
    env.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" + excused);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = QUELT_PROGRAM, file = cards.GetString();
    char* argv[] = {program.data(), file.data(), nullptr};
    const std::string caught = dir + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Once the engine renders the card's page, it has started; a moment more for the page. The
    // end is asked for once the start is over (the program takes SIGTERM as 終了 from then on):
    // killed in the middle of its start, the engine's helpers report the broken pipe, which a
    // loaded machine would otherwise meet now and then.
    std::vector<pid_t> engine;
    bool rendered = false, started = false;
    for (int i = 0; i < 2400 && !(rendered && started); ++i) {
        if (i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        rendered = RendererRunsUnder(pid, engine);
        started = CatchesTerm(pid);
    }
    if (rendered) std::this_thread::sleep_for(std::chrono::seconds(1));
    RendererRunsUnder(pid, engine);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // The engine's processes end with it, and may still write.
    for (int i = 0; i < 100 && std::any_of(engine.begin(), engine.end(), [](pid_t p) { return ::kill(p, 0) == 0; }); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(rendered) << "the card's HTML item was not shown";
    EXPECT_TRUE(started) << "the program's start did not end";

    // The offscreen platform has no window manager and no OpenGL, and says so; a desktop has both.
    const std::string all = Slurp(caught);
    std::istringstream lines(all);
    std::string written;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line != "This plugin does not support propagateSizeHints()" &&
            line != "No suitable graphics backend found")
            written += line + "\n";
    EXPECT_EQ(written, "") << all;
}

}  // namespace
