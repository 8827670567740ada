#include "WinApp.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QObject>

#include "CmdUI.h"
#include "CommandLineInfo.h"
#include "Codec932.h"
#include "DesktopInputMethod.h"
#include "DocManager.h"
#include "Document.h"
#include "EndRequestWatch.h"
#include "Exceptions.h"
#include "FrameWnd.h"
#include "HostServices.h"
#include "Paths.h"
#include "ProfileStore.h"
#include "RecentFileList.h"
#include "StringTable.h"
#include "View.h"
#include "Wnd.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {
CWinApp* g_app = nullptr;

bool PathExists(const CString& path) {
    std::string fs;
    struct stat st {};
    return ToFsPath(path, fs) && ::stat(fs.c_str(), &st) == 0;
}
}  // namespace

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

// The idle pass: the toolkit's loop says when it is about to wait and when it woke up.
struct CWinApp::IdleDriver {
    QObject context;
    bool pending = true;  // an event came since the last pass
    bool running = false;
};

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    // A pipe whose reader has gone fails the write (EPIPE), which the writer reports; the
    // signal's default would end the program with every open document.
    ::signal(SIGPIPE, SIG_IGN);
    if (const CString* title = FindStringResource(AFX_IDS_APP_TITLE)) m_strAppName = *title;
    if (m_strAppName.IsEmpty() && lpszAppName) m_strAppName = lpszAppName;
    g_app = this;
}

CWinApp::~CWinApp() {
    m_pEndWatch.reset();
    StopIdleProcessing();
    delete m_pDocManager;
    delete m_pRecentFileList;
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    StartIdleProcessing();
    QApplication::exec();
    StopIdleProcessing();
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
    return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->OnIdleUpdateCmdUI();
        return TRUE;
    }
    return FALSE;
}

void CWinApp::StartIdleProcessing() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (m_idle || !dispatcher) return;
    m_idle = std::make_unique<IdleDriver>();
    IdleDriver* idle = m_idle.get();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &idle->context,
                     [idle] { idle->pending = true; });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &idle->context,
                     [this, idle] {
                         if (!idle->pending || idle->running) return;
                         idle->pending = false;
                         idle->running = true;
                         LONG count = 0;
                         while (OnIdle(count++)) {
                         }
                         idle->running = false;
                     });
}

void CWinApp::StopIdleProcessing() { m_idle.reset(); }

// ---------------------------------------------------------------------------------------------
// Documents.

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!m_pDocManager) m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return m_pDocManager->GetNextDocTemplate(pos);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew() {
    if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---------------------------------------------------------------------------------------------
// The desktop's requests to end the program.

void CWinApp::WatchEndRequests() {
    m_pEndWatch.reset();
    m_pEndWatch = std::make_unique<CEndRequestWatch>([this] { OnEndRequest(); },
                                                     [this] { return OnQueryEndSession() != FALSE; });
}

BOOL CWinApp::OnQueryEndSession() { return SaveAllModified(); }

void CWinApp::OnEndRequest() {
    // The close of an earlier request asks already.
    if (m_bEnding || !m_pMainWnd) return;
    // An open menu goes; a handler that runs (a command, a wait inside one) or a modal window
    // would lose its windows under it: the close waits for them.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (DispatchNesting() > 0 || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget()) {
        m_pEndWatch->RetryLater();
        return;
    }
    m_bEnding = TRUE;
    m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    m_bEnding = FALSE;
}

void CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList) return;
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    const CString name = (*m_pRecentFileList)[index];
    if (name.IsEmpty()) return;
    // An entry that no longer opens is dropped.
    if (!OpenDocumentFile(name)) m_pRecentFileList->Remove(index);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (!m_pRecentFileList)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

