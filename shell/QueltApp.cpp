// CQueltApp: construction, the command map, the switches, idle, exit and the hand-overs.
#include "QueltApp.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <vector>

#include "CardDbHost.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "CommandNames.h"
#include "DictServer.h"
#include "ExportCommands.h"
#include "ListFrame.h"
#include "PrintJob.h"
#include "QtHostServices.h"
#include "QueltCardDbHost.h"
#include "QueltFrame.h"
#include "SPIControl.h"
#include "SecretStore.h"
#include "StringTable.h"

// The help commands go straight to the class library's handlers; every other command is handled by
// this class.
BEGIN_MESSAGE_MAP(CQueltApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_COMMAND(ID_EDIT_PASTE_NEW_CSV, OnFilePasteCsv)
ON_COMMAND(ID_EDIT_PASTE_NEW_TAB, OnFilePasteTab)
ON_COMMAND(ID_OPTION_DELETE_RECENT, OnRecentDelete)
ON_COMMAND(ID_FILE_CUSTOM_FORMATS, OnFileCustomList)
ON_COMMAND(ID_OPTION_ASSOCIATE, OnFileAssociation)
ON_COMMAND(ID_WEB_ACCOUNT, OnWebAccount)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_HELP_INDEX, CWinApp::OnHelpIndex)
ON_COMMAND(ID_HELP_USING, CWinApp::OnHelpUsing)
ON_COMMAND(ID_CONTEXT_HELP, CWinApp::OnContextHelp)
ON_COMMAND(ID_DEFAULT_HELP, CWinApp::OnHelpIndex)
END_MESSAGE_MAP()

// The program's string table (":/strings/quelt.json": id to text, a command's status text under
// the command's name). The application object is made before the toolkit and its resources are
// ready, so start-up registers it.
void RegisterProgramStrings() {
    // A resource that cannot be opened registers nothing. Malformed JSON gives an empty object, so
    // it also registers nothing.
    QFile file(QStringLiteral(":/strings/quelt.json"));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    // Reserved to the table's size so push_back never reallocates. Each entry keeps a pointer into
    // an element of texts, and a reallocation would leave those pointers dangling.
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<size_t>(table.size()));
    std::vector<StringResource> entries;
    for (auto it = table.begin(); it != table.end(); ++it) {
        bool ok = false;
        // A numeric key is the id itself, so key "123" gives id 123. Any other key must be a
        // command name, whose id LookUpCommandName supplies.
        UINT id = it.key().toUInt(&ok);
        // A key that is neither is skipped with a warning, and the rest of the table still
        // registers.
        if (!ok && !LookUpCommandName(it.key().toStdString(), id)) {
            qWarning("quelt.json: \"%s\" names no string and no command", qPrintable(it.key()));
            continue;
        }
        texts.push_back(it.value().toString().toUtf8());
        entries.push_back(StringResource{id, texts.back().constData()});
    }
    RegisterStringResources(entries.data(), static_cast<int>(entries.size()));
}

// Null when the application object is not a CQueltApp.
CQueltApp* QueltApp() { return dynamic_cast<CQueltApp*>(AfxGetApp()); }

CQueltApp::CQueltApp() : CWinApp("QUELT for Windows") {}

// The folder is set before loading, so the load reads the new folder.
void CQueltApp::LoadImagePlugins(const CString& folder) {
    SetSusiePluginFolder(folder);
    LoadSusiePluginFolder();
}

CQueltApp::~CQueltApp() {
    // The previous hosts are restored only if this object installed its own. The host services are
    // cleared only when this object made them.
    if (m_bHostsInstalled) {
        SetQueltDocHost(m_pPreviousDocHost);
        SetCardDbHost(m_pPreviousCardDbHost);
        SetListViewHost(m_pPreviousListViewHost);
        SetPrintHost(m_pPreviousPrintHost);
        CPrintJob::SetItemPrompt(nullptr);
        if (m_pHost) SetHostServices(nullptr);
    }
    // Cleared only while the installed store is still this object's, so a store installed later by
    // other code survives.
    if (m_pSecretStore && GetSecretStore() == m_pSecretStore.get()) SetSecretStore(nullptr);
}

// Null until the export commands exist. Otherwise the one object is rebound to the given document
// on each call and returned.
CCmdTarget* CQueltApp::GetExportCommands(CQueltDoc& doc) {
    if (!m_pExportCommands) return nullptr;
    m_pExportCommands->Bind(&doc);
    return m_pExportCommands.get();
}

void CQueltApp::OnWebAccount() { CExportCommands::EditAccount(m_webAccount, FALSE); }

