// The file-properties dialog and its command: what the dialog shows and gives back (a new file,
// stored values out of range, the colour, the passwords, the style sheet's link, the folder, the
// file manager over a private session bus), and what command ID_FILE_PROPERTIES does with the result.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QColorDialog>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "../platform_core/ProfileFixture.h"
#include "ColorDialog.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "DialogShots.h"
#include "FakeViews.h"
#include "FileDialog.h"
#include "FilePropDlg.h"
#include "PasswordDigest.h"
#include "Process.h"
#include "QueltHints.h"
#include "TextSupport.h"
#include "UnprivilegedUser.h"
#include "WinApp.h"

namespace {

// A session bus of the test's own: dbus-daemon with a configuration that starts no services,
// so that no file manager of the machine takes part.
class PrivateBus {
public:
    // Writes bus.conf into dir so the daemon listens on a socket in that folder, starts
    // dbus-daemon in the foreground with --print-address, and takes the first line it prints as
    // the address; if the file cannot be written, the daemon does not start within 5 s or no line
    // comes, address stays empty.
    explicit PrivateBus(const std::string& dir) {
        const QString conf = QString::fromStdString(dir + "/bus.conf");
        QFile f(conf);
        // Returning here leaves address empty and no process started, which the test checks before
        // it uses the bus.
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(QStringLiteral(
                    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                    "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                    .arg(QString::fromStdString(dir))
                    .toUtf8());
        f.close();
        // --nofork keeps the daemon a child of this QProcess, so the destructor can kill it;
        // --print-address makes it write its address on standard output.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + conf, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted(5000)) return;
        // Waits until a whole line is buffered, or until 5 s pass with no new output; the body is
        // empty because waitForReadyRead does the waiting.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        // After a timeout readLine gives nothing, so address stays empty rather than holding a
        // partial line.
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    // Kills a daemon that is still running and waits up to 5 s, so it does not outlive the
    // fixture's folder and socket.
    ~PrivateBus() {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    // Empty when the bus could not be started; otherwise the address clients pass to connectToBus
    // or put in DBUS_SESSION_BUS_ADDRESS.
    QString address;

private:
    QProcess m_daemon;
};

// The file manager's interface, answering ShowItemProperties and noting the addresses.
class FileManagerService : public QDBusVirtualObject {
public:
    // Describes one method that takes an array of strings (the URIs) and one string (the startup
    // id), matching the call the program makes.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.FileManager1\"><method name=\"ShowItemProperties\">"
            "<arg type=\"as\" name=\"URIs\" direction=\"in\"/>"
            "<arg type=\"s\" name=\"StartupId\" direction=\"in\"/></method></interface>");
    }
    // Returns false for any other interface or member, so Qt answers those itself; for
    // ShowItemProperties it keeps the first argument as a string list and sends an empty reply, so
    // the caller's call completes instead of waiting for a timeout.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.FileManager1") ||
            message.member() != QLatin1String("ShowItemProperties"))
            return false;
        {
            // The object runs on a worker thread while the test thread reads Received, so both
            // sides take the mutex.
            std::lock_guard<std::mutex> lock(mutex);
            received << message.arguments().value(0).toStringList();
        }
        // The reply has no arguments because the method declares no out arguments.
        connection.send(message.createReply());
        return true;
    }
    // Returns a copy taken under the lock, so the caller can read it after the handler thread has
    // moved on.
    QStringList Received() {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

private:
    std::mutex mutex;
    QStringList received;
};

// Points the program at a session bus for the test's span.
class SessionBusAddress {
public:
    // Keeps the earlier value, if there was one, and then overwrites the variable, so each bus
    // connection the program makes during this object's span goes to the given address.
    explicit SessionBusAddress(const QString& address) {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) m_old = old;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8().constData(), 1);
    }
    // Puts back the earlier value, or removes the variable if there was none, so later tests do
    // not see the private bus.
    ~SessionBusAddress() {
        if (m_old)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_old->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    // Empty when the variable was unset before the constructor ran.
    std::optional<std::string> m_old;
};

