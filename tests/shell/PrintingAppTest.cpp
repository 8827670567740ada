// Printing from the running program: the print command of the open file's view into a PDF
// file, and printing from the command line without a dialog.
#include "ShellFixture.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPageSize>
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
#include <QProgressBar>
#include <QProgressDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <fstream>
#include <functional>
#include <utility>

#include <signal.h>
#include <sys/resource.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cups/cups.h>

#include "CommandIds.h"
#include "DesktopHost.h"
#include "Dialog.h"
#include "Edit.h"
#include "KeyboardPress.h"
#include "CmdUI.h"
#include "PrintDialog.h"
#include "FormSet.h"
#include "ListFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "StandardIds.h"
#include "TestPrinterDC.h"
#include "ProfileStore.h"
#include "PumpUntil.h"
#include "ScriptedHost.h"
#include "SpawnProgram.h"
#include "WaitServing.h"
#include "PrintPreview.h"
#include "PrintProp.h"
#include "PrintLabelList.h"
#include "PrintView.h"
#include "PrivatePrintServer.h"
#include "UGGrid.h"
#include "UGTopHdg.h"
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

// A PDF file's pages: the paper in points and the text on it as poppler's pdftotext reads it,
// which leaves out what lies off the paper (a page can hold text drawn past its edges, which
// no printer prints); in reading order, or in the order it was drawn, where the lines of a
// wrapped value follow each other whatever stands beside them.
struct PdfPage {
    QSizeF paper;
    QString text;
};
std::vector<PdfPage> PdfPagesOf(const QString& path, bool drawingOrder = false) {
    std::vector<PdfPage> pages;
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None) return pages;
    QProcess text;
    QStringList args{"-enc", "UTF-8", path, "-"};
    if (drawingOrder) args.prepend("-raw");
    text.start("pdftotext", args);
    text.waitForFinished(30000);
    const QStringList texts = QString::fromUtf8(text.readAllStandardOutput()).split('\f');
    EXPECT_GE(texts.size(), pdf.pageCount()) << "pdftotext (poppler-utils) read no pages: "
                                             << text.errorString().toStdString();
    for (int i = 0; i < pdf.pageCount(); ++i)
        pages.push_back({pdf.pagePointSize(i), i < texts.size() ? texts[i] : QString()});
    return pages;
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
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(dialogs, 1);
    const QByteArray bytes = ReadAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GE(bytes.count("/Type /Page\n"), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(Main()->IsWindowEnabled());
}

// Printed into a file, the values of a card file whose reading lost characters are written there
// as '?': the print asks first, every time; Cancel, the default, writes no file.
TEST_F(Shell, APrintIntoAFileOfCardsThatLostCharactersAsksEachTime) {
    ASSERT_TRUE(Start({WriteFile("lost.csv", "name\r\nok\r\n😀\r\n𠮷田\r\n")}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetData().IsReadOnly());
    PrintEveryItem(doc->GetData());
    const CString pdf = CString(files.c_str()) + "/lost.pdf";
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        static_cast<CPrintDialog&>(d).SetOutputFileName(pdf);
        d.ClickButton(IDOK);
    });
    for (const int answer : {IDCANCEL, IDOK}) {
        const std::size_t before = host.Questions().size();
        host.Answer(answer);
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        ASSERT_EQ(host.Questions().size(), before + 1);
        EXPECT_EQ(CStringToUtf8(host.Questions().back().text),
                  "lost.csv（UTF-8）には、QUELTで扱えない文字が2文字あります（最初は3行目）。"
                  "保存するとこれらの文字が失われます。保存しますか？");
        EXPECT_EQ(ReadAll(pdf).startsWith("%PDF"), answer == IDOK);
    }
    platform_testing::SetDialogObserver(nullptr);
}

