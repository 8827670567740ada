// Printing from the running program: the print command of the open file's view into a PDF
// file, and printing from the command line without a dialog.
#include "ShellFixture.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPrinter>
#include <QProcess>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QToolBar>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <fstream>

#include <signal.h>
#include <sys/resource.h>
#include <csignal>
#include <sys/prctl.h>

#include "Dialog.h"
#include "CmdUI.h"
#include "PrintDialog.h"
#include "FormSet.h"
#include "ListFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "TestPrinterDC.h"
#include "PrintPreview.h"
#include "PrintProp.h"
#include "PrintView.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QtText.h"
#include "WinApp.h"
#include "Screenshot.h"
#include "SystemCalls.h"
#include "File.h"
#include "Codec932.h"

namespace {

// Every item of the card data printed.
void PrintEveryItem(CQueltData& data) {
    CPrintProp& p = data.GetCurrentPrintProp();
    p.ClearItems();
    for (int i = 0; i < data.GetItemCount(); ++i) {
        auto* record = new CPrintItemProp;
        record->Width = 12;
        p.AddItem(static_cast<UINT>(i), record);
    }
}

// The card file's settings file made to print every item (with top and bottom margins of this
// many mm: wide ones leave a few rows a page); the path of the PDF beside the card file, empty
// when the file could not be set so.
CString KeepPrintSetting(const CString& path, double margin = 10.0) {
    CQueltData data;
    if (data.LoadFile(path, 0, 0) <= 0) return CString();
    PrintEveryItem(data);
    data.GetCurrentPrintProp().YohakuTop = data.GetCurrentPrintProp().YohakuBottom = margin;
    data.m_property.m_property = 1;  // kept in a settings file beside the card file
    if (data.SavePropertyFile(path) != 1) return CString();
    return path.Left(path.ReverseFind('.')) + ".pdf";
}

QByteArray ReadAll(const CString& path) {
    QFile file(QString::fromUtf8(CStringToUtf8(path).c_str()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(Shell, ThePrintCommandWritesTheListIntoAPdfFileTheUserNames) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    PrintEveryItem(doc->GetData());
    const CString pdf = CString(files.c_str()) + "/book.pdf";
    int dialogs = 0;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        ++dialogs;
        static_cast<CPrintDialog&>(d).SetOutputFileName(pdf);
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, 57607, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(dialogs, 1);
    const QByteArray bytes = ReadAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GE(bytes.count("/Type /Page\n"), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(Main()->IsWindowEnabled());
}

// The print dialog answered as a user would: its page range and copies reach the PDF file, a
// range past the last card stops there, and Cancel prints nothing.
TEST_F(Shell, ThePrintDialogsPagesAndCopiesReachThePdfAndCancelPrintsNothing) {
    const CString sample = Sample();
    ASSERT_TRUE(Start({sample}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    PrintEveryItem(doc->GetData());
    // Margins that leave a few rows a page: the sample takes several pages.
    CPrintProp& prop = doc->GetData().GetCurrentPrintProp();
    prop.YohakuTop = prop.YohakuBottom = 138.0;
    auto pagesOf = [](const QByteArray& pdf) { return static_cast<int>(pdf.count("/Type /Page\n")); };
    int total = 0;  // the pages of the whole run, known after the first
    const struct {
        int from, to, copies;
        bool cancel;
        int pages;  // -1: all of them
    } runs[] = {
        {0, 0, 1, false, -1},
        {3, 4, 1, false, 2},
        {2, 3, 2, false, 4},
        {-1, 5, 1, false, 2},  // from the last but one to past the end
        {1, 2, 1, true, 0},
    };
    int n = 0;
    for (const auto& r : runs) {
        CString pdf;
        pdf.Format("%s/run%d.pdf", files.c_str(), n++);
        CString suggested;
        WORD minPage = 0;
        int dialogs = 0;
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            ++dialogs;
            auto* dlg = dynamic_cast<CPrintDialog*>(&d);
            if (!dlg) return d.ClickButton(IDCANCEL);
            suggested = dlg->GetFileName();
            minPage = dlg->m_pd.nMinPage;
            dlg->SetOutputFileName(pdf);
            dlg->SetPageRange(r.from < 0 ? total + r.from : r.from, r.from < 0 ? total + r.to : r.to);
            dlg->SetCopies(r.copies);
            d.ClickButton(r.cancel ? IDCANCEL : IDOK);
        });
        Main()->SendMessage(WM_COMMAND, 57607, 0);
        platform_testing::SetDialogObserver(nullptr);
        SCOPED_TRACE(n);
        EXPECT_EQ(dialogs, 1);
        // Without a printer the dialog offers a PDF file beside the card file.
        EXPECT_EQ(suggested, sample.Left(sample.ReverseFind('.')) + ".pdf");
        EXPECT_EQ(minPage, 1);
        const QByteArray bytes = ReadAll(pdf);
        if (r.pages < 0) {
            total = pagesOf(bytes);
            ASSERT_GE(total, 4);
        } else if (r.cancel) {
            EXPECT_TRUE(bytes.isEmpty());
        } else {
            EXPECT_EQ(pagesOf(bytes), r.pages);
        }
        EXPECT_TRUE(Main()->IsWindowEnabled());
    }
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Shell, PrintingTheSampleAsksForItemsFirstAndCancelPrintsNothing) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetData().GetCurrentPrintProp().GetItemCount(), 0);
    const CString pdf = CString(files.c_str()) + "/items.pdf";
    std::vector<UINT> opened;
    // First run: Cancel in the items dialog ends it; second: all items, then the PDF file.
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        opened.push_back(id);
        if (id != 117) {
            static_cast<CPrintDialog&>(d).SetOutputFileName(pdf);
            d.ClickButton(IDOK);
        } else if (opened.size() == 1) {
            d.ClickButton(IDCANCEL);
        } else {
            d.ClickButton(164);
            d.ClickButton(IDOK);
        }
    });
    Main()->SendMessage(WM_COMMAND, 57607, 0);
    EXPECT_EQ(opened, std::vector<UINT>{117});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(ReadAll(pdf).isEmpty());
    Main()->SendMessage(WM_COMMAND, 57607, 0);
    platform_testing::SetDialogObserver(nullptr);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1], 117u);
    EXPECT_EQ(doc->GetData().GetCurrentPrintProp().GetItemCount(), doc->GetData().GetItemCount());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF"));
}