// ---------------------------------------------------------------------------------------------
// The switches, in the order start-up reads them.

const CQueltApp::Switch* CQueltApp::Switches(int& count) {
    // Function-local static table, built once. SingleInstance has no row, so ReadSwitches does not
    // read it and SwitchMember handles it separately.
    static const Switch table[] = {
        {"View", "Card", 0, &CQueltApp::m_nCard},
        {"System", "ListDirect", 0, &CQueltApp::m_nListDirect},
        {"View", "MaxTate", 8, &CQueltApp::m_nMaxTate},
        {"System", "DefaultIme", 0, &CQueltApp::m_nDefaultIme},
        {"System", "CursorMove", 1, &CQueltApp::m_nCursorMove},
        {"System", "CursorRightMove", 0, &CQueltApp::m_nCursorRightMove},
        {"View", "ItemPosMode", 0, &CQueltApp::m_nItemPosMode},
        {"View", "PreviewHeight", 300, &CQueltApp::m_nPreviewHeight},
        {"View", "PreviewWidth", 300, &CQueltApp::m_nPreviewWidth},
        {"System", "ListEnter", 0, &CQueltApp::m_nListEnter},
        {"View", "EditEdge", 1, &CQueltApp::m_nEditEdge},
        {"System", "ComboInit", 1, &CQueltApp::m_nComboInit},
        {"System", "FocusSkip", 1, &CQueltApp::m_nFocusSkip},
        {"System", "QuartAlert", 0, &CQueltApp::m_nQuartAlert},
        {"System", "QuartCheck", 1, &CQueltApp::m_nQuartCheck},
        {"System", "EditKeyNormal", 1, &CQueltApp::m_nEditKeyNormal},
        {"System", "NoEnterSingle", 0, &CQueltApp::m_nNoEnterSingle},
        {"System", "ReadProgress", 1, &CQueltApp::m_nReadProgress},
        {"System", "GridCombobox", 1, &CQueltApp::m_nGridCombobox},
        {"View", "HtmlHeight", 300, &CQueltApp::m_nHtmlHeight},
        {"View", "HtmlWidth", 500, &CQueltApp::m_nHtmlWidth},
    };
    // The count comes from the array itself, so adding a row needs no other change here.
    count = static_cast<int>(std::size(table));
    return table;
}

void CQueltApp::ReadSwitches() {
    int count = 0;
    const Switch* table = Switches(count);
    for (int i = 0; i < count; ++i)
        this->*table[i].member = static_cast<int>(
            GetProfileInt(table[i].section, table[i].key, table[i].defaultValue));
    // At most 100 lines, at least one, whatever a foreign profile holds.
    m_nMaxTate = std::clamp(m_nMaxTate, 1, 100);
}

// Section and key compare case-insensitively, so "system"/"maxtate" finds m_nMaxTate. The pointer
// points into this object.
int* CQueltApp::SwitchMember(LPCTSTR section, LPCTSTR key) {
    const CString s(section), k(key);
    // Checked first because SingleInstance has no row in the table.
    if (s.CompareNoCase("System") == 0 && k.CompareNoCase("SingleInstance") == 0)
        return &m_nSingleInstance;
    int count = 0;
    const Switch* table = Switches(count);
    for (int i = 0; i < count; ++i)
        if (s.CompareNoCase(table[i].section) == 0 && k.CompareNoCase(table[i].key) == 0)
            return &(this->*table[i].member);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

BOOL CQueltApp::OnIdle(LONG lCount) {
    // The base class's result decides whether idle calls continue. The refresh is sent regardless
    // of that result, but only while a main window exists.
    const BOOL more = CWinApp::OnIdle(lCount);
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_COMMAND, ID_FUNCBAR_REFRESH, 0);
    return more;
}

int CQueltApp::ExitInstance() {
    m_pInstanceServer.reset();
    m_pKeys.reset();  // records the key file's path (System\Keycust)
    m_menuArray.Save();
    CQueltFrame::SaveShowCmd();
    CListFrame::SaveShowCmd();
    CDictServer::Stop();  // the dictionary server the program started for itself, if any
    return CWinApp::ExitInstance();
}

// One-shot: the mode is returned once and reset to -1, so the next document finds no pending mode.
int CQueltApp::TakePendingOpenMode() {
    const int mode = m_nPendingOpenMode;
    m_nPendingOpenMode = -1;
    return mode;
}

// One-shot like the open mode: reset to 0 after the read.
int CQueltApp::TakeCommandLineCardNumber() {
    const int card = m_nCommandLineCard;
    m_nCommandLineCard = 0;
    return card;
}