// A print's progress, as the program's own host shows it: captioned 印刷中, it names the file and
// counts the pages as they are printed. While the page count is unknown (the whole file) its bar
// claims no share; for a range of pages it goes from the first to the last.
TEST_F(Shell, APrintsProgressSaysPrintingAndCountsThePages) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    PrintEveryItem(doc->GetData());
    CPrintProp& prop = doc->GetData().GetCurrentPrintProp();
    prop.YohakuTop = prop.YohakuBottom = 138.0;  // a few rows a page
    struct Seen {
        std::string caption, label, bar;
    };
    // What the progress showed as each page began.
    class Watching : public DesktopHost {
    public:
        using DesktopHost::DesktopHost;
        std::vector<Seen> seen;
        void SetProgressPos(int pos) override {
            DesktopHost::SetProgressPos(pos);
            QWidget* window = ProgressWindow();
            Seen now{window ? window->windowTitle().toStdString() : std::string(), {}, {}};
            if (auto* progress = qobject_cast<QProgressDialog*>(window)) {
                now.label = progress->labelText().toStdString();
                if (auto* bar = progress->findChild<QProgressBar*>())
                    now.bar = bar->text().toStdString();
            }
            seen.push_back(now);
        }
    } desktop(host);
    const std::string title = CStringToUtf8(doc->GetTitle());
    auto page = [&](int n) {
        return title + "\n" + std::to_string(n) + " ページ目を印刷しています";
    };
    for (const auto& [from, to] : {std::pair(0, 0), std::pair(2, 3)}) {
        SCOPED_TRACE(from);
        desktop.seen.clear();
        platform_testing::SetDialogObserver([&, from = from, to = to](UINT, CDialog& d) {
            auto& dlg = static_cast<CPrintDialog&>(d);
            dlg.SetOutputFileName(CString(files.c_str()) + "/progress.pdf");
            if (from) dlg.SetPageRange(from, to);
            d.ClickButton(IDOK);
        });
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        platform_testing::SetDialogObserver(nullptr);
        ASSERT_GE(desktop.seen.size(), 2u);
        if (from == 0) {
            EXPECT_GE(desktop.seen.size(), 3u) << "the file takes several pages";
            for (std::size_t i = 0; i < desktop.seen.size(); ++i) {
                const Seen& s = desktop.seen[i];
                EXPECT_EQ(s.caption, "印刷中");
                EXPECT_EQ(s.label, page(static_cast<int>(i) + 1));
                EXPECT_EQ(s.bar, "") << "a share of an unknown count";
            }
        } else {
            ASSERT_EQ(desktop.seen.size(), 2u);
            EXPECT_EQ(desktop.seen[0].caption, "印刷中");
            EXPECT_EQ(desktop.seen[0].label, page(2));
            EXPECT_EQ(desktop.seen[0].bar, "50%");
            EXPECT_EQ(desktop.seen[1].label, page(3));
            EXPECT_EQ(desktop.seen[1].bar, "100%");
        }
    }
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
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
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
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    EXPECT_EQ(opened, std::vector<UINT>{117});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(ReadAll(pdf).isEmpty());
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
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
    EXPECT_TRUE(IsCommandEnabled(Main(), ID_FILE_PRINT_FORM));
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_FORM, 0);
    EXPECT_FALSE(doc->IsModified());
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);  // the list
    ASSERT_NE(dynamic_cast<CListFrame*>(Main()->MDIGetActive()), nullptr);
    EXPECT_TRUE(IsCommandEnabled(Main(), ID_FILE_PRINT_FORM));
    ok = TRUE;
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_FORM, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(opened, (std::vector<UINT>{1561, 1561}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetData().m_property.m_property, 1);
}

TEST_F(Shell, TheCustomLayoutAddsPartsForTheFirstItemAndStaysOneWindowPerFile) {
    ASSERT_TRUE(Start({Sample()}));
    Main()->SendMessage(WM_COMMAND, ID_VIEW_PRINT_CUSTOM, 0);
    CMDIChildWnd* frame = Main()->MDIGetActive();
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CPrintView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetDlgItem(7000), nullptr);
    EXPECT_EQ(view->GetTotalSize(), CSize(740, 1047));
    Main()->SendMessage(WM_COMMAND, ID_PRINT_CUSTOM_ADD_ITEM, 0);
    Main()->SendMessage(WM_COMMAND, ID_PRINT_CUSTOM_ADD_ITEM, 0);
    ASSERT_EQ(view->m_wnd.m_layout.GetSize(), 4);
    EXPECT_EQ(view->m_wnd.m_layout.GetLowestBottom(), 160);
    // Wider than the page: the grey hatch at its right.
    Main()->GetMainWindowWidget()->resize(1000, 700);
    QApplication::processEvents();
    SaveScreenshot(Main()->GetMainWindowWidget(), "print-custom-two-items");
    Main()->SendMessage(WM_COMMAND, ID_VIEW_CARD, 0);  // back to the card form, then the layout again
    Main()->SendMessage(WM_COMMAND, ID_VIEW_PRINT_CUSTOM, 0);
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
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
    platform_testing::SetPrintSetupAnswer(nullptr);
    const CString pdf = CString(files.c_str()) + "/wide.pdf";
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        static_cast<CPrintDialog&>(d).SetOutputFileName(pdf);
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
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
    host.Answer(IDOK);
    EXPECT_FALSE(Start({"/p", path}));
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(ReadAll(base + ".pdf"), QByteArray("keep me"));
    EXPECT_TRUE(ReadAll(base + " (2).pdf").startsWith("%PDF"));
    // The tests have no print server: the user is told so and where the pages went.
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, SJ("印刷サーバーに接続できません。\n印刷したページはPDFファイルに保存しました:\n") +
                                            base + " (2).pdf");
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(app->ExitInstance(), 0) << "the exit status of a print that came out";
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
    EXPECT_EQ(app->ExitInstance(), 1) << "the exit status of a print that did not come out";
}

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
    host.Answer(IDOK);  // where the pages went
    EXPECT_FALSE(Start({"/p", path}));
    const QString filePdf = ToQString(path.Left(path.ReverseFind('.')) + ".pdf");
    const int pages = PdfPages(filePdf);
    ASSERT_GT(pages, 1);
    QFile::remove(filePdf);

    PrivatePrintServer server;
    REQUIRE_PRINT_SERVER(server);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QString::fromStdString(dir) + "/program";
    QDir().mkpath(home);
    // Owner only, or the program will not keep its single-instance channel there and would
    // hand the print to a program another test runs beside this one.
    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    EXPECT_EQ(program.exitCode(), 0);
    const auto jobs = server.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << "no job reached the printer: " << program.readAll().toStdString()
                               << server.Log();
    EXPECT_EQ(PdfPages(jobs[0].pdf), pages);
    // Nothing was written beside the card file: the pages went to the printer.
    EXPECT_FALSE(QFileInfo::exists(filePdf));
}

// The dialog's OK button, as the user presses it.
void PressOk(CDialog& d) {
    auto* box = d.GetWidget()->findChild<QDialogButtonBox*>();
    if (box && box->button(QDialogButtonBox::Ok))
        box->button(QDialogButtonBox::Ok)->click();
    else
        d.ClickButton(IDOK);
}

