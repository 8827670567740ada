#pragma once
// A print server of the test's own, and the switch that makes this process print through it.
#include <signal.h>
#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <cups/cups.h>

#include <gtest/gtest.h>

// A print server of the test's own: cupsd started as the test's child on a socket in a folder
// of its own, with one queue, "QueltTest" (its default printer), and any added, whose backend
// copies each job into a file of the job's number beside a file of the job's arguments (title,
// copies, options) and its queue. A queue takes one job at a time; while the file Hold() exists
// the backend keeps a job, so that the queue is busy. Processes given CUPS_SERVER=Socket() see
// it, and so does this one while a PrintServerInUse lives; otherwise the test's own process sees
// no printer.
class PrivatePrintServer {
public:
    PrivatePrintServer() {
        const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"});
        const QString lpadmin = QStandardPaths::findExecutable("lpadmin", {"/usr/sbin", "/sbin"});
        if (cupsd.isEmpty() || lpadmin.isEmpty()) {
            m_error = "cupsd or lpadmin not found: scripts/setup.sh installs cups-daemon and cups-client";
            return;
        }
        if (!m_dir.isValid()) {
            m_error = "no temporary folder";
            return;
        }
        const QString d = m_dir.path();
        for (const char* sub : {"spool", "log", "state", "cache", "tmp", "bin/backend", "jobs"})
            QDir().mkpath(d + "/" + sub);
        // The server's helpers come from the system; the backend is ours. Jobs go to a raw queue
        // unfiltered, so the backend gets the program's PDF as it was sent.
        QFile::link("/usr/lib/cups/daemon", d + "/bin/daemon");
        Write(d + "/bin/backend/quelttest",
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && exit 0\n"
              "out=\"${DEVICE_URI#quelttest:}/job-$1\"\n"
              "while [ -e \"" + Hold() + "\" ]; do sleep 0.05; done\n"
              "printf '%s\\n' \"$3\" \"$4\" \"$5\" \"$PRINTER\" > \"$out.args\"\n"
              "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
              "mv \"$out.part\" \"$out.pdf\"\n");
        // Owner only: cupsd runs such a backend as the owner.
        QFile::setPermissions(d + "/bin/backend/quelttest",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Write(d + "/cupsd.conf", "Listen " + Socket() +
                                     "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                     "MaxJobsPerPrinter 1\nDefaultAuthType None\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
        Write(d + "/cups-files.conf", "ServerRoot " + d + "\nServerBin " + d + "/bin\nRequestRoot " +
                                          d + "/spool\nStateDir " + d + "/state\nCacheDir " + d +
                                          "/cache\nTempDir " + d + "/tmp\nErrorLog " + d +
                                          "/log/error_log\nAccessLog " + d +
                                          "/log/access_log\nPageLog " + d + "/log/page_log\n");
        m_server.setProgram(cupsd);
        m_server.setArguments({"-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"});
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        // The server ends with the test's process, should that die before it stops the server.
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_server.start();
        if (!m_server.waitForStarted(10000)) {
            m_cannotRun = "cupsd did not start: " + m_server.errorString().toStdString();
            return;
        }
        QDeadlineTimer until(10000);
        while (!QFileInfo::exists(Socket()) && m_server.state() == QProcess::Running && !until.hasExpired())
            QThread::msleep(50);
        if (!QFileInfo::exists(Socket())) {
            m_cannotRun = "cupsd did not listen: " + Log() + m_server.readAll().toStdString();
            return;
        }
        if (!Admin("lpadmin", {"-p", "QueltTest", "-E", "-v", "quelttest:" + d + "/jobs", "-m", "raw"}) ||
            !Admin("lpadmin", {"-d", "QueltTest"}))
            m_error = "lpadmin failed: " + Log();
    }
    ~PrivatePrintServer() {
        QFile::remove(Hold());
        if (m_server.state() == QProcess::NotRunning) return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    // Ends the server, as a print server that goes away does.
    void Stop() {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    PrivatePrintServer(const PrivatePrintServer&) = delete;
    PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

    // Empty when the server runs with its queue. CannotRun: why this machine cannot run it at
    // all (the tests then skip); Error: what went wrong with a server that runs.
    const std::string& CannotRun() const { return m_cannotRun; }
    const std::string& Error() const { return m_error; }
    QString Socket() const { return m_dir.path() + "/cups.sock"; }
    QString Hold() const { return m_dir.path() + "/hold"; }
    std::string Log() const {
        QFile log(m_dir.path() + "/log/error_log");
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }
    // Runs one of the server's administration commands (lpadmin, cupsdisable, cupsreject, lp,
    // ...) on it; whether it succeeded.
    bool Admin(const QString& command, QStringList args) const {
        const QString program = QStandardPaths::findExecutable(command, {"/usr/sbin", "/usr/bin", "/sbin"});
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(program, QStringList{"-h", Socket()} + args);
        return admin.waitForFinished(20000) && admin.exitStatus() == QProcess::NormalExit &&
               admin.exitCode() == 0;
    }
    // Adds a queue beside "QueltTest", of the same kind; whether it was added.
    bool AddQueue(const QString& name) const {
        return Admin("lpadmin", {"-p", name, "-E", "-v", "quelttest:" + m_dir.path() + "/jobs", "-m", "raw"});
    }
    // The jobs the queues' backend has received so far, in their order: the PDF and the
    // arguments each came with, and the queue that took it.
    struct Job {
        QString pdf;
        QString title;
        int copies = 0;
        QString options;
        QString queue;
    };
    std::vector<Job> Jobs() const {
        std::vector<Job> jobs;
        QDir folder(m_dir.path() + "/jobs");
        QStringList names = folder.entryList({"job-*.pdf"}, QDir::Files);
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.mid(4).chopped(4).toInt() < b.mid(4).chopped(4).toInt();
        });
        for (const QString& name : names) {
            QFile args(folder.filePath(name.chopped(4) + ".args"));
            const QStringList lines = args.open(QIODevice::ReadOnly) ? QString::fromUtf8(args.readAll()).split('\n') : QStringList();
            jobs.push_back({folder.filePath(name), lines.value(0), lines.value(1).toInt(), lines.value(2),
                            lines.value(3)});
        }
        return jobs;
    }
    // Waits until the backend has received this many jobs; the jobs received.
    std::vector<Job> WaitForJobs(std::size_t n) const {
        QDeadlineTimer until(30000);
        while (Jobs().size() < n && !until.hasExpired()) QThread::msleep(50);
        return Jobs();
    }
    // The jobs the queue holds and has not yet printed.
    int JobsWaiting() const {
        QProcess lpstat;
        lpstat.start(QStandardPaths::findExecutable("lpstat", {"/usr/bin"}), {"-h", Socket(), "-o", "QueltTest"});
        lpstat.waitForFinished(20000);
        return static_cast<int>(lpstat.readAllStandardOutput().count('\n'));
    }

private:
    static void Write(const QString& path, const QString& text) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }

    QTemporaryDir m_dir{"/tmp/quelt-cups-XXXXXX"};  // short: a socket path has a limit
    QProcess m_server;
    std::string m_cannotRun;
    std::string m_error;
};

// This process prints through the private server while it lives (the toolkit and the program
// ask the print server of the thread's own), and through the one it had before afterwards (the
// tests' none, never the machine's).
class PrintServerInUse {
public:
    explicit PrintServerInUse(const PrivatePrintServer& server) {
        const char* before = std::getenv("CUPS_SERVER");
        m_before = before ? before : "";
        cupsSetServer(server.Socket().toLocal8Bit().constData());
        ::setenv("CUPS_SERVER", server.Socket().toLocal8Bit().constData(), 1);
    }
    ~PrintServerInUse() {
        if (m_before.empty())
            ::unsetenv("CUPS_SERVER");
        else
            ::setenv("CUPS_SERVER", m_before.c_str(), 1);
        cupsSetServer(nullptr);
    }
    PrintServerInUse(const PrintServerInUse&) = delete;
    PrintServerInUse& operator=(const PrintServerInUse&) = delete;

private:
    std::string m_before;
};

// Skips the test when this machine cannot run a print server at all.
#define REQUIRE_PRINT_SERVER(server)                                                  \
    do {                                                                              \
        if (!(server).CannotRun().empty()) GTEST_SKIP() << (server).CannotRun();      \
        ASSERT_EQ((server).Error(), "");                                              \
    } while (false)