TEST_F(Shell, ThePrintFormCommandRunsTheSameDialogFromTheCardFormAndTheList) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    std::vector<UINT> opened;
    BOOL ok = FALSE;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        opened.push_back(id);
        d.ClickButton(ok ? IDOK : IDCANCEL);
    });
    EXPECT_TRUE(IsCommandEnabled(Main(), 32810));
    Main()->SendMessage(WM_COMMAND, 32810, 0);
    EXPECT_FALSE(doc->IsModified());
    Main()->SendMessage(WM_COMMAND, 32783, 0);  // the list
    ASSERT_NE(dynamic_cast<CListFrame*>(Main()->MDIGetActive()), nullptr);
    EXPECT_TRUE(IsCommandEnabled(Main(), 32810));
    ok = TRUE;
    Main()->SendMessage(WM_COMMAND, 32810, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(opened, (std::vector<UINT>{1561, 1561}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetData().m_property.m_property, 1);
}

TEST_F(Shell, TheCustomLayoutAddsPartsForTheFirstItemAndStaysOneWindowPerFile) {
    ASSERT_TRUE(Start({Sample()}));
    Main()->SendMessage(WM_COMMAND, 33231, 0);
    CMDIChildWnd* frame = Main()->MDIGetActive();
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CPrintView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetDlgItem(7000), nullptr);
    EXPECT_EQ(view->GetTotalSize(), CSize(740, 1047));
    Main()->SendMessage(WM_COMMAND, 33232, 0);
    Main()->SendMessage(WM_COMMAND, 33232, 0);
    ASSERT_EQ(view->m_wnd.m_layout.GetSize(), 4);
    EXPECT_EQ(view->m_wnd.m_layout.GetLowestBottom(), 160);
    // Wider than the page: the grey hatch at its right.
    Main()->GetMainWindowWidget()->resize(1000, 700);
    QApplication::processEvents();
    SaveScreenshot(Main()->GetMainWindowWidget(), "print-custom-two-items");
    Main()->SendMessage(WM_COMMAND, 32807, 0);  // back to the card form, then the layout again
    Main()->SendMessage(WM_COMMAND, 33231, 0);
    EXPECT_EQ(Main()->MDIGetActive(), frame);
    EXPECT_FALSE(ActiveDoc()->IsModified());
}