// The first card of every page of the view's preview (the page's entries run to the next
// page's first), read while the preview shows all its pages.
std::vector<UINT> PreviewPageStarts(CMainFrame* main, CPrintJob& job) {
    main->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    CPrintPreview* preview = CPrintPreview::Current();
    if (!preview) return {};
    for (UINT n = 2; preview->HasPage(n); ++n) {
    }
    const std::vector<UINT> starts = job.PageStarts();
    CPrintPreview::CloseCurrent();
    QApplication::processEvents();
    return starts;
}

// Whether the page's text holds the values of the item (one no line break divides) of exactly
// the cards first..last, and of no other card.
::testing::AssertionResult HoldsCards(const QString& text, CQueltData& data, int item, int first, int last) {
    for (int c = 0; c < data.DisplayCardCount(); ++c) {
        const bool on = text.contains(ToQString(data.GetItemValue(c, item, FALSE, FALSE)));
        if (on != (c >= first && c <= last))
            return ::testing::AssertionFailure() << "card " << c + 1 << (on ? " is" : " is not")
                                                 << " on the page of cards " << first + 1 << "-" << last + 1;
    }
    return ::testing::AssertionSuccess();
}

// The program started on the sample, every item printed, with the tests' print server as the
// desktop's.
class PrintQueues : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        server = std::make_unique<PrivatePrintServer>();
        REQUIRE_PRINT_SERVER(*server);
        use = std::make_unique<PrintServerInUse>(*server);
        ASSERT_TRUE(Start({Sample()}));
        doc = ActiveDoc();
        ASSERT_NE(doc, nullptr);
        PrintEveryItem(doc->GetData());
    }
    void TearDown() override {
        Shell::TearDown();
        use.reset();
        server.reset();
    }

    std::unique_ptr<PrivatePrintServer> server;
    std::unique_ptr<PrintServerInUse> use;
    CQueltDoc* doc = nullptr;
};

// Printing into a file, chosen in the print dialog beside the printers: the file offered is a PDF
// named after the card file, beside it, where the save dialogs open too.
TEST_F(PrintQueues, PrintingIntoAFileOffersAPdfBesideTheCardFile) {
    std::string offered;
    int dialogs = 0;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        ++dialogs;
        auto* printers = d.GetWidget()->findChild<QComboBox*>("printers");
        auto* field = d.GetWidget()->findChild<QLineEdit*>("filename");
        if (printers && field) {
            printers->setCurrentIndex(printers->count() - 1);  // the file, after the printers
            offered = field->text().toStdString();
        }
        d.ClickButton(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(offered, files + "/addressbook.pdf");
    EXPECT_TRUE(server->Jobs().empty());
}

// The print dialog on the tests' print server: it lists the queue, and the sample printed to it
// with the paper of the printer setup (A5 landscape), pages 2 to 3 and two copies reaches the
// queue so: a PDF of those pages, on that paper, holding the cards the preview shows on them,
// with the copies asked of the queue.
TEST_F(PrintQueues, ThePrintDialogSendsTheJobToAQueueWithThePaperPagesAndCopiesAsked) {
    CQueltData& data = doc->GetData();
    CPrintProp& prop = data.GetCurrentPrintProp();
    prop.YohakuTop = prop.YohakuBottom = 62.0;  // a few rows a page
    platform_testing::SetPrintSetupAnswer([](QPrinter& printer) {
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
    platform_testing::SetPrintSetupAnswer(nullptr);
    auto* card = dynamic_cast<CQueltView*>(doc->FindCardView());
    ASSERT_NE(card, nullptr);
    const std::vector<UINT> starts = PreviewPageStarts(Main(), card->m_printJob);
    ASSERT_GE(starts.size(), 4u);
    QStringList listed;
    QString chosen;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        if (auto* printers = d.GetWidget()->findChild<QComboBox*>("printers")) {
            for (int i = 0; i < printers->count(); ++i) listed << printers->itemText(i);
            chosen = printers->currentText();
        }
        if (auto* dlg = dynamic_cast<CPrintDialog*>(&d)) {
            dlg->SetPageRange(2, 3);
            dlg->SetCopies(2);
        }
        PressOk(d);
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_TRUE(listed.contains("QueltTest")) << listed.join(", ").toStdString();
    EXPECT_EQ(chosen, "QueltTest");
    const auto jobs = server->WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server->Log();
    EXPECT_EQ(jobs[0].title, "addressbook.qcsv");
    EXPECT_EQ(jobs[0].copies, 2);
    EXPECT_TRUE(jobs[0].options.contains("media=A5")) << jobs[0].options.toStdString();
    const std::vector<PdfPage> pages = PdfPagesOf(jobs[0].pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 2));
        EXPECT_EQ(pages[i].paper.toSize(), QSize(595, 420));
        EXPECT_TRUE(HoldsCards(pages[i].text, data, 0, starts[i + 1], static_cast<int>(starts[i + 2]) - 1));
    }
    EXPECT_TRUE(host.Questions().empty());
    EXPECT_FALSE(doc->IsModified());
}

// The printer chosen in the print dialog stays chosen until the program ends: of two queues,
// the second, chosen for one print, is what the later print dialogs offer (from the print
// command and from the preview) and where their pages go, on the paper of the printer setup.
TEST_F(PrintQueues, ThePrinterChosenInThePrintDialogStaysChosen) {
    ASSERT_TRUE(server->AddQueue("QueltSecond")) << server->Log();
    platform_testing::SetPrintSetupAnswer([](QPrinter& printer) {
        printer.setPageSize(QPageSize(QPageSize::A5));
        return true;
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
    platform_testing::SetPrintSetupAnswer(nullptr);
    QStringList offered;
    auto print = [&](const QString& choose, const std::function<void()>& start) {
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            if (auto* printers = d.GetWidget()->findChild<QComboBox*>("printers")) {
                offered << printers->currentText();
                if (!choose.isEmpty()) printers->setCurrentIndex(printers->findText(choose));
            }
            PressOk(d);
        });
        start();
        QApplication::processEvents();  // the preview's print comes posted
        platform_testing::SetDialogObserver(nullptr);
    };
    auto command = [&] { Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0); };
    print("QueltSecond", command);
    print("", command);
    print("", [&] {
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
        CPrintPreview* preview = CPrintPreview::Current();
        ASSERT_NE(preview, nullptr);
        preview->Print();
    });
    EXPECT_EQ(offered.join(", ").toStdString(), "QueltTest, QueltSecond, QueltSecond");
    const auto jobs = server->WaitForJobs(3);
    ASSERT_EQ(jobs.size(), 3u) << server->Log();
    for (const auto& job : jobs) {
        EXPECT_EQ(job.queue.toStdString(), "QueltSecond");
        EXPECT_TRUE(job.options.contains("media=A5")) << job.options.toStdString();
    }
}

