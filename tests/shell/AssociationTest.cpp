// File association through the running program, with the desktop's real tools (xdg-utils) in
// temporary XDG folders: the dialog, the icons it installs, the default application it sets,
// and what Cancel, no choice and a folder that cannot be written do.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Codec932.h"
#include "CommandIds.h"
#include "ExtDlg.h"
#include "Icons.h"
#include "QueltDoc.h"
#include "ShellFixture.h"
#include "SystemCalls.h"
#include "TextSupport.h"
#include "WaitServing.h"

namespace {

constexpr const char* kRegistered = "拡張子をQUELTに登録しました";

class Association : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            saved.emplace_back(name, v ? v : "");
        }
        data = dir + "/data";
        config = dir + "/config";
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        host.OnUnscripted([](const std::string&) {});
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
        Shell::TearDown();
    }
    // Runs the command; the dialog gets the boxes and the row (or is cancelled), and the
    // messages that followed come back.
    std::vector<std::string> Associate(std::vector<int> boxes, int row, int button = IDOK) {
        const std::size_t before = host.Questions().size();
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            EXPECT_EQ(id, 205u);
            for (int box : boxes) d.CheckDlgButton(box, 1);
            auto& ext = static_cast<CExtDlg&>(d);
            ext.m_wndIcons.SetCurSel(row);
            d.ClickButton(button);
        });
        app->m_pMainWnd->SendMessage(WM_COMMAND, ID_OPTION_ASSOCIATE, 0);
        platform_testing::SetDialogObserver(nullptr);
        std::vector<std::string> texts;
        for (std::size_t i = before; i < host.Questions().size(); ++i)
            texts.push_back(U(host.Questions()[i].text));
        return texts;
    }
    // What the desktop's tool says is the default program of a type.
    std::string DefaultOf(const std::string& mime) {
        std::string out;
        if (FILE* p = ::popen(("xdg-mime query default " + mime + " 2>/dev/null").c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            ::pclose(p);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    std::vector<std::pair<std::string, std::string>> saved;
    std::string data, config;
};

TEST_F(Association, TheDialogShowsFourIconsOnWhiteAndStartsUnticked) {
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        auto& ext = static_cast<CExtDlg&>(d);
        for (int box : {180, 179, 181}) EXPECT_EQ(d.IsDlgButtonChecked(box), 0u) << box;
        auto* combo = qobject_cast<QComboBox*>(ext.m_wndIcons.GetWidget());
        ASSERT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->currentIndex(), 0);
        const unsigned ids[] = {2, 3, 207, 6};
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(combo->itemText(row).toStdString(), "アイコン 0" + std::to_string(row));
            const QImage shown = combo->itemIcon(row).pixmap(32, 32).toImage();
            QImage expected(32, 32, QImage::Format_ARGB32);
            expected.fill(Qt::white);
            {
                QPainter p(&expected);
                IconOf(LoadProgramIcon(ids[row])).paint(&p, expected.rect());
            }
            EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected) << row;
            EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::white)) << row;
        }
        QDir().mkpath(QStringLiteral("screenshots"));
        d.GetWidget()->grab().save(QStringLiteral("screenshots/dialog-205.png"));
        d.ClickButton(IDCANCEL);
    });
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_OPTION_ASSOCIATE, 0);
}

TEST_F(Association, EachRowRegistersItsIconIndexAndInstallsTheIcon) {
    const struct {
        int row;
        int index;
        unsigned resource;
    } rows[] = {{0, 0, 2}, {1, 1, 3}, {2, 4, 207}, {3, 3, 6}};
    for (const auto& r : rows) {
        EXPECT_EQ(Associate({179}, r.row), std::vector<std::string>{kRegistered}) << r.row;
        const std::string package = Slurp(data + "/mime/packages/quelt-qcsvfile.xml");
        EXPECT_NE(package.find("<icon name=\"quelt-" + std::to_string(r.index) + "\"/>"),
                  std::string::npos)
            << r.row;
        const std::string icon = Slurp(std::string(QUELT_FIXTURES) + "/../../resources/icons/" +
                                       std::to_string(r.resource) + ".png");
        const int size = r.resource == 2 ? 48 : 32;
        EXPECT_EQ(
            Slurp(data + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                  "/mimetypes/quelt-" + std::to_string(r.index) + ".png"),
            icon)
            << r.row;
    }
}

TEST_F(Association, AfterOkTheProgramOpensEachTickedType) {
    EXPECT_EQ(Associate({180, 179, 181}, 0), std::vector<std::string>{kRegistered});
    for (const char* mime :
         {"text/csv", "application/x-quelt-card", "application/x-quelt-settings"})
        EXPECT_EQ(DefaultOf(mime), "quelt.desktop") << mime;
    const std::string entry = Slurp(data + "/applications/quelt.desktop");
    EXPECT_NE(
        entry.find("MimeType=text/csv;application/x-quelt-card;application/x-quelt-settings;"),
        std::string::npos);
    // The shared database now knows the program's own types by their globs.
    EXPECT_NE(Slurp(data + "/mime/globs2").find("application/x-quelt-settings:*.qcv"),
              std::string::npos);
}

TEST_F(Association, CancelAndNoChoiceWriteNothing) {
    EXPECT_TRUE(Associate({180, 179, 181}, 1, IDCANCEL).empty());
    EXPECT_EQ(Associate({}, 1), std::vector<std::string>{kRegistered});
    EXPECT_TRUE(Listing(data).empty());
    EXPECT_TRUE(Listing(config).empty());
}