TEST_F(Shell, ThePrinterSetupOfTheRunTurnsLaterPrints) {
    ASSERT_TRUE(Start({Sample()}));
    PrintEveryItem(ActiveDoc()->GetData());
    platform_testing::SetPrintSetupAnswer([](QPrinter& printer) {
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    Main()->SendMessage(WM_COMMAND, 57606, 0);
    platform_testing::SetPrintSetupAnswer(nullptr);
    const CString pdf = CString(files.c_str()) + "/wide.pdf";
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        static_cast<CPrintDialog&>(d).SetOutputFileName(pdf);
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, 57607, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_GE(ReadAll(pdf).indexOf("/MediaBox [0 0 842"), 0);
}

TEST_F(Shell, CommandLinePrintMakesAPdfWithoutADialogAndEnds) {
    const CString path = Sample();
    ASSERT_FALSE(KeepPrintSetting(path).IsEmpty());
    // A file already under the PDF's name is kept: the PDF takes the next free name.
    const CString base = path.Left(path.ReverseFind('.'));
    {
        std::ofstream(CStringToUtf8(base + ".pdf"), std::ios::binary) << "keep me";
    }
    int dialogs = 0;
    platform_testing::SetDialogObserver([&](UINT, CDialog&) { ++dialogs; });
    EXPECT_FALSE(Start({"/p", path}));
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(ReadAll(base + ".pdf"), QByteArray("keep me"));
    EXPECT_TRUE(ReadAll(base + " (2).pdf").startsWith("%PDF"));
    EXPECT_TRUE(Children().empty());
}

// Print-to names a printer: one that does not exist is told, nothing is written and the
// program still ends.
TEST_F(Shell, CommandLinePrintToAnUnknownPrinterSaysSoAndEnds) {
    const CString path = Sample();
    ASSERT_FALSE(KeepPrintSetting(path).IsEmpty());
    host.Answer(IDOK);
    EXPECT_FALSE(Start({"/pt", path, "No Such Printer", "driver", "port"}));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, SJ("プリンタが見つかりません: No Such Printer"));
    EXPECT_TRUE(ReadAll(path.Left(path.ReverseFind('.')) + ".pdf").isEmpty());
    EXPECT_TRUE(Children().empty());
}

// A print server of the test's own: cupsd started as the test's child on a socket in a folder
// of its own, with one queue, "QueltTest", whose backend copies each job into a file. Only
// processes given CUPS_SERVER=Socket() see it; the test's own process keeps seeing no printer.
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
        for (const char* sub : {"spool", "log", "state", "cache", "tmp", "bin/backend"})
            QDir().mkpath(d + "/" + sub);
        // The server's helpers come from the system; the backend is ours. Jobs go to a raw queue
        // unfiltered, so the backend gets the program's PDF as it was sent.
        QFile::link("/usr/lib/cups/daemon", d + "/bin/daemon");
        Write(d + "/bin/backend/quelttest",
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && exit 0\n"
              "out=\"${DEVICE_URI#quelttest:}\"\n"
              "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
              "mv \"$out.part\" \"$out\"\n");
        // Owner only: cupsd runs such a backend as the owner.
        QFile::setPermissions(d + "/bin/backend/quelttest",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Write(d + "/cupsd.conf", "Listen " + Socket() +
                                     "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                     "DefaultAuthType None\n"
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
            m_error = "cupsd did not start: " + m_server.errorString().toStdString();
            return;
        }
        QDeadlineTimer until(10000);
        while (!QFileInfo::exists(Socket()) && m_server.state() == QProcess::Running && !until.hasExpired())
            QThread::msleep(50);
        if (!QFileInfo::exists(Socket())) {
            m_error = "cupsd did not listen: " + Log();
            return;
        }
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(lpadmin, {"-h", Socket(), "-p", "QueltTest", "-E", "-v", "quelttest:" + Output(),
                              "-m", "raw"});
        if (!admin.waitForFinished(20000) || admin.exitCode() != 0)
            m_error = "lpadmin failed: " + admin.readAll().toStdString() + Log();
    }
    ~PrivatePrintServer() {
        if (m_server.state() == QProcess::NotRunning) return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    PrivatePrintServer(const PrivatePrintServer&) = delete;
    PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

    // Empty when the server runs with its queue.
    const std::string& Error() const { return m_error; }
    QString Socket() const { return m_dir.path() + "/cups.sock"; }
    QString Output() const { return m_dir.path() + "/out.pdf"; }
    std::string Log() const {
        QFile log(m_dir.path() + "/log/error_log");
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }

private:
    static void Write(const QString& path, const QString& text) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }

    QTemporaryDir m_dir{"/tmp/quelt-cups-XXXXXX"};  // short: a socket path has a limit
    QProcess m_server;
    std::string m_error;
};

int PdfPages(const QString& path) {
    QPdfDocument pdf;
    return pdf.load(path) == QPdfDocument::Error::None ? pdf.pageCount() : -1;
}