class FileProperties : public ProfileFixture {
protected:
    // Every dialog the code opens goes to the observer, which pops the oldest queued step and runs
    // it on that dialog; the desktop opener is replaced so no real program starts, only the target
    // is recorded.
    void SetUp() override {
        ProfileFixture::SetUp();
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            // A dialog that opens with no step queued fails the test and gets no step.
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
        // Reports PROGRAM_STARTED for every target, so the code under test takes its success path
        // unless a test installs another opener.
        platform_testing::SetDesktopOpener([this](const CString& target) -> INT_PTR {
            opened.push_back(target);
            return PROGRAM_STARTED;
        });
    }
    // The hooks are removed before the base teardown; a step still queued means an expected dialog
    // never opened.
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetDesktopOpener(nullptr);
        EXPECT_TRUE(steps.empty());
        ProfileFixture::TearDown();
    }
    // Steps run in the order dialogs open, and this includes dialogs opened from inside a running
    // step: a button click in one step opens a dialog that takes the next step before the click
    // returns.
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    // Builds a path under the fixture's folder.
    CString P(const std::string& name) { return CString((dir + "/" + name).c_str()); }
    // The texts of the messages the host was asked, oldest first, turned into std::string by U.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& q : host.Questions()) out.push_back(U(q.text));
        return out;
    }
    // Returns -1 when the combo has no selection.
    static int Selection(CDialog& d, int id) { return static_cast<CComboBox*>(d.GetDlgItem(id))->GetCurSel(); }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
    std::vector<CString> opened;
};

// With m_strPath left empty the dialog treats the file as new: no path is shown, and both file
// buttons give a message instead of acting.
TEST_F(FileProperties, ANewFileHasNoPathAndNoFolder) {
    CFilePropDlg dlg;
    // The stale value shows that DoModal sets m_strShownPath and does not keep the old one.
    dlg.m_strShownPath = "stale";
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 150u);
        CString shown;
        d.GetDlgItemText(CFilePropDlg::kPathText, shown);
        EXPECT_TRUE(shown.IsEmpty());
        // Each of these two clicks raises one message box, answered by the two host.Answer calls
        // below, and the folder click never reaches the opener.
        d.ClickButton(CFilePropDlg::kFilePropertiesButton);
        d.ClickButton(CFilePropDlg::kOpenFolderButton);
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    host.Answer(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"新規ファイルです", "新規ファイルです"}));
    EXPECT_TRUE(dlg.m_strShownPath.IsEmpty());
    EXPECT_TRUE(opened.empty());
}

// Each combo holds 4 lines, so only 0 to 3 can be selected; a stored value outside that range
// selects nothing and comes back as -1 when OK is pressed without a choice.
TEST_F(FileProperties, ValuesOutOfRangeShowNoChoiceAndComeBackAsMinusOne) {
    const struct {
        int firstView, encoding;
        int shownView, shownEncoding;
    } cases[] = {{2, 3, 2, 3}, {7, -5, -1, -1}, {-1, 4, -1, -1}};
    for (const auto& c : cases) {
        CFilePropDlg dlg;
        dlg.m_strPath = P("cards.csv");
        dlg.m_nFirstView = c.firstView;
        dlg.m_nEncoding = c.encoding;
        dlg.m_strTitle = S("住所録");
        // Captures c by reference; the step runs inside this iteration's DoModal, while c is still
        // in scope.
        Then([&](UINT, CDialog& d) {
            EXPECT_EQ(Selection(d, CFilePropDlg::kFirstViewCombo), c.shownView);
            EXPECT_EQ(Selection(d, CFilePropDlg::kEncodingCombo), c.shownEncoding);
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CFilePropDlg::kFirstViewCombo))->GetCount(), 4);
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CFilePropDlg::kEncodingCombo))->GetCount(), 4);
            // Only the in-range case is saved as a picture, so the picture shows both combos with
            // a selection.
            if (c.firstView == 2) SaveDialogShot(d, "dialog-150");
            d.ClickButton(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nFirstView, c.shownView);
        EXPECT_EQ(dlg.m_nEncoding, c.shownEncoding);
        EXPECT_EQ(U(dlg.m_strTitle), "住所録");
        // For a saved file the shown path is taken from m_strPath.
        EXPECT_EQ(dlg.m_strShownPath, P("cards.csv"));
    }
}

