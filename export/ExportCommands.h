#pragma once
// CExportCommands: the document commands of export and web publishing. The application makes
// one; each document offers it the commands (and their updates) that its own map does not take,
// bound to that document for the call. Commands nobody takes stay disabled.
//
// Sources: ExportCommands.cpp (routing), ExportCommandsWeb.cpp (the web file service: upload,
// search form and its settings), ExportCommandsHtml.cpp (the HTML pages and copies),
// ExportCommandsCgi.cpp (the search CGI).
#include "CString.h"
#include "CmdTarget.h"
#include "WinTypes.h"

class CCmdUI;
class CQueltDoc;
class CWebAccount;

class CExportCommands : public CCmdTarget {
    DECLARE_DYNAMIC(CExportCommands)
public:
    // The web commands use the application's account.
    explicit CExportCommands(CWebAccount& account) : m_account(account) {}

    // The document the next command or update is for.
    void Bind(CQueltDoc* doc) { m_pDoc = doc; }
    CQueltDoc* GetDocument() const { return m_pDoc; }

    // ---- The web file service (ExportCommandsWeb.cpp) ------------------------------------------
    // 33145: the upload dialog, then (saved first when modified) the upload.
    void OnWebUpload();
    // Uploads the saved card file under a "net:" name; 1 on success.
    BOOL UploadToWebService(const CString& name);
    // 33146: the service's search form of the file, in the desktop's browser; enabled only for
    // a file that has a file id.
    void OnOpenSearchForm();
    void OnUpdateOpenSearchForm(CCmdUI* pCmdUI);
    // 33148: the search-form settings sheet; OK stores them (the file's settings then get
    // written) without marking the document modified.
    void OnSearchFormSettings();

    // ---- The search CGI (ExportCommandsCgi.cpp) ----------------------------------------------
    // 33073: the settings sheet; OK stores them (written with the next save) and writes the CGI
    // and its form page.
    void OnSearchCgi();

    // ---- HTML (ExportCommandsHtml.cpp) ---------------------------------------------------------
    // Each shows the HTML sheet first; OK stores its pages and marks the settings to be written.
    // 32849: the list page; 33092: the list page with a page per card (an empty output file:
    // the settings only); 33027: the selected cards on one page. Each may open the page after.
    void OnHtmlSaveList();
    void OnHtmlSaveListAndCards();
    void OnHtmlSaveCards();
    // 32848: the list table of every displayed card; 33128: the list rows of the selected
    // cards; 33028: the card tables of the selected cards; to the clipboard.
    void OnHtmlCopyList();
    void OnHtmlCopySelectedRows();
    void OnHtmlCopyCards();
    // 33233: the CSS of both tables, for templates.
    void OnHtmlTemplateCss();

    // The account dialog over the account: for the application's command its ID and, when a
    // password is held, the placeholder, and OK takes the ID and a changed password; as the
    // upload's prompt (prompt) empty fields, and OK takes the ID and the password as typed.
    // TRUE after OK.
    static BOOL EditAccount(CWebAccount& account, BOOL prompt);

private:
    // The HTML sheet of the given pages (kHtml... bits) with its caption; TRUE after OK. The
    // file page's output file and preview flag come back through the pointers when given.
    BOOL RunHtmlSheet(unsigned pages, const char* captionUtf8, CString* outputFile = nullptr,
                      int* preview = nullptr);
    // Opens a written page with the desktop when it is an .htm or .html file.
    static void PreviewHtml(const CString& path);
    static void CopyToClipboard(CQueltDoc& doc, const CString& text);

    // Says so and gives FALSE when no address of the service is set.
    static BOOL CheckServiceAddress();

    CWebAccount& m_account;
    CQueltDoc* m_pDoc = nullptr;

    DECLARE_MESSAGE_MAP()
};