// Print-to a printer that exists: the program, started as a user would with "/pt file printer
// driver port", sends the pages to that printer's queue without a dialog (one would wait for an
// answer nobody gives) and ends. The queue receives a PDF of as many pages as /p writes to a file.
TEST_F(Shell, CommandLinePrintToANamedPrinterSendsThePagesToItAndEnds) {
    const CString path = Sample();
    // Margins that leave a few rows a page: the sample takes several pages.
    ASSERT_FALSE(KeepPrintSetting(path, 138.0).IsEmpty());
    // The same file printed with /p, no printer: the pages expected.
    EXPECT_FALSE(Start({"/p", path}));
    const QString filePdf = ToQString(path.Left(path.ReverseFind('.')) + ".pdf");
    const int pages = PdfPages(filePdf);
    ASSERT_GT(pages, 1);
    QFile::remove(filePdf);

    PrivatePrintServer server;
    ASSERT_EQ(server.Error(), "");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QString::fromStdString(dir) + "/program";
    QDir().mkpath(home);
    env.insert("CUPS_SERVER", server.Socket());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_RUNTIME_DIR", home);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QUELT_PROGRAM, {"/pt", ToQString(path), "QueltTest", "driver", "port"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "the program did not end: " << program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    QDeadlineTimer until(30000);
    while (!QFileInfo::exists(server.Output()) && !until.hasExpired()) QThread::msleep(100);
    ASSERT_TRUE(QFileInfo::exists(server.Output()))
        << "no job reached the printer: " << program.readAll().toStdString() << server.Log();
    EXPECT_EQ(PdfPages(server.Output()), pages);
    // Nothing was written beside the card file: the pages went to the printer.
    EXPECT_FALSE(QFileInfo::exists(filePdf));
}

int VisibleToolBars(CMainFrame* frame) {
    int n = 0;
    for (QToolBar* bar : frame->GetMainWindowWidget()->findChildren<QToolBar*>())
        n += bar->isVisible();
    return n;
}

TEST_F(Shell, PreviewShowsFacingPagesInPlaceOfTheWindowsAndGivesThemBack) {
    ASSERT_TRUE(Start({Sample()}));
    Main()->ShowWindow(SW_SHOW);
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    PrintEveryItem(doc->GetData());
    doc->GetData().GetCurrentPrintProp().Keisen = 1;
    const int bars = VisibleToolBars(Main());
    QWidget* central = Main()->GetMainWindowWidget()->centralWidget();
    app->m_nNumPreviewPages = 2;
    Main()->SendMessage(WM_COMMAND, 57609, 0);
    CPrintPreview* preview = CPrintPreview::Current();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(Main()->IsPreviewMode());
    EXPECT_EQ(preview->PagesShown(), 2);
    EXPECT_EQ(VisibleToolBars(Main()), 0);
    EXPECT_EQ(Main()->GetMainWindowWidget()->centralWidget(), preview->Widget());
    Main()->GetMainWindowWidget()->resize(1000, 760);
    QApplication::processEvents();
    SaveScreenshot(Main()->GetMainWindowWidget(), "print-preview-two-pages");
    // Zoomed in, the pages outgrow the window and scroll; zoomed back, they fit again.
    auto* scroller = qobject_cast<QScrollArea*>(preview->PageScroller());
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
    preview->ZoomIn();
    preview->ZoomIn();
    QApplication::processEvents();
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(scroller->horizontalScrollBar()->maximum(), 0);
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    QApplication::processEvents();
    SaveScreenshot(Main()->GetMainWindowWidget(), "print-preview-zoomed-scrolled");
    preview->ZoomOut();
    preview->ZoomOut();
    QApplication::processEvents();
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
    // Escape in the preview ends it: the windows and bars come back, the document unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(CPrintPreview::Current(), nullptr);
    EXPECT_FALSE(Main()->IsPreviewMode());
    EXPECT_EQ(Main()->GetMainWindowWidget()->centralWidget(), central);
    EXPECT_EQ(VisibleToolBars(Main()), bars);
    EXPECT_FALSE(doc->IsModified());
}

// The text drawn on the test printer that equals the given one.
const CTestPrinterDC::Output* Printed(const CTestPrinterDC& dc, const CString& text) {
    for (const auto& o : dc.outputs)
        if (o.kind == CTestPrinterDC::OutputKind::Text && o.text == text) return &o;
    return nullptr;
}

// Where the test printer's page (300 dpi A4, 4 mm strips) puts a card form's point.
CPoint OnPaper(CTestPrinterDC& dc, CPoint form) {
    CDC screen;
    const int ratio = 300 / screen.GetDeviceCaps(LOGPIXELSX);
    const int perMmX = dc.GetDeviceCaps(HORZRES) / dc.GetDeviceCaps(HORZSIZE);
    const int perMmY = dc.GetDeviceCaps(VERTRES) / dc.GetDeviceCaps(VERTSIZE);
    return CPoint(perMmX * 10 - 47 + form.x * ratio, perMmY * 10 - 47 + form.y * ratio);
}