TEST_F(FileProperties, TheColourChooserStartsOnTheColourAndCancelKeepsIt) {
    CFilePropDlg dlg;
    // As a COLORREF, 0x123456 is red 0x56, green 0x34 and blue 0x12; the high byte 0xFF lies
    // outside the three colour bytes.
    dlg.m_crBack = 0xFF123456;  // a high byte set
    // Each click opens a modal colour chooser, so the second and third queued steps run inside
    // these two clicks, before IDOK is pressed.
    Then([](UINT, CDialog& d) {
        d.ClickButton(CFilePropDlg::kBackColorButton);  // cancelled below
        d.ClickButton(CFilePropDlg::kBackColorButton);  // a colour chosen below
        d.ClickButton(IDOK);
    });
    Then([](UINT id, CDialog& d) {
        // The colour chooser reports dialog id 0 and wraps a QColorDialog.
        EXPECT_EQ(id, 0u);
        auto* chooser = qobject_cast<QColorDialog*>(d.GetWidget());
        ASSERT_NE(chooser, nullptr);
        // The chooser opens on the three colour bytes only; the high byte does not affect it.
        EXPECT_EQ(chooser->currentColor(), QColor(0x56, 0x34, 0x12));
        d.ClickButton(IDCANCEL);
    });
    Then([](UINT, CDialog& d) {
        // The chosen colour replaces m_crBack whole, so the high byte is dropped: the result
        // equals RGB(10, 20, 30) exactly.
        static_cast<CColorDialog&>(d).SetCurrentColor(RGB(10, 20, 30));
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_crBack, RGB(10, 20, 30));

    // With the chooser cancelled, m_crBack keeps every byte, the high 0xFF included.
    CFilePropDlg kept;
    kept.m_crBack = 0xFF123456;
    Then([](UINT, CDialog& d) {
        d.ClickButton(CFilePropDlg::kBackColorButton);
        d.ClickButton(IDOK);
    });
    Then([](UINT, CDialog& d) { d.ClickButton(IDCANCEL); });
    ASSERT_EQ(kept.DoModal(), IDOK);
    EXPECT_EQ(kept.m_crBack, 0xFF123456u);
}

TEST_F(FileProperties, TheStyleSheetIsLinkedFromTheCardFilesFolder) {
    const struct {
        const char* card;
        const char* chosen;
        const char* link;
    } cases[] = {
        {"/data/cards/a.csv", "/data/cards/style.xsl", "style.xsl"},
        {"/data/cards/a.csv", "/data/xsl/style.xsl", "../xsl/style.xsl"},
        {"/data/cards/a.csv", "/other/tree/s.xsl", "../../other/tree/s.xsl"},
        {"/data/cards/a.csv", "/data/cards/sub/s.xsl", "sub/s.xsl"},
        // Characters that would change what the address means are encoded; others stay.
        {"/data/cards/a.csv", "/data/my style/a#b \"q\" 100%?.xsl",
         "../my%20style/a%23b%20%22q%22%20100%25%3F.xsl"},
        {"/data/cards/a.csv", "/data/cards/表示\\x.xsl", "表示%5Cx.xsl"},
        // 表 ends in the byte of '\': it stays a character.
        {"/data/cards/a.csv", "/data/cards/表.xsl", "表.xsl"},
        // A file never saved has no folder: the full path.
        {"", "/data/cards/s.xsl", "/data/cards/s.xsl"},
    };
    // XslLinkFor is static and is checked here without a dialog: the link is relative to the card
    // file's folder, and characters that would change the address's meaning are percent-encoded.
    for (const auto& c : cases)
        EXPECT_EQ(U(CFilePropDlg::XslLinkFor(S(c.card), S(c.chosen))), c.link) << c.chosen;

    // Through the file dialog, in the card file's folder.
    ::mkdir((dir + "/styles").c_str(), 0700);
    Put(dir + "/styles/list view.xsl", "<xsl/>");
    CFilePropDlg dlg;
    dlg.m_strPath = P("cards/a.csv");
    dlg.m_strXslFile = "old.xsl";
    CString title;
    Then([&](UINT, CDialog& d) {
        // Text typed before the file dialog opens; the check at the end shows that choosing a file
        // does not reset the other fields.
        d.SetDlgItemText(CFilePropDlg::kAuthorEdit, S("山田"));
        d.ClickButton(CFilePropDlg::kXslButton);
        CString shown;
        d.GetDlgItemText(CFilePropDlg::kXslEdit, shown);
        // Read after the nested file dialog has returned, so the edit already holds the new link
        // with the space written as %20.
        EXPECT_EQ(shown, "../styles/list%20view.xsl");
        d.ClickButton(IDOK);
    });
    Then([&](UINT id, CDialog& d) {
        // The file dialog reports id 0; its caption is kept and checked after DoModal returns.
        EXPECT_EQ(id, 0u);
        d.GetWindowText(title);
        static_cast<CFileDialog&>(d).SetFileNameText(P("styles/list view.xsl"));
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(title), "XSLファイル");
    EXPECT_EQ(dlg.m_strXslFile, "../styles/list%20view.xsl");
    EXPECT_EQ(U(dlg.m_strAuthor), "山田");  // what was typed before the file dialog stays
}

TEST_F(FileProperties, PasswordsAreTakenBackOnlyWhenChanged) {
    CFilePropDlg dlg;
    // Only the write digest is set, so the read digest starts empty.
    dlg.m_strWriteDigest = PasswordDigest("w");
    // Cancelled: both digests stay.
    Then([](UINT, CDialog& d) {
        // The first click is cancelled in the next step; the second click's dialog is confirmed,
        // and its OK opens dialog 247, which the fourth step answers.
        d.ClickButton(CFilePropDlg::kPasswordButton);
        d.ClickButton(CFilePropDlg::kPasswordButton);
        d.ClickButton(IDOK);
    });
    Then([](UINT id, CDialog& d) {
        // Text typed into control 375 is dropped because the dialog is cancelled.
        EXPECT_EQ(id, 246u);
        d.SetDlgItemText(375, "abc");
        d.ClickButton(IDCANCEL);
    });
    // A new read password; the write password's mask is untouched.
    Then([](UINT, CDialog& d) {
        d.SetDlgItemText(375, "abc");
        d.ClickButton(IDOK);
    });
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 247u);
        d.SetDlgItemText(377, "abc");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // DigestsEqual is used for the comparison, so the test does not depend on how a digest is
    // written out.
    EXPECT_TRUE(DigestsEqual(dlg.m_strReadDigest, PasswordDigest("abc")));
    EXPECT_TRUE(DigestsEqual(dlg.m_strWriteDigest, PasswordDigest("w")));
}

TEST_F(FileProperties, TheFolderGoesToTheDesktopOpenerAsOneArgument) {
    CFilePropDlg dlg;
    // The folder is everything before the last '/', and the space, the semicolon and the tilde in
    // it must reach the opener unchanged.
    dlg.m_strPath = S("/data/my cards;rm -rf ~/住所録.csv");
    Then([](UINT, CDialog& d) {
        d.ClickButton(CFilePropDlg::kOpenFolderButton);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    ASSERT_EQ(opened.size(), 1u);
    // One call with the whole folder as a single string: nothing is split on spaces or semicolons.
    EXPECT_EQ(U(opened[0]), "/data/my cards;rm -rf ~");

    // An opener that cannot start says so.
    platform_testing::SetDesktopOpener([](const CString&) -> INT_PTR { return SE_ERR_FNF; });
    CFilePropDlg failing;
    failing.m_strPath = "/data/a.csv";
    Then([](UINT, CDialog& d) {
        d.ClickButton(CFilePropDlg::kOpenFolderButton);
        d.ClickButton(IDCANCEL);
    });
    // The answer for the error message that the failing opener causes.
    host.Answer(IDOK);
    failing.DoModal();
    EXPECT_EQ(Texts(), std::vector<std::string>{"フォルダを開けません - /data\nエラー：ファイルが見つかりません。"});
}

TEST_F(FileProperties, TheFileManagerShowsThePropertiesOrOurBoxTellsWhatWeKnow) {
    PrivateBus bus(dir);
    // Without a private bus the remaining checks cannot run, so the test stops here.
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start (the set-up script installs it)";
    const CString card = P("my cards#1.csv");
    Put(dir + "/my cards#1.csv", "a,b\r\n1,2\r\n");
    ::chmod((dir + "/my cards#1.csv").c_str(), 0444);
    // Opens the dialog on a path, presses the file-properties button and cancels; any message that
    // follows is answered by the host.Answer queued before the call.
    const auto press = [this](const CString& path) {
        CFilePropDlg dlg;
        dlg.m_strPath = path;
        Then([](UINT, CDialog& d) {
            d.ClickButton(CFilePropDlg::kFilePropertiesButton);
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    };

    // No file manager on the bus, and no bus at all: our own box.
    {
        // The bus runs, but nobody owns org.freedesktop.FileManager1, so the dialog shows its own
        // message.
        SessionBusAddress use(bus.address);
        host.Answer(IDOK);
        press(card);
    }
    {
        // The address names a socket that does not exist, so no bus can be reached, and the same
        // message appears.
        SessionBusAddress use(QStringLiteral("unix:path=") + QString::fromStdString(dir) + QStringLiteral("/no-bus"));
        host.Answer(IDOK);
        press(card);
    }
    ASSERT_EQ(host.Questions().size(), 2u);
    const std::string box = U(host.Questions()[0].text);
    EXPECT_NE(box.find("ファイル: " + dir + "/my cards#1.csv\n"), std::string::npos) << box;
    EXPECT_NE(box.find("サイズ: 10 バイト\n"), std::string::npos) << box;
    EXPECT_NE(box.find("更新日時: "), std::string::npos) << box;
    EXPECT_NE(box.find("書き込み: "), std::string::npos) << box;
    // Both fallbacks give the same text.
    EXPECT_EQ(U(host.Questions()[1].text), box);

    // A file manager takes the file's address, and no box of ours comes.
    QDBusConnection service = QDBusConnection::connectToBus(bus.address, QStringLiteral("test-file-manager"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    // The service object lives on this thread, so calls to it are handled there while the test
    // thread is busy inside press.
    QThread worker;
    worker.start();
    auto* manager = new FileManagerService;
    manager->moveToThread(&worker);
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), manager));
    {
        // With a file manager on the bus the call succeeds, and no new message is shown: the count
        // stays at 2.
        SessionBusAddress use(bus.address);
        press(card);
    }
    EXPECT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(manager->Received(),
              QStringList{QStringLiteral("file://") + QString::fromStdString(dir) + QStringLiteral("/my%20cards%231.csv")});
    // Unregistered and disconnected first, so no call can reach the object; the thread is then
    // stopped, and only after that is the object, which has no parent, deleted.
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("test-file-manager"));
    worker.quit();
    worker.wait();
    delete manager;
}

TEST_F(FileProperties, TheBoxTellsAUserWhoMayNotWriteTheFileSo) {
    Put(dir + "/ro.csv", "a,b\r\n1,2\r\n");
    ::chmod((dir + "/ro.csv").c_str(), 0444);
    Put(dir + "/rw.csv", "a,b\r\n");
    // Root may write any file, so the refused user is an unprivileged one.
    EXPECT_EQ(AsUnprivilegedUser(dir, [&] {
                  return U(CFilePropDlg::DescribeFile(P("ro.csv"))).find("書き込み: できません") !=
                             std::string::npos &&
                         U(CFilePropDlg::DescribeFile(P("rw.csv"))).find("書き込み: できます") !=
                             std::string::npos;
              }),
              0);
}

// ---- The command ---------------------------------------------------------------------------------

class FilePropertiesCommand : public FileProperties {
protected:
    // Three lines whose first holds the names give two cards; both views are attached, so the
    // command's calls and hints on them can be checked.
    void SetUp() override {
        FileProperties::SetUp();
        ASSERT_TRUE(doc.m_data.LoadFromText("name,town\nann,oslo\nbob,rome\n", FALSE));
        doc.AddView(&form);
        doc.AddView(&list);
    }
    // The views are detached before the base teardown, since they are members of this fixture.
    void TearDown() override {
        doc.RemoveView(&form);
        doc.RemoveView(&list);
        FileProperties::TearDown();
    }
    // Sends the command through the document's command routing, as a menu choice would.
    void Run() { doc.OnCmdMsg(ID_FILE_PROPERTIES, CN_COMMAND, nullptr, nullptr); }
    CountingDoc doc;
    FakeView form{IQueltDocView::kCardForm};
    FakeView list{IQueltDocView::kList};
};

TEST_F(FilePropertiesCommand, TheDialogsValuesBecomeTheFilesSettings) {
    // A main window, so the caption that the command sets from the title can be read back.
    CWinApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "QUELT", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    app.m_pMainWnd = &main;
    CQueltProperty& settings = doc.m_data.m_property;
    // A read password is set beforehand, so the steps below can remove it.
    settings.m_readPass = PasswordDigest("r");
    settings.m_backColor = RGB(1, 2, 3);
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 150u);
        // The box starts ticked because the loaded data has its names in the first line.
        EXPECT_TRUE(d.IsDlgButtonChecked(CFilePropDlg::kFirstLineCheck));
        d.SetDlgItemText(CFilePropDlg::kTitleEdit, S("住所録"));
        d.SetDlgItemText(CFilePropDlg::kAuthorEdit, S("山田"));
        d.SetDlgItemText(CFilePropDlg::kXslEdit, "s.xsl");
        static_cast<CComboBox*>(d.GetDlgItem(CFilePropDlg::kFirstViewCombo))->SetCurSel(2);
        static_cast<CComboBox*>(d.GetDlgItem(CFilePropDlg::kEncodingCombo))->SetCurSel(3);
        d.CheckDlgButton(CFilePropDlg::kMsCsvCheck, BST_CHECKED);
        d.ClickButton(CFilePropDlg::kPasswordButton);
        d.ClickButton(IDOK);
    });
    // The read password is removed: its 変更 button, the old password, an empty new one.
    Then([](UINT id, CDialog& d) {
        // Control 239 opens dialog 247 twice: first for the old password, then for the new one.
        EXPECT_EQ(id, 246u);
        d.ClickButton(239);
        d.ClickButton(IDOK);
    });
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 247u);
        // The old password must be the one whose digest was stored, "r".
        d.SetDlgItemText(377, "r");
        d.ClickButton(IDOK);
    });
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 247u);
        // Confirming an empty new password removes the read password.
        d.ClickButton(IDOK);
    });
    Run();
    EXPECT_EQ(U(settings.m_title), "住所録");
    EXPECT_EQ(U(settings.m_author), "山田");
    EXPECT_EQ(settings.m_xslFile, "s.xsl");
    EXPECT_EQ(settings.m_firstView, 2);
    EXPECT_EQ(settings.m_fileEncoding, 3);
    EXPECT_EQ(settings.m_msCsvFormat, 1);
    EXPECT_TRUE(settings.m_readPass.IsEmpty());
    // The colour chooser never opened, so the background colour is unchanged.
    EXPECT_EQ(settings.m_backColor, RGB(1, 2, 3));
    // The command sets m_property to 1 after an OK.
    EXPECT_EQ(settings.m_property, 1);
    EXPECT_TRUE(doc.IsModified());
    // The command takes no undo snapshot.
    EXPECT_EQ(doc.snapshots, 0);
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 2);
    ASSERT_EQ(list.updates.size(), 1u);
    // Only one hint reaches the list, and it is a repaint, since the first-line setting did not
    // change.
    EXPECT_EQ(list.updates[0].hint, kHintRepaint);
    // The form writes back its edits before the settings change and remakes its brush afterwards.
    EXPECT_EQ(form.calls, (std::vector<std::string>{"WriteBackEdits", "RemakeBackBrush"}));
    CString caption;
    main.GetWindowText(caption);
    EXPECT_EQ(U(caption), "住所録");
    // Cleared before the window is destroyed, so the app never points at a destroyed window.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(FilePropertiesCommand, TheFirstLineSettingMovesTheNamesAndClampsTheCurrentCard) {
    // Off: the names become the first card.
    doc.m_nCurrentCard = 1;
    Then([](UINT, CDialog& d) {
        d.CheckDlgButton(CFilePropDlg::kFirstLineCheck, BST_UNCHECKED);
        d.ClickButton(IDOK);
    });
    Run();
    // The names line becomes a card: 2 + 1 = 3 cards.
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 3);
    EXPECT_EQ(doc.m_data.m_property.m_isFirstLineItem, 0);
    ASSERT_EQ(list.updates.size(), 1u);
    EXPECT_EQ(list.updates[0].hint, kHintFirstLine);

    // On again, at the last card: one card fewer, the current card clamped.
    doc.m_nCurrentCard = 2;
    // Current card 2 is the last of three; taking the first card back as names leaves two cards,
    // indices 0 and 1, so 2 is clamped to 1.
    Then([](UINT, CDialog& d) {
        d.CheckDlgButton(CFilePropDlg::kFirstLineCheck, BST_CHECKED);
        d.ClickButton(IDOK);
    });
    Run();
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 2);
    // The first card's value becomes the first item's name again.
    EXPECT_EQ(U(doc.m_data.m_header.GetValue(0)), "name");
    ASSERT_EQ(list.updates.size(), 2u);
    EXPECT_EQ(list.updates[1].hint, kHintFirstLine);
    EXPECT_EQ(list.updates[1].currentCard, 1);
    // Neither change took an undo snapshot.
    EXPECT_EQ(doc.snapshots, 0);

    // A stored value other than 0 and 1 that stays on is no change: no card becomes the names.
    doc.m_data.m_property.m_isFirstLineItem = 5;
    Then([](UINT, CDialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(CFilePropDlg::kFirstLineCheck));
        d.ClickButton(IDOK);
    });
    Run();
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 2);
    EXPECT_EQ(list.updates.back().hint, kHintRepaint);
}

TEST_F(FilePropertiesCommand, CancelChangesNothing) {
    Then([](UINT, CDialog& d) {
        d.SetDlgItemText(CFilePropDlg::kTitleEdit, "x");
        d.CheckDlgButton(CFilePropDlg::kFirstLineCheck, BST_UNCHECKED);
        d.ClickButton(IDCANCEL);
    });
    Run();
    EXPECT_TRUE(doc.m_data.m_property.m_title.IsEmpty());
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 2);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(list.updates.empty());
    // After a cancel m_property stays 0, unlike after an OK.
    EXPECT_EQ(doc.m_data.m_property.m_property, 0);
}

}  // namespace
