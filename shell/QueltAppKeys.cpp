// CQueltApp: the key table and the command catalogue at start-up, and the single-instance
// channel: handing this start over, or serving later starts.
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "Codec932.h"
#include "CommandCatalogue.h"
#include "CommandIds.h"
#include "DocNetManager.h"
#include "DocTemplate.h"
#include "Document.h"
#include "ExchangeWindow.h"
#include "HandOverMessages.h"
#include "InstanceRequest.h"
#include "InstanceServer.h"
#include "KeyStartup.h"
#include "NetNames.h"
#include "PathUtil.h"
#include "QueltApp.h"
#include "QueltCommandLineInfo.h"
#include "Wnd.h"

void CQueltApp::LoadKeyCustomization() {
    // A key file that is missing or cannot be read leaves the table empty (or with what was
    // read), and start-up goes on; one the read refused (another user's link at the name) is
    // told with why, as the key dialog's load tells it.
    if (!GetKeys().Load(ChooseKeyFile(GetModuleFolderPath("")))) {
        const CString refused = GetKeys().LoadRefusalText();
        if (!refused.IsEmpty()) AfxMessageBox(refused);
    }
    AddDefaultKeyBindings();
    BuildCommandCatalogue(m_menuArray, m_catalogueNames, m_catalogueIds);
}

void CQueltApp::AddDefaultKeyBindings() { ::AddDefaultKeyBindings(GetKeys()); }

int CQueltApp::CommandLineCardNumber(const CCommandLineInfo& info) {
    const auto* quelt = dynamic_cast<const CQueltCommandLineInfo*>(&info);
    return quelt && quelt->m_bCardNumber ? quelt->m_nCardNumber : 0;
}

BOOL CQueltApp::HandOverToRunningInstance() {
    m_pInstanceServer = std::make_unique<CInstanceServer>(InstanceSocketPath());
    switch (StartInstance(*m_pInstanceServer, m_nSingleInstance == 1, MakeHandOverRequest(m_args),
                          m_nHandOverTimeoutMs)) {
        case InstanceStart::HandedOver:
            m_pInstanceServer.reset();
            return TRUE;
        case InstanceStart::Serving:
            // The request is answered once queued; the main window opens it from its loop.
            m_pInstanceServer->SetHandler([this](const HandOverRequest& request) {
                m_handOvers.push_back(request);
                if (m_pMainWnd) m_pMainWnd->PostMessage(WM_COMMAND, ID_APP_HAND_OVER, 0);
            });
            return FALSE;
        case InstanceStart::Alone:
            m_pInstanceServer.reset();
            return FALSE;
    }
    return FALSE;
}

BOOL CQueltApp::TakeHandOver(HandOverRequest& request) {
    if (m_handOvers.empty()) return FALSE;
    request = std::move(m_handOvers.front());
    m_handOvers.pop_front();
    return TRUE;
}

void CQueltApp::ServeHandOvers() {
    if (m_bServingHandOvers) return;  // the request under way, or the box, is waited for
    m_bServingHandOvers = true;
    // Served between the requests as between an exchange's steps: the thousands that came while
    // the box stood leave the window painted while they are opened.
    CExchangeWindow window{CExchangeWindow::PaintOnly{}};
    HandOverRequest request;
    while (TakeHandOver(request)) {
        {
            CHandOverMessages told;
            OpenHandOver(request);
            if (told.Any()) m_handOverMessages.push_back(told.WhatWasTold());
        }
        window.Serve();
    }
    m_bServingHandOvers = false;
    if (m_handOverMessages.empty() || !m_pMainWnd || !m_pMainWnd->GetWidget()) return;
    // Told once the requests have stopped coming for a moment: a file manager opening many
    // files starts the program once for each, one after another.
    const unsigned telling = ++m_nHandOverTelling;
    QTimer::singleShot(m_nHandOverSettleMs, m_pMainWnd->GetWidget(), [this, telling] {
        if (telling == m_nHandOverTelling) TellHandOverMessages();
    });
}