// ---------------------------------------------------------------------------------------------
// The command line.

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    const size_t n = m_args.size();
    for (size_t i = 0; i < n; ++i) {
        const CString& word = m_args[i];
        const bool last = i + 1 == n;
        if (word.GetLength() > 1 && word[0] == '-') {
            rCmdInfo.ParseParam(word.Mid(1), TRUE, last);
        } else if (word.GetLength() > 1 && word[0] == '/' &&
                   rCmdInfo.IsSwitchName(word.Mid(1)) && !PathExists(word)) {
            rCmdInfo.ParseParam(word.Mid(1), TRUE, last);
        } else {
            rCmdInfo.ParseParam(word, FALSE, last);
        }
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    BOOL result = TRUE;
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
            if (!m_pMainWnd) result = FALSE;
            break;
        case CCommandLineInfo::FileOpen:
            if (!OpenDocumentFile(rCmdInfo.m_strFileName)) result = FALSE;
            break;
        case CCommandLineInfo::FilePrint:
        case CCommandLineInfo::FilePrintTo: {
            // Prints without a dialog, closes the document and ends the program.
            CDocument* doc = OpenDocumentFile(rCmdInfo.m_strFileName);
            BOOL printed = FALSE;
            if (doc) {
                printed = PrintDocumentDirect(doc, rCmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo
                                                       ? rCmdInfo.m_strPrinterName.GetString()
                                                       : nullptr);
                doc->OnCloseDocument();
            }
            // A script that printed learns from the exit status whether the pages came out.
            if (!printed) m_nExitCode = 1;
            result = FALSE;
            break;
        }
        case CCommandLineInfo::AppUnregister:
            // Nothing is registered at start-up, so there is nothing to take back.
            result = FALSE;
            break;
        default:
            break;
    }
    return result;
}

BOOL CWinApp::PrintDocumentDirect(CDocument* pDoc, LPCTSTR lpszPrinterName) {
    CView* view = nullptr;
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        if (CFrameWnd* active = frame->GetActiveFrame()) view = active->GetActiveView();
    if (!view || view->GetDocument() != pDoc) {
        POSITION pos = pDoc->GetFirstViewPosition();
        view = pos ? pDoc->GetNextView(pos) : nullptr;
    }
    // The pages hold the document's values (in a PDF file where there is no printer): held as
    // while a command of the document runs; a print the user declines prints nothing.
    const COutputLeave::Holding held(pDoc->OutputValues());
    try {
        return view ? view->PrintDirect(lpszPrinterName) : FALSE;
    } catch (const CUserException&) {
        return FALSE;
    }
}

// ---------------------------------------------------------------------------------------------
// Help.

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->WinHelp(dwData, nCmd);
}

void CWinApp::OnHelpIndex() { WinHelp(0, HELP_INDEX); }
void CWinApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }
void CWinApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }

void CWinApp::OnHelp() {
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->OnHelp();
}

void CWinApp::OnContextHelp() { OnHelp(); }

// ---------------------------------------------------------------------------------------------
// The profile.

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    return GetProfileStore().GetProfileInt(lpszSection, lpszEntry, nDefault);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    return GetProfileStore().GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    return GetProfileStore().WriteProfileInt(lpszSection, lpszEntry, nValue);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    return GetProfileStore().WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

void CWinApp::BeginWaitCursor() { GetHostServices().BeginWaitCursor(); }
void CWinApp::EndWaitCursor() { GetHostServices().EndWaitCursor(); }

// ---------------------------------------------------------------------------------------------

int AfxWinMain(CWinApp& app, int argc, char** argv) {
    // The browser engine's sandbox cannot start for the superuser, and without it the engine
    // ends the whole program when a card with an HTML item is shown. Card pages run no script
    // and reach no network, so the superuser's program runs the engine without that sandbox,
    // asked through the engine's own switches (the toolkit's variable for it would have the
    // toolkit say so on standard error at every start).
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.split(' ').contains("--no-sandbox"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
    }
    // The engine reports its set-up as information each time it starts; a normal run keeps that
    // off standard error (QT_LOGGING_RULES can still show it).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // The browser engine of HTML items shares the toolkit's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    // No display name is given to the toolkit: it would repeat it after every window title,
    // which the program builds with its name already.
    const QString appName = QString::fromUtf8(CStringToUtf8(app.m_strAppName).c_str());
    app.m_args.clear();
    for (int i = 1; i < argc; ++i) {
        CString word;
        if (!FromFsPath(argv[i], word)) {
            // A name code page 932 cannot hold would reach another file: it is refused.
            QMessageBox::warning(nullptr, appName,
                                 QString::fromUtf8(CStringToUtf8(SJ("このファイル名は扱えません - "))
                                                       .c_str()) +
                                     QString::fromLocal8Bit(argv[i]));
            continue;
        }
        app.m_args.push_back(word);
    }
    int code;
    if (!app.InitInstance()) {
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        code = app.ExitInstance();
    } else {
        code = app.Run();
    }
    // The input method's answers for the closed windows come in before the toolkit ends.
    SettleDesktopInputMethod();
    return code;
}