TEST_F(Association, AFolderThatCannotBeWrittenIsReportedAndNothingElse) {
    Put(data, "a file where the data folder should be");
    const std::vector<std::string> said = Associate({180, 179}, 0);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "拡張子の登録に失敗しました：.csv - ファイルを書き込めません - " + data +
                           "/applications/quelt.desktop");
    // A folder that refuses the files made in it (root may write anywhere, so the device
    // refuses): the first file made is refused and reported, and nothing else.
    ::unlink(data.c_str());
    ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
    platform_testing::SetFaultPlan({sys_io::Call::Create, 1, EACCES});
    const std::vector<std::string> again = Associate({179}, 0);
    const bool refused = platform_testing::FaultHappened();
    platform_testing::ClearFaultPlan();
    EXPECT_TRUE(refused);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], "拡張子の登録に失敗しました：.qcsv - ファイルを書き込めません - " + data +
                            "/mime/packages/quelt-qcsvfile.xml");
}

}  // namespace

// The program installed as a user installs it, into a prefix of the test's own
// (cmake --install BUILD --prefix DIR): every file goes under DIR, none where the build was
// configured to install; the link on PATH that the desktop entry names starts the program.

namespace {

bool HeadIs(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

// What a command printed (standard output and error) and its exit status.
std::string RunInstallCommand(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = ::pclose(pipe);
    return out;
}

std::vector<std::string> OutputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The install prefix the build was configured with.
std::string ConfiguredPrefix() {
    std::ifstream cache(QUELT_BUILD_DIR "/CMakeCache.txt");
    for (std::string line; std::getline(cache, line);)
        if (HeadIs(line, "CMAKE_INSTALL_PREFIX:")) return line.substr(line.find('=') + 1);
    return std::string();
}

// A file's identity and last change, or nothing when it does not exist.
std::string FileIdentity(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "none";
    return std::to_string(st.st_ino) + "@" + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec);
}

std::string RealPathOf(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    const std::string out = real ? real : "";
    std::free(real);
    return out;
}

using InstallTree = Shell;

TEST_F(InstallTree, EverythingGoesUnderThePrefixAndThePathStartsTheProgram) {
    const std::string prefix = dir + "/prefix";
    const std::string home = dir + "/home";
    ::mkdir(home.c_str(), 0700);
    const std::string configured = ConfiguredPrefix();
    ASSERT_FALSE(configured.empty());
    ASSERT_NE(configured, prefix);
    const std::string configuredLink = configured + "/bin/quelt";
    const std::string linkBefore = FileIdentity(configuredLink);

    int status = 0;
    const std::string out = RunInstallCommand("env -u DESTDIR HOME='" + home + "' XDG_DATA_HOME='" + home +
                                           "/data' '" QUELT_CMAKE "' --install '" QUELT_BUILD_DIR
                                           "' --prefix '" + prefix + "'",
                                       status);
    ASSERT_EQ(status, 0) << out;
    // Every file it names, and every file of its manifest, lies under the prefix.
    int named = 0;
    for (const std::string& line : OutputLines(out)) {
        for (const char* head : {"-- Installing: ", "-- Up-to-date: "}) {
            if (!HeadIs(line, head)) continue;
            ++named;
            EXPECT_TRUE(HeadIs(line.substr(std::string(head).size()), prefix + "/")) << line;
        }
        EXPECT_EQ(line.find("does not exist"), std::string::npos) << line;
    }
    EXPECT_GT(named, 5) << out;
    std::ifstream manifest(QUELT_BUILD_DIR "/install_manifest.txt");
    int listed = 0;
    for (std::string line; std::getline(manifest, line); ++listed)
        EXPECT_TRUE(HeadIs(line, prefix + "/")) << line;
    EXPECT_GT(listed, 5);
    EXPECT_EQ(FileIdentity(configuredLink), linkBefore) << configuredLink << " was written";
    EXPECT_EQ(RunInstallCommand("ls -A '" + home + "'", status), "");

    // The link points at the program installed beside it; the icon comes in every size; the
    // file types are known in the prefix.
    struct stat st {};
    ASSERT_EQ(::lstat((prefix + "/bin/quelt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(RealPathOf(prefix + "/bin/quelt"), RealPathOf(prefix) + "/lib/quelt/quelt");
    EXPECT_EQ(::access((prefix + "/share/icons/hicolor/scalable/apps/quelt.svg").c_str(), R_OK), 0);
    EXPECT_EQ(::access((prefix + "/share/mime/mime.cache").c_str(), R_OK), 0);

    // The desktop entry's command, found on PATH, is the program: started with a card file
    // beside a running one, it hands the file over and ends.
    std::ifstream entry(prefix + "/share/applications/quelt.desktop");
    std::string exec;
    for (std::string line; std::getline(entry, line);)
        if (HeadIs(line, "Exec=")) exec = line.substr(5, line.find(' ') - 5);
    ASSERT_EQ(exec, "quelt");
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);  // no new file at the start
    ASSERT_TRUE(Start());
    const CString card = Sample();
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + dir,
                                    "XDG_CONFIG_HOME=" + dir, "XDG_DATA_HOME=" + dir + "/data",
                                    "HOME=" + home, "PATH=" + prefix + "/bin:/usr/bin:/bin"};
    // The print server of the test's own, or none: never the machine's.
    if (const char* server = std::getenv("CUPS_SERVER")) env.push_back(std::string("CUPS_SERVER=") + server);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string file(card.GetString());
    std::vector<char*> argv = {exec.data(), file.data(), nullptr};
    // posix_spawnp looks the command up on the PATH of the calling process.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (prefix + "/bin").c_str(), 1);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, exec.c_str(), nullptr, nullptr, argv.data(), envp.data());
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_EQ(spawned, 0);
    const int exited = WaitServing(pid, std::chrono::seconds(30));
    if (exited == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(exited, 0);
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(ActiveDoc()->GetPathName(), card);
}

}  // namespace
