#pragma once
// CExportCommands: the document commands of export and web publishing. The application makes
// one; each document offers it the commands (and their updates) that its own map does not take,
// bound to that document for the call. Commands nobody takes stay disabled.
//
// Sources: ExportCommands.cpp (routing), ExportCommandsWeb.cpp (the web file service: upload,
// search form and its settings), ExportCommandsHtml.cpp (the HTML pages and copies),
// ExportCommandsText.cpp (TAB text and Hatena tables), ExportCommandsFiles.cpp (card files
// saved, appended and exported as XML), ExportCommandsCgi.cpp (the search CGI).
#include <functional>

#include "CString.h"
#include "Collections.h"
#include "CmdTarget.h"
#include "WinTypes.h"

class CCmdUI;
class CHtmlWriter;
class CQueltDoc;
class CSettingsOrigin;
class CStreamFile;
class CWebAccount;
class CWnd;

class CExportCommands : public CCmdTarget {
    DECLARE_DYNAMIC(CExportCommands)
public:
    // The web commands use the application's account.
    explicit CExportCommands(CWebAccount& account) : m_account(account) {}
    // The default preview file of the browser preview goes with the commands.
    ~CExportCommands() override;

    // The document the next command or update is for.
    void Bind(CQueltDoc* doc) { m_pDoc = doc; }
    CQueltDoc* GetDocument() const { return m_pDoc; }

    // ---- The web file service (ExportCommandsWeb.cpp) ------------------------------------------
    // ID_WEB_UPLOAD: the upload dialog, then (saved first when modified) the upload.
    void OnWebUpload();
    // Uploads the saved card file under a "net:" name; 1 on success.
    BOOL UploadToWebService(const CString& name);
    // ID_WEB_OPEN_SEARCH_FORM: the service's search form of the file, in the desktop's browser; enabled only for
    // a file that has a file id.
    void OnOpenSearchForm();
    void OnUpdateOpenSearchForm(CCmdUI* pCmdUI);
    // ID_WEB_SEARCH_FORM_SETTINGS: the search-form settings sheet; OK stores them (the file's settings then get
    // written) without marking the document modified.
    void OnSearchFormSettings();

    // ---- The search CGI (ExportCommandsCgi.cpp) ----------------------------------------------
    // ID_WEB_SEARCH_CGI: the settings sheet; OK stores them (written with the next save) and writes the CGI
    // and its form page.
    void OnSearchCgi();

    // ---- HTML (ExportCommandsHtml.cpp) ---------------------------------------------------------
    // Each shows the HTML sheet first; OK stores its pages and marks the settings to be written.
    // ID_EXPORT_HTML_SAVE_TABLE: the list page; ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS: the list page with a page per card (an empty output file:
    // the settings only); ID_EXPORT_HTML_SAVE_CARDS: the selected cards on one page. Each may open the page after.
    void OnHtmlSaveList();
    void OnHtmlSaveListAndCards();
    void OnHtmlSaveCards();
    // ID_EXPORT_HTML_COPY_TABLE: the list table of every displayed card; ID_EXPORT_HTML_COPY_SELECTED: the list rows of the selected
    // cards; ID_EXPORT_HTML_COPY_CARDS: the card tables of the selected cards; to the clipboard.
    void OnHtmlCopyList();
    void OnHtmlCopySelectedRows();
    void OnHtmlCopyCards();
    // ID_EXPORT_HTML_TEMPLATE_CSS: the CSS of both tables, for templates.
    void OnHtmlTemplateCss();

    // ---- TAB text and Hatena tables (ExportCommandsText.cpp) -----------------------------------
    // ID_EXPORT_TAB_COPY_CARDS / ID_EXPORT_TAB_SAVE_CARDS: the card form of the selected cards to the clipboard / a file.
    void OnCopyCardForm();
    void OnSaveCardForm();
    // ID_EXPORT_TAB_SAVE_TABLE / ID_EXPORT_TAB_COPY_TABLE: the table form with its heading line to a file / the clipboard, of the
    // selection when it holds two or more cards, else of every displayed card.
    void OnSaveTable();
    void OnCopyTable();
    // ID_EXPORT_TAB_COPY_SELECTED: the table lines of the selected cards to the clipboard.
    void OnCopySelectedTable();
    // ID_EXPORT_HATENA_COPY_ALL / ID_EXPORT_HATENA_COPY_SELECTED: Hatena table lines of every displayed card (with the heading line) / of the
    // selected cards.
    void OnHatenaAll();
    void OnHatenaSelected();

