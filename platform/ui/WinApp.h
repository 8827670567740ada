#pragma once
// CWinApp: the one application object. It starts the program (InitInstance), runs the toolkit's
// event loop with an idle pass whenever the loop is about to wait (OnIdle, again while it
// returns TRUE, then not until the next event), and ends it (ExitInstance). It owns the
// document templates (through the document manager) and the recent-file list, opens files from
// the command line, routes help, and is the last stop of the command routing.
#include <functional>
#include <memory>
#include <vector>

#include "CString.h"
#include "CmdTarget.h"
#include "StandardIds.h"

class QPrinter;

class CCmdUI;
class CCommandLineInfo;
class CDocManager;
class CDocTemplate;
class CDocument;
class CEndRequestWatch;
class CRecentFileList;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The application's name (also the profile's key name); empty takes string 57344.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    CString m_strAppName;
    CWnd* m_pMainWnd = nullptr;
    // How the main window is to be shown (the desktop gives no show command: normal).
    int m_nCmdShow = SW_SHOWNORMAL;
    CString m_strHelpFilePath;
    CRecentFileList* m_pRecentFileList = nullptr;
    CDocManager* m_pDocManager = nullptr;
    // Pages shown side by side in print preview (0: the class library's choice).
    int m_nNumPreviewPages = 0;
    // The words of the command line after the program's name (code page 932).
    std::vector<CString> m_args;
    // The process's exit status, which ExitInstance returns: 0, or 1 once a print asked for on
    // the command line did not come out.
    int m_nExitCode = 0;

    virtual BOOL InitInstance();
    // The event loop; returns ExitInstance's result.
    virtual int Run();
    virtual int ExitInstance();
    // Idle work: with count 0 the main frame's bars and caption are brought up to date (TRUE:
    // call again); then FALSE.
    virtual BOOL OnIdle(LONG lCount);
    // Lets the idle pass run while the toolkit's loop waits (Run does this; tests may too).
    void StartIdleProcessing();
    void StopIdleProcessing();

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    // The command line.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Opens what the command line names: FALSE when that fails (a file that cannot be opened).
    // /dde is ignored; print commands print the file without a dialog and give FALSE, with the
    // exit status 1 when the print did not come out.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Prints an open document without a dialog, from its active view (else its first), on the
    // named printer or the default one; whether the pages came out.
    BOOL PrintDocumentDirect(CDocument* pDoc, LPCTSTR lpszPrinterName);

    // Help: WinHelp goes to the main window's help.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // The profile.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    // Commands the program maps.
    void OnFileNew();
    void OnFileOpen();
    // ID_FILE_PRINT_SETUP: the page setup of the printer every print of this run starts from.
    void OnFilePrintSetup();
    // That printer setup, made on first use (the default printer, A4).
    std::shared_ptr<QPrinter> GetPrinterSetup();
    void OnAppExit();
    void OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    void OnHelpIndex();
    void OnHelpFinder();
    void OnHelpUsing();
    void OnHelp();
    void OnContextHelp();

    // The wait cursor.
    void BeginWaitCursor();
    void EndWaitCursor();

    // The desktop's requests to end the program, answered from now on. SIGTERM (the log-out's,
    // the shutdown's) closes as 終了 does: each modified document asks, and a cancelled question
    // keeps the program running. The close waits while a handler or a modal window runs, and a
    // request that comes while its close asks is dropped. The session manager's commit-data
    // request asks with OnQueryEndSession, and a cancel there cancels the log-out. The signal's
    // former action comes back with the application object.
    void WatchEndRequests();
    // Whether the session may end: each modified document asks (the frame's answer to the end
    // of a session).
    virtual BOOL OnQueryEndSession();

private:
    struct IdleDriver;
    std::unique_ptr<IdleDriver> m_idle;
    std::unique_ptr<CEndRequestWatch> m_pEndWatch;
    BOOL m_bEnding = FALSE;  // the close a SIGTERM started is running
    // A SIGTERM arrived (or waited): the close, once nothing runs that it would cut short.
    void OnEndRequest();
    std::shared_ptr<QPrinter> m_printerSetup;

    DECLARE_MESSAGE_MAP()
};

namespace platform_testing {
// Answers the page setup dialog in its place: changes the printer, returns whether it was OK.
void SetPrintSetupAnswer(std::function<bool(QPrinter&)> answer);
}  // namespace platform_testing

// The application object (the last one made), and its main window.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The program's entry: the toolkit's application, the command line, InitInstance, Run.
int AfxWinMain(CWinApp& app, int argc, char** argv);
