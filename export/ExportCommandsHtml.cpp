// CExportCommands: the HTML export: the sheet of its settings, the pages it writes, the copies
// to the clipboard and the CSS for templates.
#include <string>
#include <utility>

#include "Clipboard.h"
#include "Codec932.h"
#include "DesktopShow.h"
#include "ExportCommands.h"
#include "HostServices.h"
#include "HtmlCssDlg.h"
#include "HtmlFilePage.h"
#include "HtmlHtmlPage.h"
#include "HtmlItemsPage.h"
#include "HtmlParamPage.h"
#include "HtmlWriter.h"
#include "Process.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "SettingsOrigin.h"
#include "View.h"
#include "WinApp.h"

namespace {

// The pages of the HTML sheet, in the order they are added.
enum : unsigned {
    // Each value is its own bit, so a set of pages is an OR of them; kHtmlLinkItem and
    // kHtmlHideStyling add no page of their own and only change how RunHtmlSheet builds the
    // mark-up page.
    kHtmlFile = 1,
    kHtmlMarkup = 2,
    kHtmlLinkItem = 4,     // the mark-up page with the link item and the card-page title
    kHtmlHideStyling = 8,  // the mark-up page without the styling controls
    kHtmlListItems = 16,
    kHtmlCardItems = 32,
    kHtmlParams = 64,
};

// Only the save set has the file page, whose name and preview flag RunHtmlSheet hands back; the
// two copy sets leave it out and hide the mark-up page's styling controls.
constexpr unsigned kSaveListPages = kHtmlFile | kHtmlMarkup | kHtmlListItems | kHtmlParams;
constexpr unsigned kCopyListPages = kHtmlMarkup | kHtmlHideStyling | kHtmlListItems | kHtmlParams;
constexpr unsigned kCopyCardPages = kHtmlMarkup | kHtmlHideStyling | kHtmlCardItems | kHtmlParams;

}  // namespace

// Every page is built, but only those whose bit is in pages are added, in the order of the if
// chain below. The caller must have checked m_pDoc first. The three preset names are copied before
// the sheet runs so that after OK each can be compared with its value at the start.
BOOL CExportCommands::RunHtmlSheet(unsigned pages, const char* captionUtf8, CString* outputFile, int* preview) {
    CQueltData& data = m_pDoc->GetData();
    CQueltProperty& settings = data.m_property;
    const CString presetFile = settings.m_htmlFileName;
    const CString presetList = settings.m_htmlListTemplate;
    const CString presetCard = settings.m_htmlCardTemplate;
    CHtmlFilePage filePage(&settings, m_pDoc->GetPathName());
    CHtmlHtmlPage markupPage(&settings, (pages & kHtmlLinkItem) ? &data.m_header : nullptr,
                             (pages & kHtmlHideStyling) ? TRUE : FALSE);
    CHtmlItemsPage listPage(CHtmlItemsPage::kList, &data.m_header);
    CHtmlItemsPage cardPage(CHtmlItemsPage::kCard, &data.m_header);
    CHtmlParamPage paramPage(&settings, &data.m_header, m_pDoc);
    CPropertySheet sheet(CStringFromUtf8(captionUtf8), AfxGetMainWnd());
    sheet.HideApplyButton();
    if (pages & kHtmlFile) sheet.AddPage(&filePage);
    if (pages & kHtmlMarkup) sheet.AddPage(&markupPage);
    if (pages & kHtmlListItems) sheet.AddPage(&listPage);
    if (pages & kHtmlCardItems) sheet.AddPage(&cardPage);
    if (pages & kHtmlParams) sheet.AddPage(&paramPage);
    // On cancel nothing below runs: the settings flag stays as it was, no name is claimed and
    // outputFile and preview are left untouched.
    if (sheet.DoModal() != IDOK) return FALSE;
    // Written with the next save of the card file.
    settings.m_property = 1;
    // A name the user gave in place of the preset one is the user's own (see MayWriteOutput).
    const CHtmlWriter names(&data);
    // Only a name that differs from its preset is claimed with Own, after a CHtmlWriter on the
    // data resolves it; an unchanged name is left to MayWrite when the output is written.
    for (const auto& [preset, now] : {std::pair{&presetFile, &settings.m_htmlFileName},
                                      std::pair{&presetList, &settings.m_htmlListTemplate},
                                      std::pair{&presetCard, &settings.m_htmlCardTemplate}})
        if (*now != *preset) settings.m_settingsOrigin.Own(names.ResolvePath(*now));
    // The file name is passed back as the page holds it, unresolved; OnHtmlSaveListAndCards reads
    // an empty one as a change of settings only.
    if (outputFile) *outputFile = filePage.m_strFile;
    if (preview) *preview = filePage.m_bPreview;
    return TRUE;
}

// Opens only a path whose last dot comes after its last slash and whose extension, in any case, is
// htm or html: C:/out/list.HTML opens, while C:/out.d/list or a name with no dot returns without
// opening anything.
void CExportCommands::PreviewHtml(const CString& path) {
    CString ext = path.Mid(path.ReverseFind('.') + 1);
    ext.MakeLower();
    if (path.ReverseFind('.') <= path.ReverseFind('/') || (ext != "htm" && ext != "html")) return;
    ShowWithDesktop(path, CannotShowLead());
}