// Text is measured on the device the pages go to, so that the preview of a job and the job
// printed on the queue break lines and pages alike: each page of the paper holds the cards the
// preview shows on it, in forms whose lines wrap (a list of narrow wrapped columns, itemised
// cards).
TEST_F(PrintQueues, APreviewAndItsPrintOnAQueuePutTheSameCardsOnTheSamePages) {
    CQueltData& data = doc->GetData();
    CPrintProp& prop = data.GetCurrentPrintProp();
    prop.YohakuTop = prop.YohakuBottom = 120.0;  // a few cards a page
    for (int i = 0; i < prop.GetItemCount(); ++i) prop.GetItemProp(i)->Width = 7;
    prop.SetListWrap(1);
    doc->FindItemListView()->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL, 0);  // itemised cards: all of them
    auto* card = dynamic_cast<CQueltView*>(doc->FindCardView());
    ASSERT_NE(card, nullptr);
    const struct {
        int form, cardForm;
        const char* name;
    } forms[] = {{0, -1, "wrapped list"}, {2, -2, "itemised cards"}};
    std::size_t jobsSent = 0;
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        prop.PrintForm = f.form;
        prop.CardForm = f.cardForm;
        const std::vector<UINT> starts = PreviewPageStarts(Main(), card->m_printJob);
        ASSERT_GE(starts.size(), 3u);
        platform_testing::SetDialogObserver([](UINT, CDialog& d) { PressOk(d); });
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        platform_testing::SetDialogObserver(nullptr);
        const auto jobs = server->WaitForJobs(++jobsSent);
        ASSERT_EQ(jobs.size(), jobsSent) << server->Log();
        const std::vector<PdfPage> pages = PdfPagesOf(jobs.back().pdf);
        ASSERT_EQ(pages.size(), starts.size());
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const int last = p + 1 < starts.size() ? static_cast<int>(starts[p + 1]) - 1 : data.DisplayCardCount() - 1;
            // The postal codes: narrow columns wrap the names.
            EXPECT_TRUE(HoldsCards(pages[p].text, data, 2, starts[p], last)) << "page " << p + 1;
        }
    }
    EXPECT_TRUE(host.Questions().empty());
}

