// File association through the running program, with the desktop's real tools (xdg-utils) in
// temporary XDG folders: the dialog, the icons it installs, the default application it sets,
// and what Cancel, no choice and a folder that cannot be written do.
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Codec932.h"
#include "ExtDlg.h"
#include "Icons.h"
#include "ShellFixture.h"
#include "SystemCalls.h"
#include "TextSupport.h"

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
        app->m_pMainWnd->SendMessage(WM_COMMAND, 33085, 0);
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
    app->m_pMainWnd->SendMessage(WM_COMMAND, 33085, 0);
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