void CExportCommands::CopyToClipboard(CQueltDoc& doc, const CString& text) {
    CView* view = doc.GetActiveView();
    SetClipboardTextBlock(view ? view->m_hWnd : nullptr, text);
}

// Runs after RunHtmlSheet has passed any changed name to Own, so a preset that was kept is the one
// checked here; callers write nothing when it returns false.
bool CExportCommands::MayWriteHtml(const CHtmlWriter& writer) {
    return m_pDoc->GetData().m_property.m_settingsOrigin.MayWrite(writer.OutputPath());
}

// The check of m_pDoc comes before RunHtmlSheet by short-circuit because the sheet reads the
// document's data; preview stays 0 unless the sheet is confirmed.
void CExportCommands::OnHtmlSaveList() {
    int preview = 0;
    if (!m_pDoc || !RunHtmlSheet(kSaveListPages, "HTML出力 - 一覧表", nullptr, &preview)) return;
    CHtmlWriter writer(&m_pDoc->GetData());
    if (!MayWriteHtml(writer)) return;
    int written;
    {
        CWaitCursor wait;
        written = writer.WriteListPage(FALSE);
    }
    if (written && preview) PreviewHtml(writer.OutputPath());
}

// The link-item mark-up page and the card items page are added to the list pages for this export.
void CExportCommands::OnHtmlSaveListAndCards() {
    CString file;
    int preview = 0;
    if (!m_pDoc || !RunHtmlSheet(kSaveListPages | kHtmlLinkItem | kHtmlCardItems, "HTML出力 - 一覧表", &file,
                                 &preview))
        return;
    // An empty file name writes nothing, but RunHtmlSheet has already changed the settings, so the
    // document is marked modified for them to be saved with the card file.
    if (file.IsEmpty()) {
        m_pDoc->SetModifiedFlag();
        AfxMessageBox(SJ("設定の変更のみを行いました。保存を行ってください"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CHtmlWriter writer(&m_pDoc->GetData());
    if (!MayWriteHtml(writer)) return;
    int written;
    {
        CWaitCursor wait;
        written = writer.WriteListPage(TRUE);
    }
    if (written && preview) PreviewHtml(writer.OutputPath());
}

void CExportCommands::OnHtmlSaveCards() {
    int preview = 0;
    if (!m_pDoc ||
        !RunHtmlSheet(kHtmlFile | kHtmlMarkup | kHtmlCardItems | kHtmlParams, "HTML出力 - カード", nullptr, &preview))
        return;
    CUIntArray cards;
    m_pDoc->GetSelectedCards(cards);
    CHtmlWriter writer(&m_pDoc->GetData());
    // AssignCards is asked first, so a selection it refuses stops the command before the output
    // path is checked.
    if (!writer.AssignCards(cards) || !MayWriteHtml(writer)) return;
    if (writer.WriteCardsPage() && preview) PreviewHtml(writer.OutputPath());
}

void CExportCommands::OnHtmlCopyList() {
    // The sheet runs without the file page, so no output name or preview flag is asked for.
    if (!m_pDoc || !RunHtmlSheet(kCopyListPages, "HTMLコピー - 一覧表")) return;
    CWaitCursor wait;
    CHtmlWriter writer(&m_pDoc->GetData());
    CopyToClipboard(*m_pDoc, writer.BuildListTable(FALSE));
}

namespace {

// The texts that build gives for every selected card, joined without separators.
template <class Build>
CString JoinSelectedCards(CQueltDoc& doc, Build build) {
    // Each selected index outside 0 to count-1 is skipped: with three cards shown, a selection of
    // 1, 5, 2 gives the texts of cards 1 and 2, in that order.
    CUIntArray cards;
    doc.GetSelectedCards(cards);
    const int count = doc.GetData().DisplayCardCount();
    std::string text;
    for (int k = 0; k < cards.GetSize(); ++k) {
        const int c = static_cast<int>(cards[k]);
        if (c >= 0 && c < count) text += build(c).View();
    }
    return CString(text);
}

}  // namespace

void CExportCommands::OnHtmlCopySelectedRows() {
    if (!m_pDoc || !RunHtmlSheet(kCopyListPages, "HTMLコピー - 一覧表")) return;
    CWaitCursor wait;
    CHtmlWriter writer(&m_pDoc->GetData());
    // The lambda takes writer by reference, and JoinSelectedCards calls it once for each in-range
    // selected card while writer is still in scope.
    CopyToClipboard(*m_pDoc, JoinSelectedCards(*m_pDoc, [&](int c) { return writer.BuildListRow(c, FALSE); }));
}

void CExportCommands::OnHtmlCopyCards() {
    if (!m_pDoc || !RunHtmlSheet(kCopyCardPages, "HTMLコピー - カード")) return;
    CWaitCursor wait;
    CHtmlWriter writer(&m_pDoc->GetData());
    CopyToClipboard(*m_pDoc, JoinSelectedCards(*m_pDoc, [&](int c) { return writer.BuildCardTable(c); }));
}

// Shows CSS built from the current settings without running the sheet; the dialog's result is not
// read, so closing it changes nothing.
void CExportCommands::OnHtmlTemplateCss() {
    if (!m_pDoc) return;
    CHtmlWriter writer(&m_pDoc->GetData());
    CHtmlCssDlg dlg(AfxGetMainWnd());
    dlg.m_strListCss = writer.BuildListCss(FALSE);
    dlg.m_strCardCss = writer.BuildCardCss();
    dlg.DoModal();
}