// A queue that is stopped (a job would only wait in it), one that refuses jobs, and one that
// refuses this job when it is handed over (it is busy with as many jobs as it takes): the print
// says so with the queue and the reason, and sends nothing.
TEST_F(PrintQueues, AStoppedOrRefusingQueueSaysSoAndPrintsNothing) {
    host.OnUnscripted([](const std::string&) {});
    auto print = [&] {
        platform_testing::SetDialogObserver([](UINT, CDialog& d) { PressOk(d); });
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        platform_testing::SetDialogObserver(nullptr);
        return host.Questions().empty() ? CString() : host.Questions().back().text;
    };
    ASSERT_TRUE(server->Admin("cupsdisable", {"QueltTest"}));
    EXPECT_EQ(print(), SJ("印刷を開始できませんでした。\nQueltTest - プリンタが停止しています。"));
    EXPECT_EQ(server->JobsWaiting(), 0);
    ASSERT_TRUE(server->Admin("cupsenable", {"QueltTest"}));
    ASSERT_TRUE(server->Admin("cupsreject", {"QueltTest"}));
    EXPECT_EQ(print(), SJ("印刷を開始できませんでした。\nQueltTest - プリンタが印刷を受け付けていません。"));
    EXPECT_EQ(server->JobsWaiting(), 0);
    ASSERT_TRUE(server->Admin("cupsaccept", {"QueltTest"}));
    // Busy: another job is printing, and the queue takes one at a time.
    {
        QFile hold(server->Hold());
        ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(server->Admin("lp", {"-d", "QueltTest", ToQString(Sample("other.qcsv"))}));
    ASSERT_EQ(server->JobsWaiting(), 1);
    const std::size_t told = host.Questions().size();
    const CString refused = print();
    ASSERT_EQ(host.Questions().size(), told + 1) << "a refused job was not told";
    EXPECT_EQ(refused.Find(SJ("印刷できませんでした。\nQueltTest - ")), 0) << CStringToUtf8(refused);
    EXPECT_EQ(server->JobsWaiting(), 1);
    QFile::remove(server->Hold());
    EXPECT_EQ(server->WaitForJobs(1).size(), 1u);
    EXPECT_TRUE(Main()->IsWindowEnabled());
    EXPECT_FALSE(doc->IsModified());
}

// A print server that goes away while the pages are made (stopped at the second page): the
// print says it did not come out, in the program's words rather than the library's
// "No such file or directory".
TEST_F(PrintQueues, APrintServerThatGoesAwayDuringThePrintIsToldInTheProgramsWords) {
    CPrintProp& prop = doc->GetData().GetCurrentPrintProp();
    prop.YohakuTop = prop.YohakuBottom = 120.0;  // a few cards a page
    class StopsTheServer : public CScriptedHost {
    public:
        std::function<void()> atSecondPage;
        void SetProgressPos(int pos) override {
            CScriptedHost::SetProgressPos(pos);
            if (pos == 2 && atSecondPage) std::exchange(atSecondPage, nullptr)();
        }
    } during;  // the host while it lives
    during.OnUnscripted([](const std::string&) {});
    during.atSecondPage = [&] { server->Stop(); };
    platform_testing::SetDialogObserver([](UINT, CDialog& d) { PressOk(d); });
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_FALSE(during.atSecondPage) << "the print did not reach its second page";
    ASSERT_EQ(during.Questions().size(), 1u);
    EXPECT_EQ(during.Questions()[0].text, SJ("印刷できませんでした。\nQueltTest - 印刷サーバーに接続できません。"));
    EXPECT_TRUE(Main()->IsWindowEnabled());
}

// A print a later start hands over is printed by the running program, as that start would have
// printed it: on the queue named, or the default one; the file the user has open stays open, a
// file opened for the print only is closed again; a printer that does not exist is told. The
// later start ends at once with 0: the print is the running program's.
TEST_F(PrintQueues, APrintHandedOverByALaterStartIsPrintedByTheRunningProgram) {
    const CString other = Sample("other.qcsv");
    ASSERT_FALSE(KeepPrintSetting(other).IsEmpty());
    const std::size_t windows = Children().size();
    const struct {
        std::vector<std::string> args;
        std::size_t jobs;    // the jobs the queue has received afterwards
        const char* told;    // the message, when one comes
    } starts[] = {
        {{"/pt", "addressbook.qcsv", "QueltTest", "driver", "port"}, 1, nullptr},
        {{"/p", "other.qcsv"}, 2, nullptr},
        {{"/pt", "other.qcsv", "No Such Printer", "driver", "port"}, 2, "プリンタが見つかりません: No Such Printer"},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.args[0] + " " + start.args[1]);
        if (start.told) host.Answer(IDOK);
        const std::size_t asked = host.Questions().size();
        const pid_t pid = SpawnProgram(start.args, dir, files);
        EXPECT_EQ(WaitServing(pid, std::chrono::seconds(20)), 0);
        if (start.told) {
            ASSERT_TRUE(PumpUntil([&] { return host.Questions().size() > asked; })) << "nothing was told";
            EXPECT_EQ(host.Questions().back().text, CStringFromUtf8(start.told));
        } else {
            EXPECT_TRUE(PumpUntil([&] { return server->Jobs().size() >= start.jobs; })) << server->Log();
        }
        QApplication::processEvents();
        EXPECT_EQ(server->Jobs().size(), start.jobs);
        EXPECT_EQ(Children().size(), windows);
    }
    const auto jobs = server->Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0].title.contains("addressbook")) << jobs[0].title.toStdString();
    EXPECT_TRUE(jobs[1].title.contains("other")) << jobs[1].title.toStdString();
    EXPECT_GT(PdfPages(jobs[0].pdf), 0);
    EXPECT_GT(PdfPages(jobs[1].pdf), 0);
    EXPECT_FALSE(doc->IsModified());
}

// With no print server at all, a print handed over to the running program puts the pages into a
// PDF beside the card file and says where; the later start ends with 0.
TEST_F(Shell, APrintHandedOverWithoutAPrintServerSaysWhereThePagesWent) {
    GetProfileStore().WriteProfileInt("System", "IniFileMode", 2);
    const CString path = Sample();
    const CString pdf = KeepPrintSetting(path);
    ASSERT_FALSE(pdf.IsEmpty());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Children().empty());
    host.Answer(IDOK);
    const pid_t pid = SpawnProgram({"/p", "addressbook.qcsv"}, dir, files);
    EXPECT_EQ(WaitServing(pid, std::chrono::seconds(20)), 0);
    ASSERT_TRUE(PumpUntil([&] { return !host.Questions().empty(); })) << "nothing was told";
    EXPECT_EQ(host.Questions()[0].text,
              SJ("印刷サーバーに接続できません。\n印刷したページはPDFファイルに保存しました:\n") + pdf);
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF"));
    QApplication::processEvents();
    EXPECT_TRUE(Children().empty()) << "the file opened for the print is closed again";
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
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    CPrintPreview* preview = CPrintPreview::Current();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(Main()->IsPreviewMode());
    EXPECT_EQ(preview->PagesShown(), 2);
    EXPECT_EQ(VisibleToolBars(Main()), 0);
    // The preview lies over the windows, also after the main window is sized.
    const auto covers = [&] {
        QApplication::processEvents();
        return preview->Widget()->isVisible() && preview->Widget()->geometry().contains(central->geometry());
    };
    EXPECT_TRUE(covers());
    Main()->GetMainWindowWidget()->resize(1000, 760);
    EXPECT_TRUE(covers());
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