TEST_F(Shell, CardLayoutsPrintWhereTheCardFormsControlsStandFromEitherView) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    CQueltData& data = doc->GetData();
    PrintEveryItem(data);
    CPrintProp& prop = data.GetCurrentPrintProp();
    prop.PrintForm = 2;
    prop.CardForm = -1;
    // No item keeps a place of its own: every one prints where its control stands.
    for (int i = 0; i < data.GetItemCount(); ++i) data.m_header.SetItemPositioned(i, 0);
    auto* card = dynamic_cast<CQueltView*>(doc->FindCardView());
    ASSERT_NE(card, nullptr);
    card->RebuildControls();
    QApplication::processEvents();
    const CString name = CString(data.m_header.GetValue(1)) + ":";
    const CRect label = card->GetLabelRectInForm(1);
    ASSERT_FALSE(label.IsRectEmpty());
    const int active = doc->ActiveCardIndex();
    const CString before = data.GetItemValue(active, 1, FALSE, FALSE);
    {
        CTestPrinterDC dc(300, CSize(2480, 3508), CRect(47, 47, 2433, 3461));
        CPrintInfo info;
        ASSERT_TRUE(card->RunPrintLoop(&dc, &info));
        const auto* printed = Printed(dc, name);
        ASSERT_NE(printed, nullptr);
        EXPECT_EQ(printed->rect.TopLeft(), OnPaper(dc, label.TopLeft()));
    }

    // From the list view without a card form: a named layout opens one, and the list's frame
    // is the active one again at the end.
    Main()->SendMessage(WM_COMMAND, 32783, 0);
    QApplication::processEvents();
    auto* list = dynamic_cast<CQueltGridView*>(doc->FindGridView());
    ASSERT_NE(list, nullptr);
    CMDIChildWnd* listFrame = Main()->MDIGetActive();
    ASSERT_NE(dynamic_cast<CListFrame*>(listFrame), nullptr);
    card->GetParentFrame()->DestroyWindow();
    QApplication::processEvents();
    ASSERT_EQ(doc->FindCardView(), nullptr);
    CFormSet layout;
    data.m_header.SaveFormLayout(layout);
    const int named = data.m_property.m_formSet.GetSize();
    data.m_property.m_formSet.Add(new CFormSet(layout));
    data.m_property.m_form = named + 1;
    prop.CardForm = named;
    list->MoveToCell(0, 2);
    {
        CTestPrinterDC dc(300, CSize(2480, 3508), CRect(47, 47, 2433, 3461));
        CPrintInfo info;
        ASSERT_TRUE(list->RunPrintLoop(&dc, &info));
        auto* opened = dynamic_cast<CQueltView*>(doc->FindCardView());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(Main()->MDIGetActive(), listFrame);
        const auto* printed = Printed(dc, name);
        ASSERT_NE(printed, nullptr);
        EXPECT_EQ(printed->rect.TopLeft(), OnPaper(dc, opened->GetLabelRectInForm(1).TopLeft()));
        EXPECT_NE(Printed(dc, data.GetItemValue(2, 0, FALSE, FALSE)), nullptr);
    }
    EXPECT_EQ(data.GetItemValue(active, 1, FALSE, FALSE), before);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Shell, ThePrintCommandPutsTheSampleOnTwoLabelSheets) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    PrintEveryItem(doc->GetData());
    doc->GetData().GetCurrentPrintProp().PrintForm = 1;
    const CString pdf = CString(files.c_str()) + "/labels.pdf";
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        static_cast<CPrintDialog&>(d).SetOutputFileName(pdf);
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, 57607, 0);
    platform_testing::SetDialogObserver(nullptr);
    // 24 cards, 12 labels to a sheet.
    EXPECT_EQ(ReadAll(pdf).count("/Type /Page\n"), 2);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Shell, PreviewShowsCardLayoutAndLabelPages) {
    ASSERT_TRUE(Start({Sample()}));
    Main()->ShowWindow(SW_SHOW);
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    CQueltData& data = doc->GetData();
    PrintEveryItem(data);
    CPrintProp& prop = data.GetCurrentPrintProp();
    prop.PrintForm = 2;
    prop.CardForm = -1;
    prop.SetItemFrame(1);
    prop.Header[0] = S("住所録");
    app->m_nNumPreviewPages = 1;
    Main()->GetMainWindowWidget()->resize(1000, 760);
    struct Shot {
        int form;
        const char* name;
    } shots[] = {{1, "print-preview-labels"}, {2, "print-preview-card-layout"}};
    for (const Shot& shot : shots) {
        prop.PrintForm = shot.form;
        Main()->SendMessage(WM_COMMAND, 57609, 0);
        CPrintPreview* preview = CPrintPreview::Current();
        ASSERT_NE(preview, nullptr) << shot.name;
        QApplication::processEvents();
        EXPECT_TRUE(SaveScreenshot(Main()->GetMainWindowWidget(), shot.name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(CPrintPreview::Current(), nullptr);
        // The window is active again, so the next command finds its view.
        EXPECT_NE(Main()->MDIGetActive(), nullptr);
    }
    EXPECT_FALSE(doc->IsModified());
}

// A PDF file's pages: the paper in points and the text on it as poppler's pdftotext reads it,
// which leaves out what lies off the paper (a page can hold text drawn past its edges, which
// no printer prints).
struct PdfPage {
    QSizeF paper;
    QString text;
};
std::vector<PdfPage> PdfPagesOf(const QString& path) {
    std::vector<PdfPage> pages;
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None) return pages;
    QProcess text;
    text.start("pdftotext", {"-enc", "UTF-8", path, "-"});
    text.waitForFinished(30000);
    const QStringList texts = QString::fromUtf8(text.readAllStandardOutput()).split('\f');
    EXPECT_GE(texts.size(), pdf.pageCount()) << "pdftotext (poppler-utils) read no pages: "
                                             << text.errorString().toStdString();
    for (int i = 0; i < pdf.pageCount(); ++i)
        pages.push_back({pdf.pagePointSize(i), i < texts.size() ? texts[i] : QString()});
    return pages;
}

// The print command's dialog answered with a PDF file of this name, by its own OK button as
// the user presses it (the dialog checks the file first).
void PrintToPdf(CMainFrame* main, const CString& pdf) {
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        auto* dlg = dynamic_cast<CPrintDialog*>(&d);
        auto* box = dlg ? dlg->GetWidget()->findChild<QDialogButtonBox*>() : nullptr;
        if (!box || !box->button(QDialogButtonBox::Ok)) return d.ClickButton(IDOK);
        dlg->SetOutputFileName(pdf);
        box->button(QDialogButtonBox::Ok)->click();
    });
    main->SendMessage(WM_COMMAND, 57607, 0);
    platform_testing::SetDialogObserver(nullptr);
}

