// CQueltApp::InitInstance: the start-up, step by step.
#include <clocale>
#include <cstdlib>
#include <ctime>

#include <algorithm>

#include "CalcFunction.h"
#include "CardDbHost.h"
#include "CommandIds.h"
#include "CommandLineInfo.h"
#include "DesktopTime.h"
#include "DictServer.h"
#include "DocNetManager.h"
#include "ExportCommands.h"
#include "ImageKit.h"
#include "ItemListView.h"
#include "ListFrame.h"
#include "MDIChildWnd.h"
#include "MainFrame.h"
#include "MultiDocTemplate.h"
#include "PathUtil.h"
#include "PrintJob.h"
#include "PrintView.h"
#include "PrnItemDlg.h"
#include "ProgramCalcFunctions.h"
#include "QueltHostServices.h"
#include "QueltApp.h"
#include "QueltCardDbHost.h"
#include "QueltCardFormHost.h"
#include "QueltCommandLineInfo.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltListViewHost.h"
#include "QueltView.h"
#include "RecentNetFileList.h"
#include "SecretServiceStore.h"
#include "StringTable.h"
#include "TimeFormat.h"
#include "ToolkitTranslations.h"

namespace {
// The program's functions join the catalogue once per process.
void RegisterCalcFunctions() {
    static bool done = false;
    if (done) return;
    done = true;
    AddProgramCalcFunctions(GetCalcFunctionArray());
}
}  // namespace

