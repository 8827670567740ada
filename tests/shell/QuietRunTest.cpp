// A normal run writes no toolkit warning: every dialog opened once in the running program, by its
// menu command and by its layout, leaves standard error empty.
#include "ShellFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "Dialog.h"
#include "QueltDoc.h"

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
        57601, 57604, 32859, 33139, 33089, 33009, 32801, 33117, 33092, 32849, 33027, 33233, 32846,
        33026, 33090, 33097, 33118, 33228, 33107, 33073, 33148, 57607, 57606, 32810, 32774, 33125,
        57641, 32831, 32832, 33149, 32838, 32851, 32861, 33104, 33122, 33136, 32817, 33093, 32818,
        33007, 32781, 32778, 32795, 33113, 32785, 33111, 33112, 33103, 33227, 32793, 33071, 32794,
        32858, 33033, 33070, 32806, 32811, 32852, 33077, 32813, 32802, 32840, 32789, 32812, 33114,
        33115, 32869, 57664};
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

}  // namespace
