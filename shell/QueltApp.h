#pragma once
// CQueltApp: the program's application object. It starts the program in a fixed order, keeps
// the program-wide switches and lists, registers the card, list and print-layout templates,
// opens files (the road every file takes), and routes help.
#include <deque>
#include <memory>
#include <vector>

#include "CString.h"
#include "Collections.h"
#include "HandOverMessages.h"
#include "HaskoMenuArray.h"
#include "InstanceServer.h"
#include "KeycustArray.h"
#include "ListViewHost.h"
#include "PrintHost.h"
#include "PrintLabelList.h"
#include "QueltDocHost.h"
#include "WebAccount.h"
#include "WinApp.h"

class CCommandLineInfo;
class CDocTemplate;
class CFrameWnd;
class CQueltDoc;
class CQtHostServices;
class CQueltData;

class CQueltCardDbHost;
class CExportCommands;
class ISecretStore;

class CQueltApp : public CWinApp, public IQueltDocHost, public IPrintHost {
public:
    CQueltApp();
    ~CQueltApp() override;

    BOOL InitInstance() override;
    // The class library's idle work, then command ID_FUNCBAR_REFRESH sent to the main window at every call.
    BOOL OnIdle(LONG lCount) override;
    // Saves the external programs and the child frames' show state.
    int ExitInstance() override;
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    // Context help (1) and the index setting (5) are dropped; the rest goes to the main window.
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    // A help topic, past the filter above (the Help buttons of dialogs use it).
    void ShowHelpTopic(HelpTopic topic) override;
    // The colour dialog with black chosen; the chosen colour as "RRGGBB", or the current value.
    CString PickColorHex(const CString& current) override;

    // Opening documents.
    CQueltDoc* FindOpenDocument(const CString& path);
    CQueltDoc* FindDocumentInTemplate(CDocTemplate* pTemplate, const CString& path);
    void ActivateDocument(CDocument* pDoc);
    // The default extension and the save dialog's filter list are the document host's own.
    // The open dialog's filter list, and the open mode its entry gives.
    static CString BuildOpenFilter();
    static int OpenModeFromFilterIndex(int index, int customCount);

    // IQueltDocHost.
    int TakePendingOpenMode() override;
    int TakeCommandLineCardNumber() override;
    int GetPendingNewFileMode() override { return m_nNewFileMode; }
    BOOL GetPasteAsTab() override { return m_nPasteAsTab; }
    CQueltData* GetNewFileSource() override { return m_pNewFileSource; }
    void NewFileTaken() override {
        m_nNewFileMode = 0;
        m_pNewFileSource = nullptr;
    }
    CDocTemplate* GetCardTemplate() override { return m_pCardTemplate; }
    CHaskoMenuArray* GetExternalPrograms() override { return &m_menuArray; }
    // Hands the card data over as new-file mode 2 and opens a new document through the list or
    // the card template; the hand-over is gone afterwards, whatever became of the document.
    CDocument* OpenNewCardData(CQueltData& data, BOOL listForm) override;
    // The export commands, bound to the document.
    CCmdTarget* GetExportCommands(CQueltDoc& doc) override;
    // The program-wide label sheets, read from their file while the list is empty.
    CPrintLabelList& LoadLabelDefinitions() override {
        m_labelList.Load();
        return m_labelList;
    }
    int GetDefaultIme() override { return m_nDefaultIme; }

    // Commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePasteCsv();
    void OnFilePasteTab();
    // The recent-file deletion dialog and the list of user-defined text formats.
    void OnRecentDelete();
    void OnFileCustomList();
    void OnAppAbout();
    // The file association dialog, then the registration of each extension ticked.
    void OnFileAssociation();
    // ID_WEB_ACCOUNT: the web file service's account.
    void OnWebAccount();

    // Keys: the key table, and the command catalogue (display names and command ids, parallel).
    // The table lives until ExitInstance, which lets it record its path while the profile store
    // is still there.
    CKeycustArray& GetKeys() { return *m_pKeys; }
    void AddDefaultKeyBindings();
    std::unique_ptr<CKeycustArray> m_pKeys = std::make_unique<CKeycustArray>();
    CStringArray m_catalogueNames;
    CUIntArray m_catalogueIds;

    // Requests handed over by later starts, oldest first; command ID_APP_HAND_OVER takes them.
    BOOL TakeHandOver(HandOverRequest& request);
    // Opens what a handed-over command line names, as at start, and raises the main window.
    void OpenHandOver(const HandOverRequest& request);
    // Opens the requests waiting, one at a time: a request that comes while one is opened (its
    // question or dialog open) or while the box of their messages is open waits for it. Between
    // two requests the window repaints and runs its timers; the user's input waits for the
    // last. What they tell (a file that does not open, and why; a file opened read-only) is told
    // in one box, once no request has come for a moment (m_nHandOverSettleMs); a box is never
    // opened over another's.
    void ServeHandOvers();