// The print setting's orientation against the printer's: from either view and in every form,
// every page comes out on the paper the setting asks for, with the footer, and every printed
// card on it; the preview shows that paper too.
TEST_F(Shell, AForcedOrientationPutsEveryPageOnThatPaperWithEveryCard) {
    ASSERT_TRUE(Start({Sample()}));
    Main()->ShowWindow(SW_SHOW);
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    CQueltData& data = doc->GetData();
    PrintEveryItem(data);
    CPrintProp& prop = data.GetCurrentPrintProp();
    prop.Footer[1] = S("- &p -");
    const int cards = data.DisplayCardCount();
    // Card forms print the chosen cards: all of them, in either view.
    auto* pane = doc->FindItemListView();
    ASSERT_NE(pane, nullptr);
    pane->SendMessage(WM_COMMAND, 57642, 0);
    Main()->SendMessage(WM_COMMAND, 32783, 0);
    auto* list = dynamic_cast<CQueltGridView*>(doc->FindGridView());
    ASSERT_NE(list, nullptr);
    list->m_grid.SelectBlock(0, 0, data.GetItemCount() - 1, cards - 1);
    const struct {
        int form, cardForm;
        const char* name;
    } forms[] = {{0, -1, "list"}, {2, -2, "itemised"}, {2, -1, "layout"}, {1, -1, "label"}};
    int n = 0;
    for (const int forced : {1, 2}) {
        const bool portrait = forced == 1;
        platform_testing::SetPrintSetupAnswer([portrait](QPrinter& printer) {
            printer.setPageOrientation(portrait ? QPageLayout::Landscape : QPageLayout::Portrait);
            return true;
        });
        Main()->SendMessage(WM_COMMAND, 57606, 0);
        platform_testing::SetPrintSetupAnswer(nullptr);
        prop.SetOrientation(forced);
        for (const UINT viewCommand : {32807u, 32783u}) {
            Main()->SendMessage(WM_COMMAND, viewCommand, 0);
            QApplication::processEvents();
            for (const auto& f : forms) {
                prop.PrintForm = f.form;
                prop.CardForm = f.cardForm;
                SCOPED_TRACE(std::string(portrait ? "portrait " : "landscape ") +
                             (viewCommand == 32807 ? "card view " : "list view ") + f.name);
                CString pdf;
                pdf.Format("%s/forced%d.pdf", files.c_str(), n++);
                PrintToPdf(Main(), pdf);
                const std::vector<PdfPage> pages = PdfPagesOf(ToQString(pdf));
                ASSERT_FALSE(pages.empty());
                QString all;
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    EXPECT_EQ(pages[p].paper.width() < pages[p].paper.height(), portrait) << "page " << p + 1;
                    if (f.form != 1)
                        EXPECT_TRUE(pages[p].text.contains(QString("- %1 -").arg(p + 1))) << "no footer on page " << p + 1;
                    all += pages[p].text;
                }
                for (int c = 0; c < cards; ++c)
                    EXPECT_TRUE(all.contains(ToQString(data.GetItemValue(c, 0, FALSE, FALSE))))
                        << "card " << c + 1 << " is on no page";
                // The preview shows the same paper.
                Main()->SendMessage(WM_COMMAND, 57609, 0);
                CPrintPreview* preview = CPrintPreview::Current();
                ASSERT_NE(preview, nullptr);
                const QSize paper = preview->PaperSize();
                EXPECT_EQ(paper.width() < paper.height(), portrait) << "the preview's paper";
                CPrintPreview::CloseCurrent();
                QApplication::processEvents();
            }
        }
    }
    EXPECT_FALSE(doc->IsModified());
}