// Every dialog that opens is answered with OK; the print dialog first writes into this PDF file.
void AnswerPrintDialogWithPdf(const CString& pdf) {
    platform_testing::SetDialogObserver([pdf](UINT, CDialog& d) {
        auto* dlg = dynamic_cast<CPrintDialog*>(&d);
        auto* box = dlg ? dlg->GetWidget()->findChild<QDialogButtonBox*>() : nullptr;
        if (!box || !box->button(QDialogButtonBox::Ok)) return d.ClickButton(IDOK);
        dlg->SetOutputFileName(pdf);
        box->button(QDialogButtonBox::Ok)->click();
    });
}

// Closes the preview shown with Escape, as the user does.
void ClosePreviewByKey() {
    ASSERT_NE(CPrintPreview::Current(), nullptr);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(CPrintPreview::Current(), nullptr);
}

// Where a view lies in the main window and how large it is.
QRect PlaceInMainWindow(CWnd* view) {
    QWidget* w = view->GetWidget();
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The view a preview puts aside comes back as it was: in the card form the caret and selection
// in 住所, so that the next letter replaces the selection; in the list its place, its headings,
// its row-number column, its scroll and its current cell.
TEST_F(Shell, AfterAPreviewTheViewComesBackAsItWas) {
    ASSERT_TRUE(Start({Sample()}));
    Main()->ShowWindow(SW_SHOW);
    // Low enough for the list to scroll.
    Main()->GetMainWindowWidget()->resize(900, 500);
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    PrintEveryItem(doc->GetData());
    auto* card = dynamic_cast<CQueltView*>(doc->FindCardView());
    ASSERT_NE(card, nullptr);
    CWnd* address = card->m_pValues[3];
    Main()->GetMainWindowWidget()->activateWindow();
    QApplication::processEvents();
    address->SetFocus();
    static_cast<CEdit*>(address)->SetSel(3, 5);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), address->GetWidget());
    const QRect cardPlace = PlaceInMainWindow(card);
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    ClosePreviewByKey();
    EXPECT_EQ(QApplication::focusWidget(), address->GetWidget());
    int start = 0, end = 0;
    static_cast<CEdit*>(address)->GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(3, 5)) << "the selection in 住所";
    EXPECT_EQ(PlaceInMainWindow(card), cardPlace);
    PressLikeKeyboard(Main()->GetWidget(), Qt::Key_Q);
    CString typed;
    address->GetWindowText(typed);
    EXPECT_EQ(CStringToUtf8(typed), "北海道q市中央区北一条西1-2");

    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);  // 一覧表
    auto* list = dynamic_cast<CQueltGridView*>(doc->FindGridView());
    ASSERT_NE(list, nullptr);
    MyCug& grid = list->m_grid;
    grid.SetTopRow(2);
    grid.MoveToCell(2, 9);
    grid.m_cellArea->SetFocus();
    QApplication::processEvents();
    struct Look {
        QRect place, heading, cells;
        int headingHeight, rowHeadingWidth, topRow, column, row;
    };
    const auto look = [&] {
        return Look{PlaceInMainWindow(list), PlaceInMainWindow(grid.m_topHeading), PlaceInMainWindow(grid.m_cellArea),
                    grid.TopHeadingHeight(), grid.SideHeadingWidth(), grid.TopRow(), grid.CurrentColumn(),
                    grid.CurrentRow()};
    };
    const Look before = look();
    ASSERT_EQ(before.topRow, 2);
    const CString pdf = CString(files.c_str()) + "/list.pdf";
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"閉じる by Escape", [] { ClosePreviewByKey(); }},
        {"印刷... from the preview",
         [&] {
             QPushButton* print = nullptr;
             for (QPushButton* b : CPrintPreview::Current()->Widget()->findChildren<QPushButton*>())
                 if (b->text() == QString::fromUtf8("印刷...")) print = b;
             ASSERT_NE(print, nullptr);
             AnswerPrintDialogWithPdf(pdf);
             print->click();
             QApplication::processEvents();
             platform_testing::SetDialogObserver(nullptr);
             EXPECT_TRUE(QFileInfo::exists(ToQString(pdf)));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
        ASSERT_NE(CPrintPreview::Current(), nullptr);
        way.leave();
        ASSERT_EQ(CPrintPreview::Current(), nullptr);
        const Look after = look();
        EXPECT_EQ(after.place, before.place) << "no band above the list";
        EXPECT_EQ(after.heading, before.heading);
        EXPECT_EQ(after.cells, before.cells);
        EXPECT_EQ(after.headingHeight, before.headingHeight);
        EXPECT_EQ(after.rowHeadingWidth, before.rowHeadingWidth) << "the row-number column";
        EXPECT_EQ(after.topRow, before.topRow);
        EXPECT_EQ(std::make_pair(after.column, after.row), std::make_pair(before.column, before.row));
        EXPECT_EQ(QApplication::focusWidget(), grid.m_cellArea->GetWidget());
    }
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
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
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
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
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
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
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

// The print command's dialog answered with a PDF file of this name, by its own OK button as
// the user presses it (the dialog checks the file first).
void PrintToPdf(CMainFrame* main, const CString& pdf) {
    AnswerPrintDialogWithPdf(pdf);
    main->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    platform_testing::SetDialogObserver(nullptr);
}

// A text without its blanks and line breaks.
QString Unspaced(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The print setting's orientation against the printer's: from either view and in every form,
// every page comes out on the paper the setting asks for, with the footer, and every value of
// every card on it; the preview shows that paper too.
TEST_F(Shell, AForcedOrientationPutsEveryPageOnThatPaperWithEveryCard) {
    ASSERT_TRUE(Start({Sample()}));
    Main()->ShowWindow(SW_SHOW);
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    CQueltData& data = doc->GetData();
    PrintEveryItem(data);
    CPrintProp& prop = data.GetCurrentPrintProp();
    prop.Footer[1] = S("- &p -");
    // Wrapped, so that the list prints every value whole.
    prop.SetListWrap(1);
    const int cards = data.DisplayCardCount();
    // Card forms print the chosen cards: all of them, in either view.
    auto* pane = doc->FindItemListView();
    ASSERT_NE(pane, nullptr);
    pane->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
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
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
        platform_testing::SetPrintSetupAnswer(nullptr);
        prop.SetOrientation(forced);
        for (const UINT viewCommand : {ID_VIEW_CARD, ID_VIEW_LIST}) {
            Main()->SendMessage(WM_COMMAND, viewCommand, 0);
            QApplication::processEvents();
            for (const auto& f : forms) {
                prop.PrintForm = f.form;
                prop.CardForm = f.cardForm;
                SCOPED_TRACE(std::string(portrait ? "portrait " : "landscape ") +
                             (viewCommand == ID_VIEW_CARD ? "card view " : "list view ") + f.name);
                CString pdf;
                pdf.Format("%s/forced%d.pdf", files.c_str(), n++);
                PrintToPdf(Main(), pdf);
                const std::vector<PdfPage> pages = PdfPagesOf(ToQString(pdf), true);
                ASSERT_FALSE(pages.empty());
                QString all;
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    EXPECT_EQ(pages[p].paper.width() < pages[p].paper.height(), portrait) << "page " << p + 1;
                    if (f.form != 1) {
                        EXPECT_TRUE(pages[p].text.contains(QString("- %1 -").arg(p + 1))) << "no footer on page " << p + 1;
                    }
                    all += pages[p].text;
                }
                // Every value of every card, whole: its lines, wherever they wrapped, read as one.
                all = Unspaced(all);
                for (int c = 0; c < cards; ++c)
                    for (int i = 0; i < data.GetItemCount(); ++i)
                        EXPECT_TRUE(all.contains(Unspaced(ToQString(data.GetItemValue(c, i, FALSE, FALSE)))))
                            << "card " << c + 1 << ", item " << i + 1 << " is not printed whole";
                // The preview shows the same paper.
                Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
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

// Label sheets laid out for portrait paper, printed on landscape paper (forced by the setting,
// or turned in the printer setup): a row that does not fit below the last one goes whole to the
// next page, so every value of every card is on paper, and the preview shows the pages the paper
// gets. The rows a page holds, worked out in the page's 47 pixels a millimetre (1200 dpi): the
// printable area ends 167 pixels (3.55 mm) above the paper's edge, at 207.4 of those millimetres
// on A4 landscape (210 mm high), 173.4 on B5 (176 mm) and 213.5 on Letter (215.9 mm). The 2 x 6
// sheet's rows end at 10 + 33 + 38k mm, the 3 x 8 sheet's at 13.1 + 33.9(k + 1), the 2 x 10
// sheet's at 4 + 28.5(k + 1); its labels' text (a blank line, then eight lines of about 150
// pixels, the print font's 12 screen pixels at 1200 dpi, one more where a value wraps) runs a
// little past their 1339 pixels, but in the seventh row on A4 still ends above the edge. With
// labels of 20 mm that text runs 8.5 mm past them: the tenth row (ending at 204 mm) would fit,
// its text not, so A4 holds nine rows.
TEST_F(Shell, LabelSheetsOnLandscapePaperPrintEveryValueOfEveryCard) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    CQueltData& data = doc->GetData();
    PrintEveryItem(data);
    CPrintProp& prop = data.GetCurrentPrintProp();
    prop.PrintForm = 1;
    auto* card = dynamic_cast<CQueltView*>(doc->FindCardView());
    ASSERT_NE(card, nullptr);
    const CPrintLabel twoBySix;  // the default sheet
    ASSERT_EQ(std::make_pair(twoBySix.Row, twoBySix.Col), std::make_pair(2, 6));
    CPrintLabel threeByEight;
    threeByEight.Row = 3;
    threeByEight.Col = 8;
    threeByEight.Cx = 63.5;
    threeByEight.Cy = 33.9;
    threeByEight.XSpace = 2.5;
    threeByEight.YSpace = 0;
    threeByEight.XStart = 6.4;
    threeByEight.YStart = 13.1;
    CPrintLabel twoByTen;
    twoByTen.Row = 2;
    twoByTen.Col = 10;
    twoByTen.Cx = 90;
    twoByTen.Cy = 28.5;
    twoByTen.XSpace = 5;
    twoByTen.YSpace = 0;
    twoByTen.XStart = 10;
    twoByTen.YStart = 4;
    CPrintLabel twoByTenShort = twoByTen;
    twoByTenShort.Cy = 20;
    CPrintLabelList& sheets = app->LoadLabelDefinitions();
    sheets.Labels() = {twoBySix, threeByEight, twoByTen, twoByTenShort};
    const struct {
        QPageSize::PageSizeId paper;
        const char* paperName;
        int sheet;
        const char* sheetName;
        bool fromSetup;  // landscape from the printer setup, not forced by the setting
        int rowsPerPage;
    } cases[] = {
        {QPageSize::A4, "A4", 0, "2x6", false, 5},     {QPageSize::B5, "B5", 0, "2x6", false, 4},
        {QPageSize::Letter, "Letter", 0, "2x6", false, 5}, {QPageSize::A4, "A4", 1, "3x8", false, 5},
        {QPageSize::B5, "B5", 1, "3x8", false, 4},     {QPageSize::Letter, "Letter", 1, "3x8", false, 5},
        {QPageSize::A4, "A4", 2, "2x10", false, 7},    {QPageSize::B5, "B5", 2, "2x10", false, 5},
        {QPageSize::Letter, "Letter", 2, "2x10", false, 7}, {QPageSize::A4, "A4", 0, "2x6", true, 5},
        {QPageSize::A4, "A4", 3, "2x10 of short labels", false, 9},
    };
    const int cards = data.DisplayCardCount();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paperName) + " landscape, sheet " + c.sheetName +
                     (c.fromSetup ? ", from the printer setup" : ", forced"));
        platform_testing::SetPrintSetupAnswer([&c](QPrinter& printer) {
            printer.setPageSize(QPageSize(c.paper));
            printer.setPageOrientation(c.fromSetup ? QPageLayout::Landscape : QPageLayout::Portrait);
            return true;
        });
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
        platform_testing::SetPrintSetupAnswer(nullptr);
        prop.SetOrientation(c.fromSetup ? 0 : 2);
        prop.TackPrint = c.sheet;
        const int across = sheets[c.sheet].Row;
        // The preview's pages: whole rows each, as many as fit.
        const std::vector<UINT> starts = PreviewPageStarts(Main(), card->m_printJob);
        ASSERT_GE(starts.size(), 2u);
        for (std::size_t p = 0; p + 1 < starts.size(); ++p)
            EXPECT_EQ(starts[p + 1] - starts[p], static_cast<UINT>(across * c.rowsPerPage)) << "page " << p + 1;
        CString pdf;
        pdf.Format("%s/labels%d.pdf", files.c_str(), n++);
        PrintToPdf(Main(), pdf);
        const std::vector<PdfPage> pages = PdfPagesOf(ToQString(pdf), true);
        ASSERT_EQ(pages.size(), starts.size()) << "the paper gets the preview's pages";
        QString all;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_GT(pages[p].paper.width(), pages[p].paper.height()) << "page " << p + 1;
            // Each page holds the names of the preview's cards on it.
            const int last = p + 1 < starts.size() ? static_cast<int>(starts[p + 1]) - 1 : cards - 1;
            EXPECT_TRUE(HoldsCards(pages[p].text, data, 0, static_cast<int>(starts[p]), last)) << "page " << p + 1;
            all += pages[p].text;
        }
        // Every value of every card, whole.
        all = Unspaced(all);
        for (int k = 0; k < cards; ++k)
            for (int i = 0; i < data.GetItemCount(); ++i)
                EXPECT_TRUE(all.contains(Unspaced(ToQString(data.GetItemValue(k, i, FALSE, FALSE)))))
                    << "card " << k + 1 << ", item " << i + 1 << " is not printed whole";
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
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);  // the first file's list too
    auto* list = dynamic_cast<CQueltGridView*>(doc->FindGridView());
    ASSERT_NE(list, nullptr);
    CMDIChildWnd* listFrame = Main()->MDIGetActive();
    const CString pdf = CString(files.c_str()) + "/first.pdf";
    for (const bool fromList : {false, true}) {
        for (const UINT command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
            SCOPED_TRACE(std::string(fromList ? "list " : "card form ") + (command == ID_FILE_PRINT ? "print" : "preview"));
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
            if (command == ID_FILE_PRINT) {
                PrintToPdf(Main(), pdf);
                EXPECT_TRUE(QFileInfo::exists(ToQString(pdf)));
            } else {
                Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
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
// Printing to a PDF file whose name holds another user's link (a folder others can write),
// leading to a private file of the user: the PDF takes the link's place, the private file stays
// as it was.
TEST_F(Shell, APdfPrintedOverAnotherUsersLinkReplacesTheLink) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    ASSERT_TRUE(Start({Sample()}));
    ASSERT_NE(ActiveDoc(), nullptr);
    PrintEveryItem(ActiveDoc()->GetData());
    const std::string privateDir = dir + "/private", secret = privateDir + "/secret.txt";
    ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    Put(secret, "private\n");
    const std::string path = files + "/book.pdf";
    ASSERT_EQ(::symlink(secret.c_str(), path.c_str()), 0);
    ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
    OverwriteAnswered overwrite;
    PrintToPdf(Main(), CString(path.c_str()));
    EXPECT_EQ(Slurp(secret), "private\n");
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Slurp(path).rfind("%PDF", 0), 0u);
}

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
    // The old file differs from any new print, which may come out byte for byte the same
    // within one second (a PDF's time counts seconds).
    const std::string old = Slurp(path) + "% the old file\n";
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
        if (!kept) {
            EXPECT_GT(PdfPages(ToQString(pdf)), 0) << "the file is neither the old nor a whole new one";
        }
        if (host.Questions().size() > told) {
            // Told when the file could not be begun, or not written to its end; a refusal to
            // make or rename a file in the folder names the folder.
            const CString& text = host.Questions().back().text;
            const CString named = errors[n % 4] == EACCES && text.Find(pdf) < 0 ? CString(files.c_str()) : pdf;
            EXPECT_TRUE(text.Find(SJ("印刷を開始できませんでした。\n") + named + " - ") == 0 ||
                        text.Find(SJ("印刷できませんでした。\n") + named + " - ") == 0)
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
    EXPECT_EQ(app->ExitInstance(), 1) << "the exit status of a print that did not come out";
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