    CHaskoMenuArray m_menuArray;  // the external programs (section DirMenu)
    // The web file service's account: its ID from System\WebID, its password from the desktop's
    // secret store (never from the profile).
    CWebAccount m_webAccount;
    CDocTemplate* m_pCardTemplate = nullptr;
    CDocTemplate* m_pListTemplate = nullptr;
    CDocTemplate* m_pPrintTemplate = nullptr;

    // The one-shot hand-overs to the next document.
    int m_nPendingOpenMode = -1;
    int m_nNewFileMode = 0;
    int m_nPasteAsTab = 0;
    CQueltData* m_pNewFileSource = nullptr;
    int m_nCommandLineCard = 0;

    // The switches read at start (their table is in QueltAppSwitches.cpp).
    int m_nCard = 0;
    int m_nListDirect = 0;
    int m_nMaxTate = 8;
    int m_nDefaultIme = 0;
    int m_nCursorMove = 1;
    int m_nCursorRightMove = 0;
    int m_nItemPosMode = 0;
    int m_nPreviewHeight = 300;
    int m_nPreviewWidth = 300;
    int m_nListEnter = 0;
    int m_nEditEdge = 1;
    int m_nComboInit = 1;
    int m_nFocusSkip = 1;
    int m_nQuartAlert = 0;
    int m_nQuartCheck = 1;
    int m_nEditKeyNormal = 1;
    int m_nNoEnterSingle = 0;
    int m_nReadProgress = 1;
    int m_nGridCombobox = 1;
    int m_nHtmlHeight = 300;
    int m_nHtmlWidth = 500;
    int m_nSingleInstance = 1;

    // A switch: where it lives in the profile, its default, its member.
    struct Switch {
        const char* section;
        const char* key;
        int defaultValue;
        int CQueltApp::*member;
    };
    // The switches in the order start-up reads them.
    static const Switch* Switches(int& count);
    void ReadSwitches();
    // The member of the switch a profile value stands for (System\SingleInstance included);
    // null for a value that is no switch.
    int* SwitchMember(LPCTSTR section, LPCTSTR key);

    // The image plug-ins of a folder join the program's set (start-up and the options).
    virtual void LoadImagePlugins(const CString& folder);

protected:
    // The toolkit's message boxes, questions and progress as the host services (tests keep a
    // scripted host instead).
    virtual void InstallHostServices();
    // The desktop's Secret Service as the secret store (tests keep none, or their own).
    virtual void InstallSecretStore();
    // Each step of the start-up, as it begins (tests record the order).
    virtual void OnStartupStep(int step) {}
    // Makes the main frame (start-up step 20); null when it cannot be made.
    virtual CFrameWnd* CreateMainFrame();
    // The single-instance channel (step 7): a running instance takes the command line over when
    // System\SingleInstance is 1 (TRUE ends this start); otherwise this process serves the
    // channel when nobody does.
    virtual BOOL HandOverToRunningInstance();
    // How long that start waits for a running instance's answer.
    int m_nHandOverTimeoutMs = kHandOverTimeoutMs;
    // How long the messages of handed-over requests wait for a further request.
    int m_nHandOverSettleMs = 400;
    // The key table, the command catalogue and the built-in bindings (step 13).
    virtual void LoadKeyCustomization();
    // The command line (step 23) and the card number its J switch gave (step 24).
    virtual void ParseStartCommandLine(CCommandLineInfo& info);
    virtual int CommandLineCardNumber(const CCommandLineInfo& info);

private:
    std::unique_ptr<CInstanceServer> m_pInstanceServer;
    std::deque<HandOverRequest> m_handOvers;
    // The box of the hand-overs' messages: tells them unless a request is under way.
    void TellHandOverMessages();
    bool m_bServingHandOvers = false;  // a request is opened, or the box is open
    std::vector<CHandOverMessages::Told> m_handOverMessages;  // not told yet
    unsigned m_nHandOverTelling = 0;                          // the box scheduled last
    std::unique_ptr<CQtHostServices> m_pHost;
    std::unique_ptr<ISecretStore> m_pSecretStore;
    std::unique_ptr<CExportCommands> m_pExportCommands;
    std::unique_ptr<CQueltCardDbHost> m_pCardDbHost;
    class ICardDbHost* m_pPreviousCardDbHost = nullptr;
    IQueltDocHost* m_pPreviousDocHost = nullptr;
    std::unique_ptr<IListViewHost> m_pListViewHost;
    IListViewHost* m_pPreviousListViewHost = nullptr;
    IPrintHost* m_pPreviousPrintHost = nullptr;
    CPrintLabelList m_labelList;  // the label sheets, read on first use
    BOOL m_bHostsInstalled = FALSE;
    CString m_strLastOpenFolder;  // the folder of the file last chosen in File Open

    DECLARE_MESSAGE_MAP()
};

// The application object.
CQueltApp* QueltApp();
// Registers the program's string table.
void RegisterProgramStrings();