void CQueltApp::TellHandOverMessages() {
    if (m_bServingHandOvers || m_handOverMessages.empty()) return;
    m_bServingHandOvers = true;
    std::vector<CHandOverMessages::Told> told;
    told.swap(m_handOverMessages);
    if (told.size() == 1 && told.front().noticeMode >= 0) {
        // One file opened read-only, told as it would have been told at once.
        const CHandOverMessages::Told& one = told.front();
        GetHostServices().ShowReadOnlyNotice(one.noticeMode, one.noticePath, one.noticeMessage);
    } else if (told.size() == 1) {
        AfxMessageBox(told.front().text, told.front().type);
    } else {
        // Several requests' listed: those whose file did not open, then those whose file opened
        // read-only, the first few of each as they would have been told alone (the file and
        // why), then how many more.
        CString text;
        const auto list = [&](const CString& heading, bool boxed) {
            std::vector<const CString*> texts;
            for (const CHandOverMessages::Told& one : told)
                if (one.boxed == boxed) texts.push_back(&one.text);
            if (texts.empty()) return;
            constexpr std::size_t kListed = 10;
            CString part;
            part.Format(heading, static_cast<int>(texts.size()));
            for (std::size_t i = 0; i < texts.size() && i < kListed; ++i)
                part += "\n\n" + *texts[i];
            if (texts.size() > kListed) {
                CString more;
                more.Format(SJ("\n\nほか%d件"), static_cast<int>(texts.size() - kListed));
                part += more;
            }
            text += (text.IsEmpty() ? CString() : CString("\n\n")) + part;
        };
        list(SJ("%d件のファイルが開けません"), true);
        list(SJ("%d件のファイルを読み取り専用モードで開きます"), false);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    m_bServingHandOvers = false;
    ServeHandOvers();  // those that came while the box was open
}

void CQueltApp::OpenHandOver(const HandOverRequest& request) {
    // The words are parsed exactly as this process's own were at start.
    CQueltCommandLineInfo info;
    std::vector<CString> own = RequestWords(request);
    m_args.swap(own);
    ParseCommandLine(info);
    m_args.swap(own);

    if (m_pMainWnd) {
        if (m_pMainWnd->IsIconic())
            m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
        else
            m_pMainWnd->BringWindowToTop();
    }
    if (info.m_strFileName.IsEmpty()) return;
    // A name of the web file service is no path: it goes on as it was given.
    const CString& name = info.m_strFileName;
    const CString path =
        IsNetFileName(UnquotedDocumentName(name)) ? name : RequestFilePath(request, name);
    if (path.IsEmpty()) return;
    const bool print = info.m_nShellCommand == CCommandLineInfo::FilePrint ||
                       info.m_nShellCommand == CCommandLineInfo::FilePrintTo;
    // The documents open before, to tell a file opened for a print from one the user has open.
    std::vector<CDocument*> before;
    for (POSITION t = GetFirstDocTemplatePosition(); print && t;) {
        CDocTemplate* tmpl = GetNextDocTemplate(t);
        for (POSITION d = tmpl->GetFirstDocPosition(); d;) before.push_back(tmpl->GetNextDoc(d));
    }
    m_nCommandLineCard = CommandLineCardNumber(info);
    CDocument* doc = OpenDocumentFile(path);
    m_nCommandLineCard = 0;  // also when the file was open already and only came forward
    if (!print || !doc) return;
    // A print asked of a later start is this program's to do, as the start would have done it:
    // without a dialog, on the printer named or the default one; a print that does not come
    // out says why. A file opened only for the print is closed again.
    PrintDocumentDirect(doc, info.m_nShellCommand == CCommandLineInfo::FilePrintTo
                                 ? info.m_strPrinterName.GetString()
                                 : nullptr);
    if (std::find(before.begin(), before.end(), doc) == before.end()) doc->OnCloseDocument();
}