    // ---- Card files (ExportCommandsFiles.cpp) ---------------------------------------------------
    // ID_FILE_SAVE_FILTERED: the displayed cards, in display order, under a new name and file type.
    void OnSaveFilteredCards();
    // ID_FILE_SAVE_EMPTY_COPY: the items, their settings and one new card under a new name; may open it after.
    void OnSaveEmptyCopy();
    // ID_FILE_UNIFY_QUOTING: every value of the displayed cards quoted or not.
    void OnUnifyQuoting();
    // ID_FILE_APPEND_READ: the cards of another card file with as many items appended (one undo step).
    void OnAppendRead();
    // ID_EXPORT_XML: the card file as an XML card file.
    void OnXmlExport();
    // The XML name offered for a card file: its path with the file name's extension replaced by
    // ".xml"; for a document never saved, its title with ".xml".
    static CString SuggestXmlName(const CString& path, const CString& title);

    // ID_EXPORT_BROWSER: the current card in the browser through the file's HTML template (nothing when no
    // card is displayed); ID_EXPORT_BROWSER_SETTINGS: the template and preview settings.
    void OnBrowserPreview();
    void OnBrowserPreviewSettings();
    // ID_EXPORT_JSON: the JSON data export of the ticked items, every card in file order.
    void OnJsonExport();

    // ---- RTF (ExportCommandsRtf.cpp) -------------------------------------------------------------
    // ID_EXPORT_RTF: the selected cards, one per page, in the current print setting's font.
    void OnRtfExport();
    // ID_EXPORT_RTF_TEMPLATE: the RTF template filled with the current card (then opened when asked), or with
    // each selected card into its own numbered file.
    void OnRtfTemplateOutput();
    // The path with "-k" after its stem ("out.rtf" gives "out-2.rtf").
    static CString NumberedPath(const CString& path, int k);
    // Points of a print font's character height |height| (a third of it while zoom is on) on a
    // screen of dpi dots per inch.
    static int PrintFontPoints(long height, BOOL zoom, int dpi);

    // A save dialog with overwrite prompt; the chosen path, or empty when cancelled.
    static CString AskSaveFile(const char* defExt, const char* name, const char* filterUtf8,
                               const char* titleUtf8, CWnd* parent);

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
    // Whether the writer's page may be written where the settings name it (MayWriteOutput; the
    // sheet has made a name the user gave the user's own).
    bool MayWriteHtml(const CHtmlWriter& writer);
    // Opens a written page with the desktop when it is an .htm or .html file.
    static void PreviewHtml(const CString& path);
    static void CopyToClipboard(CQueltDoc& doc, const CString& text);
    // Opens a written file with the desktop when it is an .rtf file.
    static void OpenOutputRtf(const CString& path);
    // A per-file setting changed by a command: stored, and the settings file marked to be
    // written and the document modified when it differs.
    void SetFileSetting(CString& setting, const CString& value);
    // Whether an output file that the settings (or a card's value) preset may be written, the
    // path as it is written: a name the user gave in the dialog in place of the preset one is the
    // user's own from now on; the preset one, from a file another account may write, is asked
    // about outside the card file's folder.
    static bool MayWriteOutput(CSettingsOrigin& origin, const CString& preset, const CString& given,
                               const CString& path);
    // Writes a file in text mode through write; "出力ファイルを開けません" when it cannot be
    // opened, the file error's text when a write fails (the old file then stays). TRUE written.
    static BOOL WriteTextFile(const CString& path, const std::function<void(CStreamFile&)>& write);
    // The cards of the table commands.
    void TableCards(CUIntArray& cards);

    // Says so and gives FALSE when no address of the service is set.
    static BOOL CheckServiceAddress();

    CWebAccount& m_account;
    CQueltDoc* m_pDoc = nullptr;

    DECLARE_MESSAGE_MAP()
};
