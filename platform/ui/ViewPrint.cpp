// The view's print loop: choosing the printer, then the overrides in the class library's order.
#include <algorithm>

#include <QPageSetupDialog>
#include <QPageSize>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

#include "Dialog.h"
#include "Exceptions.h"
#include "Document.h"
#include "FileSystem.h"
#include "Folders.h"
#include "HostServices.h"
#include "PrintDialog.h"
#include "PrintPreview.h"
#include "PrintQueue.h"
#include "PrinterDC.h"
#include "QtText.h"
#include "Codec932.h"
#include "View.h"
#include "WinApp.h"
#include "WindowFocusKeeper.h"

namespace {
// A printer for one job, from the run's printer setup: its printer, paper, orientation, colour
// and sides.
std::shared_ptr<QPrinter> NewPrinter() {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    if (CWinApp* app = AfxGetApp()) {
        const std::shared_ptr<QPrinter> setup = app->GetPrinterSetup();
        if (!setup->printerName().isEmpty()) printer->setPrinterName(setup->printerName());
        printer->setPageLayout(setup->pageLayout());
        printer->setColorMode(setup->colorMode());
        printer->setDuplex(setup->duplex());
    }
    return printer;
}

// The printer chosen in the print dialog, with its paper, orientation, colour and sides, becomes
// the run's printer setup: later prints and previews start from it, as they would after the
// printer setup command. A file chosen instead of a printer changes nothing; the pages and
// copies belong to the one print.
void KeepChosenPrinter(const QPrinter& chosen) {
    CWinApp* app = AfxGetApp();
    if (!app || chosen.outputFormat() != QPrinter::NativeFormat || chosen.printerName().isEmpty()) return;
    const std::shared_ptr<QPrinter> setup = app->GetPrinterSetup();
    setup->setPrinterName(chosen.printerName());
    setup->setPageLayout(chosen.pageLayout());
    setup->setColorMode(chosen.colorMode());
    setup->setDuplex(chosen.duplex());
}

bool HavePrinters() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

// "<path without its extension>.pdf", else "... (2).pdf" and so on: a name no file has yet, so
// that a PDF never overwrites a file, the card file itself included.
CString FreePdfName(CString path) {
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    if (dot > slash) path = path.Left(dot);
    CString out = path + ".pdf";
    for (int n = 2; GetFileAttributes(out) != INVALID_FILE_ATTRIBUTES; ++n) {
        CString number;
        number.Format("%d", n);
        out = path + " (" + number + ").pdf";
    }
    return out;
}

// A print that did not come out, told with the file or printer and the reason when the device
// knows them.
void TellPrintFailed(const CString& what, CDC* pDC) {
    CString text = what;
    if (const auto* printer = dynamic_cast<const CPrinterDC*>(pDC); printer && !printer->GetFailure().IsEmpty())
        text += "\n" + printer->GetFailure();
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The main window is disabled while a job runs, so that nothing changes the document.
class MainWindowDisabled {
public:
    MainWindowDisabled() : m_wnd(AfxGetMainWnd()) {
        if (m_wnd) m_wasEnabled = !m_wnd->EnableWindow(FALSE);
    }
    ~MainWindowDisabled() {
        if (m_wnd && m_wasEnabled) m_wnd->EnableWindow(TRUE);
    }
    MainWindowDisabled(const MainWindowDisabled&) = delete;
    MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

private:
    CWnd* m_wnd;
    bool m_wasEnabled = false;
};
}  // namespace

bool CPrintInfo::PrintsToFile() const {
    return m_printer && !m_printer->outputFileName().isEmpty();
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    auto printer = NewPrinter();
    if (pInfo->m_bDirect || pInfo->m_bPreview) {
        if (!pInfo->m_strPrinterName.IsEmpty()) {
            const QString name = ToQString(pInfo->m_strPrinterName);
            if (!QPrinterInfo::availablePrinterNames().contains(name)) {
                AfxMessageBox(SJ("プリンタが見つかりません: ") + pInfo->m_strPrinterName,
                              MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
            printer->setPrinterName(name);
        } else if (!HavePrinters() && !pInfo->m_bPreview) {
            // No printer at all: a PDF file beside the document.
            const CString path = m_pDocument ? m_pDocument->GetPathName() : CString();
            if (path.IsEmpty()) return FALSE;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(ToQString(FreePdfName(path)));
        }
        pInfo->m_printer = printer;
        return TRUE;
    }
    // Printing into a file offers a PDF file named after the document, in its folder (in the
    // documents folder for a new file), as the save dialogs open there; without a printer it is
    // the dialog's choice already.
    CString path = m_pDocument ? m_pDocument->GetPathName() : CString();
    if (path.IsEmpty()) {
        CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
        if (title.IsEmpty()) title = "quelt";
        CString documents;
        if (!GetSpecialFolderPath(CSIDL_PERSONAL, documents)) documents = FromQString(QDir::homePath());
        path = documents + "/" + title;
    }
    const CString pdf = FreePdfName(path);
    if (!HavePrinters()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(ToQString(pdf));
    }
    CPrintDialog dlg(printer, this);
    dlg.OfferFileName(pdf);
    dlg.m_pd.nMinPage = static_cast<WORD>(std::clamp<UINT>(pInfo->m_nMinPage, 1, 0xFFFF));
    dlg.m_pd.nMaxPage = static_cast<WORD>(std::clamp<UINT>(pInfo->m_nMaxPage, 1, 0xFFFF));
    if (dlg.DoModal() != IDOK) return FALSE;
    KeepChosenPrinter(*printer);
    if (!printer->supportsMultipleCopies() && dlg.GetCopies() > 1) {
        // Copies the printer cannot make: the loop prints the pages again.
        pInfo->m_nCopies = static_cast<UINT>(dlg.GetCopies());
        printer->setCopyCount(1);
    }
    if (dlg.PrintRange()) {
        pInfo->m_nFromPage = static_cast<UINT>(dlg.GetFromPage());
        pInfo->m_nToPage = static_cast<UINT>(dlg.GetToPage());
    }
    pInfo->m_printer = printer;
    return TRUE;
}

BOOL CView::PrintPages(CDC* pDC, CPrintInfo* pInfo, UINT from, UINT to, const CString& title) {
    IHostServices& host = GetHostServices();
    pInfo->m_bContinuePrinting = TRUE;
    for (pInfo->m_nCurPage = from; pInfo->m_nCurPage <= to; ++pInfo->m_nCurPage) {
        CString status;
        status.Format(SJ("%s\n%u ページ目を印刷しています"), title.GetString(), pInfo->m_nCurPage);
        host.SetProgressText(status);
        host.SetProgressPos(static_cast<int>(pInfo->m_nCurPage));
        host.PumpMessages();
        if (host.IsProgressCancelled()) return FALSE;
        OnPrepareDC(pDC, pInfo);
        if (!pInfo->m_bContinuePrinting) break;
        if (pDC->StartPage() <= 0) return FALSE;
        pInfo->m_rectDraw.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
        OnPrint(pDC, pInfo);
        if (pDC->EndPage() <= 0) return FALSE;
    }
    return TRUE;
}

BOOL CView::RunPrintLoop(CDC* pDC, CPrintInfo* pInfo) {
    const CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    int started = 0;
    try {
        started = pDC->StartDoc(title);
    } catch (const CUserException&) {
        // The user would not have a file written (COutputLeave): the print ends unstarted.
        OnEndPrinting(pDC, pInfo);
        throw;
    }
    if (started <= 0) {
        OnEndPrinting(pDC, pInfo);
        TellPrintFailed(SJ("印刷を開始できませんでした。"), pDC);
        return FALSE;
    }
    MainWindowDisabled disabled;
    OnBeginPrinting(pDC, pInfo);
    IHostServices& host = GetHostServices();
    const UINT from = std::max(pInfo->GetFromPage(), pInfo->GetMinPage());
    const UINT to = pInfo->GetLastPage();
    // The bar goes from the first page to the last; while the view does not know its page
    // count, it only shows that the print goes on, and the text counts the pages.
    const bool counted = to != CPrintInfo().GetLastPage() && to >= from && to - from < 0xFFFF;
    host.BeginProgress(SJ("印刷中"), title, counted ? static_cast<int>(from) - 1 : 0,
                       counted ? static_cast<int>(to) : 0, true);
    bool stopped = false, cancelled = false;
    for (UINT copy = 0; copy < std::max<UINT>(1, pInfo->m_nCopies) && !stopped; ++copy) {
        stopped = !PrintPages(pDC, pInfo, from, to, title);
        // A page the device refused is a failure; the user's Cancel is not.
        cancelled = stopped && host.IsProgressCancelled();
    }
    host.EndProgress();
    const bool ended = stopped ? (pDC->AbortDoc(), false) : pDC->EndDoc() > 0;
    OnEndPrinting(pDC, pInfo);
    if (!ended && !cancelled) TellPrintFailed(SJ("印刷できませんでした。"), pDC);
    return ended ? TRUE : FALSE;
}

void CView::OnFilePrint() {
    // The window printed from keeps the activation and its focus, whatever the dialogs and the
    // job did to them.
    WindowFocusKeeper kept;
    CPrintInfo info;
    try {
        if (OnPreparePrinting(&info) && info.m_printer) {
            CPrinterDC dc(info.m_printer);
            RunPrintLoop(&dc, &info);
        }
    } catch (const CUserException&) {
        kept.Restore();
        throw;
    }
    kept.Restore();
}

namespace {
std::function<bool(QPrinter&)>& PrintSetupAnswer() {
    static std::function<bool(QPrinter&)> answer;
    return answer;
}
}  // namespace

void platform_testing::SetPrintSetupAnswer(std::function<bool(QPrinter&)> answer) {
    PrintSetupAnswer() = std::move(answer);
}

std::shared_ptr<QPrinter> CWinApp::GetPrinterSetup() {
    if (!m_printerSetup) {
        m_printerSetup = std::make_shared<QPrinter>(QPrinter::HighResolution);
        m_printerSetup->setPageSize(QPageSize(QPageSize::A4));
    }
    return m_printerSetup;
}

void CWinApp::OnFilePrintSetup() {
    const std::shared_ptr<QPrinter> setup = GetPrinterSetup();
    if (PrintSetupAnswer()) {
        PrintSetupAnswer()(*setup);
        return;
    }
    // Without a printer of the desktop's the setup is the PDF printer's, which the toolkit's page
    // setup serves whole (every paper size) while it says on standard error that it cannot: that
    // one line is dropped, any other passes on.
    static QtMessageHandler passOn = nullptr;
    passOn = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.startsWith(QLatin1String("QPageSetupDialog: Cannot be used on non-native printers"))) return;
        if (passOn) passOn(type, context, text);
    });
    QPageSetupDialog dlg(setup.get(), ModalOwnerWindow(nullptr));
    qInstallMessageHandler(passOn);
    dlg.exec();
}

void CView::OnFilePrintPreview() { CPrintPreview::Open(this); }

BOOL CView::PrintDirect(LPCTSTR lpszPrinterName) {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    if (lpszPrinterName) info.m_strPrinterName = lpszPrinterName;
    if (!OnPreparePrinting(&info) || !info.m_printer) return FALSE;
    CPrinterDC dc(info.m_printer);
    if (!RunPrintLoop(&dc, &info)) return FALSE;
    if (info.m_printer->outputFormat() == QPrinter::PdfFormat) {
        // No printer to print on: the pages went into a file, which the user is told.
        AfxMessageBox(PrintQueue::NoPrinterReason() + SJ("\n印刷したページはPDFファイルに保存しました:\n") +
                          FromQString(info.m_printer->outputFileName()),
                      MB_OK | MB_ICONINFORMATION);
    }
    return TRUE;
}