// With two files open, a print or a preview of one, from its card form or its list, leaves that
// file's window active with the focus where it was: the next key goes into the file printed.
TEST_F(Shell, AfterAPrintOrAPreviewTheWindowPrintedFromKeepsItsFocus) {
    ASSERT_TRUE(Start({Sample("first.qcsv")}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* cardFrame = Main()->MDIGetActive();
    ASSERT_NE(app->OpenDocumentFile(Sample("second.qcsv")), nullptr);
    PrintEveryItem(doc->GetData());
    PrintEveryItem(ActiveDoc()->GetData());
    Main()->ShowWindow(SW_SHOW);
    QApplication::processEvents();
    auto* card = dynamic_cast<CQueltView*>(doc->FindCardView());
    ASSERT_NE(card, nullptr);
    cardFrame->ActivateFrame(-1);
    Main()->SendMessage(WM_COMMAND, 32783, 0);  // the first file's list too
    auto* list = dynamic_cast<CQueltGridView*>(doc->FindGridView());
    ASSERT_NE(list, nullptr);
    CMDIChildWnd* listFrame = Main()->MDIGetActive();
    const CString pdf = CString(files.c_str()) + "/first.pdf";
    for (const bool fromList : {false, true}) {
        for (const UINT command : {57607u, 57609u}) {
            SCOPED_TRACE(std::string(fromList ? "list " : "card form ") + (command == 57607 ? "print" : "preview"));
            CMDIChildWnd* frame = fromList ? listFrame : cardFrame;
            frame->ActivateFrame(-1);
            Main()->GetMainWindowWidget()->activateWindow();
            QApplication::processEvents();
            if (fromList) {
                list->m_grid.MoveToCell(2, 3);
                list->m_grid.m_cellArea->SetFocus();
            } else {
                card->m_pValues[2]->SetFocus();
            }
            QApplication::processEvents();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            ASSERT_EQ(Main()->MDIGetActive(), frame);
            ::remove(CStringToUtf8(pdf).c_str());
            if (command == 57607) {
                PrintToPdf(Main(), pdf);
                EXPECT_TRUE(QFileInfo::exists(ToQString(pdf)));
            } else {
                Main()->SendMessage(WM_COMMAND, 57609, 0);
                ASSERT_NE(CPrintPreview::Current(), nullptr);
                QApplication::processEvents();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            QApplication::processEvents();
            EXPECT_EQ(Main()->MDIGetActive(), frame);
            EXPECT_EQ(QApplication::activeWindow(), Main()->GetMainWindowWidget());
            EXPECT_EQ(QApplication::focusWidget(), focus);
        }
    }
    EXPECT_FALSE(doc->IsModified());
}

// The toolkit's print dialog asks before it lets a PDF file be printed over: Yes, whenever it
// asks while this lives.
class OverwriteAnswered {
public:
    OverwriteAnswered() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    ++asked;
                    box->done(QMessageBox::Yes);
                }
        });
        m_timer.start();
    }
    int asked = 0;

private:
    QTimer m_timer;
};