CFrameWnd* CQueltApp::CreateMainFrame() {
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(2, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void CQueltApp::ParseStartCommandLine(CCommandLineInfo& info) { ParseCommandLine(info); }

void CQueltApp::InstallHostServices() {
    m_pHost = std::make_unique<CQueltHostServices>();
    SetHostServices(m_pHost.get());
}

void CQueltApp::InstallSecretStore() {
    m_pSecretStore = std::make_unique<CSecretServiceStore>();
    SetSecretStore(m_pSecretStore.get());
}

BOOL CQueltApp::InitInstance() {
    // 1. The imaging library, before anything else.
    OnStartupStep(1);
    BindImageKit();
    // The toolkit's own dialogs and menus speak the program's language.
    InstallToolkitTranslations();
    RegisterProgramStrings();
    if (const CString* title = FindStringResource(AFX_IDS_APP_TITLE)) m_strAppName = *title;
    // Then the hosts: the toolkit's messages and questions, and what the card database
    // and the documents ask of the application.
    InstallHostServices();
    InstallSecretStore();
    m_pCardDbHost = std::make_unique<CQueltCardDbHost>(*this);
    m_pPreviousCardDbHost = SetCardDbHost(m_pCardDbHost.get());
    m_pPreviousDocHost = SetQueltDocHost(this);
    m_pListViewHost = std::make_unique<CQueltListViewHost>(*this);
    m_pPreviousListViewHost = SetListViewHost(m_pListViewHost.get());
    m_pPreviousPrintHost = SetPrintHost(this);
    // A setting that prints no item asks for its items before printing.
    CPrintJob::SetItemPrompt(&CPrnItemDlg::PromptBeforePrinting);
    InstallCardFormHost();
    m_bHostsInstalled = TRUE;

    // 3. Japan's time zone; numbers keep the C locale whatever the desktop's is.
    OnStartupStep(3);
    KeepDesktopTimeZone();  // the file dialogs show file times as the desktop does
    SetProcessTimeZone();
    std::setlocale(LC_NUMERIC, "C");

    // 4. The help pages beside the program.
    OnStartupStep(4);
    m_strHelpFilePath = GetModuleFolderPath("help");

    // 7. A running instance may take this start over.
    OnStartupStep(7);
    m_nSingleInstance = static_cast<int>(GetProfileInt("System", "SingleInstance", 1));
    // The running instance takes the command line, a print included: it prints the file and
    // tells what became of the pages.
    if (HandOverToRunningInstance()) return FALSE;
    // What earlier runs of this user's program left when they were killed.
    CDictServer::RemoveStaleRunFolders();

    // 8. The external programs.
    OnStartupStep(8);
    m_menuArray.SetSection("DirMenu");
    m_menuArray.Load();

    // 9. The child frames' show state.
    OnStartupStep(9);
    CQueltFrame::LoadShowCmd();
    CListFrame::LoadShowCmd();

    // 10. The recent files: none for System\MRU 0; never more than the menu's 16 ids.
    OnStartupStep(10);
    const int mru = std::clamp(static_cast<int>(GetProfileInt("System", "MRU", 10)), 0, 16);
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (mru != 0) {
        m_pRecentFileList = new CRecentNetFileList(0, "Recent File List", "File%d", mru, 30);
        m_pRecentFileList->ReadList();
    }

    // 11. Print preview's pages.
    OnStartupStep(11);
    m_nNumPreviewPages = static_cast<int>(GetProfileInt("Settings", "PreviewPages", 0));

    // 12. The document manager.
    OnStartupStep(12);
    delete m_pDocManager;
    m_pDocManager = new CDocNetManager;

    // 13. Keys and the command catalogue.
    OnStartupStep(13);
    LoadKeyCustomization();

    // 14. No new-file hand-over yet.
    OnStartupStep(14);
    m_nNewFileMode = 0;
    m_pNewFileSource = nullptr;

    // 15. The switches.
    OnStartupStep(15);
    ReadSwitches();

    // 16. The image plug-ins, when they are wanted.
    OnStartupStep(16);
    if (GetProfileInt("System", "UseSusiePlugin", 0) != 0)
        LoadImagePlugins(GetProfileString("System", "SusiePlugin", ""));

    // 17. The web account's name; its password is looked up in the desktop's secret store when
    // it is first needed, and is never kept in the profile.
    OnStartupStep(17);
    m_webAccount.m_strID = GetProfileString("System", "WebID", "");

    // 18. The program's calculation functions.
    OnStartupStep(18);
    RegisterCalcFunctions();

    // The commands of export and web publishing, which the documents offer what they do not
    // take themselves.
    m_pExportCommands = std::make_unique<CExportCommands>(m_webAccount);

    // 19. The card, list and print-layout templates.
    OnStartupStep(19);
    m_pCardTemplate = new CMultiDocTemplate(3, RUNTIME_CLASS(CQueltDoc), RUNTIME_CLASS(CQueltFrame),
                                            RUNTIME_CLASS(CQueltView));
    AddDocTemplate(m_pCardTemplate);
    m_pListTemplate = new CMultiDocTemplate(5, RUNTIME_CLASS(CQueltDoc), RUNTIME_CLASS(CListFrame),
                                            RUNTIME_CLASS(CQueltGridView));
    AddDocTemplate(m_pListTemplate);
    m_pPrintTemplate = new CMultiDocTemplate(154, RUNTIME_CLASS(CQueltDoc),
                                             RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CPrintView));
    AddDocTemplate(m_pPrintTemplate);

    // 20. The main frame.
    OnStartupStep(20);
    CFrameWnd* frame = CreateMainFrame();
    if (!frame) return FALSE;
    m_pMainWnd = frame;
    // Requests that later starts handed over before there was a window wait for it.
    if (!m_handOvers.empty()) frame->PostMessage(WM_COMMAND, ID_APP_HAND_OVER, 0);

    // 21. Its placement, shown as the system asked.
    OnStartupStep(21);
    const int showCmd = m_nCmdShow;
    m_nCmdShow = SW_HIDE;
    if (auto* main = dynamic_cast<CMainFrame*>(frame))
        main->RestorePlacement(showCmd);
    else
        frame->ShowWindow(showCmd);
    frame->UpdateWindow();

    // 22. Dropped files are opened; nothing is registered with the desktop.
    OnStartupStep(22);
    frame->DragAcceptFiles(TRUE);

    // 23. The command line.
    OnStartupStep(23);
    CQueltCommandLineInfo info;
    ParseStartCommandLine(info);

    // 24. The first document, as System\IniFileMode says.
    OnStartupStep(24);
    const int iniFileMode = static_cast<int>(GetProfileInt("System", "IniFileMode", 1));
    const bool named = info.m_nShellCommand != CCommandLineInfo::FileNew;
    // A named file that cannot be opened has been reported by its document; the program runs on
    // without it, as after a failed File Open. Other commands that fail end the start.
    auto process = [&] {
        return ProcessShellCommand(info) || info.m_nShellCommand == CCommandLineInfo::FileOpen;
    };
    if (iniFileMode == 1) {
        if (named) {
            m_nCommandLineCard = CommandLineCardNumber(info);
            if (!process()) return FALSE;
        } else {
            const CString last = GetProfileString("System", "IniFile", "");
            if (last.IsEmpty())
                OnFileNew();
            else
                OpenDocumentFile(last);
        }
    } else if (iniFileMode == 0 || named) {
        if (!process()) return FALSE;
    }

    // 25. The show command back; the window brought up to date.
    OnStartupStep(25);
    m_nCmdShow = showCmd;
    if (m_pMainWnd) m_pMainWnd->UpdateWindow();
    // From here on the desktop's end (SIGTERM, the session manager) asks as 終了 does.
    WatchEndRequests();
    return TRUE;
}