// The save routine's temporaries in a folder.
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(".quelt-save-")) found.push_back(name.toStdString());
    return found;
}

// A PDF printed over an existing one on a failing device: whichever file-system call of the
// print fails, the old file is kept byte for byte (or the new one is whole), a failure is told
// with the file's name, and no temporary is left.
TEST_F(Shell, APdfThatCannotBeWrittenIsToldAndTheOldFileKept) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    PrintEveryItem(doc->GetData());
    host.OnUnscripted([](const std::string&) {});
    const CString pdf = CString(files.c_str()) + "/book.pdf";
    const std::string path = CStringToUtf8(pdf);
    OverwriteAnswered overwrite;
    PrintToPdf(Main(), pdf);
    const std::string old = Slurp(path);
    ASSERT_EQ(old.rfind("%PDF", 0), 0u);
    // A clean print over it, counting the calls.
    platform_testing::SetFaultPlan(platform_testing::FaultPlan{});
    PrintToPdf(Main(), pdf);
    const long calls = platform_testing::FaultCalls(sys_io::Call::Any);
    platform_testing::ClearFaultPlan();
    ASSERT_GE(overwrite.asked, 1);
    ASSERT_GT(calls, 3) << "the PDF is not written through the save routine";
    ASSERT_TRUE(host.Questions().empty());
    static const int errors[] = {ENOSPC, EIO, EDQUOT, EACCES};
    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n) + " fails");
        Put(path, old);
        const std::size_t told = host.Questions().size();
        platform_testing::SetFaultPlan({sys_io::Call::Any, n, errors[n % 4], false});
        PrintToPdf(Main(), pdf);
        platform_testing::ClearFaultPlan();
        const std::string now = Slurp(path);
        const bool kept = now == old;
        if (!kept) EXPECT_GT(PdfPages(ToQString(pdf)), 0) << "the file is neither the old nor a whole new one";
        if (host.Questions().size() > told) {
            // Told when the file could not be begun, or not written to its end.
            const CString& text = host.Questions().back().text;
            EXPECT_TRUE(text.Find(SJ("印刷を開始できませんでした。\n") + pdf + " - ") == 0 ||
                        text.Find(SJ("印刷できませんでした。\n") + pdf + " - ") == 0)
                << CStringToUtf8(text);
        } else {
            EXPECT_FALSE(kept) << "a failed print was not told";
        }
        EXPECT_EQ(Temporaries(files), std::vector<std::string>());
        EXPECT_TRUE(Main()->IsWindowEnabled());
    }
}

// Files of this process cannot grow past a size while this lives, as on a disk that is full:
// a write past it fails (EFBIG) for the toolkit's own files as for ours.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// On a full disk the command line's print says so with the file and the reason, and leaves
// neither a broken PDF nor a temporary.
TEST_F(Shell, CommandLinePrintOnAFullDiskSaysSoAndLeavesNoFile) {
    const CString path = Sample();
    const CString pdf = KeepPrintSetting(path);
    ASSERT_FALSE(pdf.IsEmpty());
    host.OnUnscripted([](const std::string&) {});
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(Start({"/p", path}));
    }
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, SJ("印刷できませんでした。\n") + pdf + " - " + SJ("ディスクがいっぱいです。"));
    EXPECT_FALSE(QFileInfo::exists(ToQString(pdf)));
    EXPECT_EQ(Temporaries(files), std::vector<std::string>());
    EXPECT_TRUE(Children().empty());
}

// On a full disk a print over an existing PDF from the dialog says so with the file and the
// reason, and the old PDF is kept byte for byte.
TEST_F(Shell, APrintOverAPdfOnAFullDiskSaysSoAndKeepsTheOldOne) {
    ASSERT_TRUE(Start({Sample()}));
    PrintEveryItem(ActiveDoc()->GetData());
    host.OnUnscripted([](const std::string&) {});
    const CString pdf = CString(files.c_str()) + "/book.pdf";
    OverwriteAnswered overwrite;
    PrintToPdf(Main(), pdf);
    const std::string old = Slurp(CStringToUtf8(pdf));
    ASSERT_EQ(old.rfind("%PDF", 0), 0u);
    {
        FileSizeLimit limit(4096);
        PrintToPdf(Main(), pdf);
    }
    EXPECT_GE(overwrite.asked, 1);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, SJ("印刷できませんでした。\n") + pdf + " - " + SJ("ディスクがいっぱいです。"));
    EXPECT_EQ(Slurp(CStringToUtf8(pdf)), old);
    EXPECT_EQ(Temporaries(files), std::vector<std::string>());
    EXPECT_TRUE(Main()->IsWindowEnabled());
}

}  // namespace
