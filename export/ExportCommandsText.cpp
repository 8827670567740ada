// CExportCommands: the TAB text and Hatena table exports, to files and to the clipboard.
#include "Codec932.h"
#include "ExportCommands.h"
#include "FileDialogEx.h"
#include "HostServices.h"
#include "PlainTextExporter.h"
#include "QueltDoc.h"
#include "StreamFile.h"
#include "View.h"
#include "WinApp.h"

// Returns an empty string on cancel, which each caller here takes as a stop. The title is kept in
// a local because lpstrTitle only points at its buffer, which must stay alive until DoModal
// returns.
CString CExportCommands::AskSaveFile(const char* defExt, const char* name, const char* filterUtf8,
                                     const char* titleUtf8, CWnd* parent) {
    const CString filter = CStringFromUtf8(filterUtf8);
    CFileDialogEx dlg(FALSE, defExt, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, parent);
    const CString title = CStringFromUtf8(titleUtf8);
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return CString();
    return dlg.GetPathName();
}

// Open and write failures are reported apart: a failed open gives a message built from the path
// and the reason, while a failed write or Close shows the exception's own text. The result is TRUE
// only when both write and Close finish; the callers here ignore it.
BOOL CExportCommands::WriteTextFile(const CString& path,
                                    const std::function<void(CStreamFile&)>& write) {
    CStreamFile file;
    try {
        file.Open(path, "wt");
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(MakeFileErrorMessage(SJ("出力ファイルを開けません"), path, e.GetReason()),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        write(file);
        file.Close();
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(e.GetText(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CExportCommands::OnCopyCardForm() {
    if (!m_pDoc) return;
    CWaitCursor wait;
    CUIntArray cards;
    m_pDoc->GetSelectedCards(cards);
    // The card form takes the selection as it is, with no TableScope step.
    CopyToClipboard(*m_pDoc, CPlainTextExporter(m_pDoc->GetData()).CardForm(cards));
}

void CExportCommands::OnSaveCardForm() {
    if (!m_pDoc) return;
    const CString path = AskSaveFile("txt", "Card1.txt", "ﾃｷｽﾄﾌｧｲﾙ(*.txt) |*.txt||", "カード形式ファイル名",
                                     m_pDoc->GetActiveView());
    if (path.IsEmpty()) return;
    CWaitCursor wait;
    CUIntArray cards;
    m_pDoc->GetSelectedCards(cards);
    const CPlainTextExporter text(m_pDoc->GetData());
    WriteTextFile(path, [&](CStreamFile& file) { text.WriteCardForm(file, cards); });
}

// Both table exports fill the list through TableScope, from the selection and the count of
// displayed cards, rather than passing the selection straight to the exporter.
void CExportCommands::TableCards(CUIntArray& cards) {
    CUIntArray selected;
    m_pDoc->GetSelectedCards(selected);
    CPlainTextExporter::TableScope(selected, m_pDoc->GetData().DisplayCardCount(), cards);
}

void CExportCommands::OnSaveTable() {
    if (!m_pDoc) return;
    const CString path = AskSaveFile("TXT", "LIST1.TXT", "TXTﾌｧｲﾙ(*.TXT) |*.TXT||", "表形式ファイル名",
                                     m_pDoc->GetActiveView());
    if (path.IsEmpty()) return;
    CWaitCursor wait;
    CUIntArray cards;
    TableCards(cards);
    const CPlainTextExporter text(m_pDoc->GetData());
    WriteTextFile(path, [&](CStreamFile& file) { text.WriteTable(file, cards, TRUE); });
}

void CExportCommands::OnCopyTable() {
    if (!m_pDoc) return;
    CWaitCursor wait;
    CUIntArray cards;
    TableCards(cards);
    CopyToClipboard(*m_pDoc, CPlainTextExporter(m_pDoc->GetData()).Table(cards, TRUE, "\r\n"));
}

void CExportCommands::OnCopySelectedTable() {
    if (!m_pDoc) return;
    CUIntArray cards;
    m_pDoc->GetSelectedCards(cards);
    // Unlike OnCopyTable, this passes the raw selection without TableScope and gives FALSE for the
    // flag that the other table exports set to TRUE.
    CopyToClipboard(*m_pDoc, CPlainTextExporter(m_pDoc->GetData()).Table(cards, FALSE, "\r\n"));
}

void CExportCommands::OnHatenaAll() {
    if (!m_pDoc) return;
    CWaitCursor wait;
    CUIntArray cards;
    // Every displayed card from 0 to count-1 is listed, whatever is selected; with no card
    // displayed the list is empty.
    for (int i = 0; i < m_pDoc->GetData().DisplayCardCount(); ++i) cards.Add(static_cast<UINT>(i));
    CopyToClipboard(*m_pDoc, CPlainTextExporter(m_pDoc->GetData()).Hatena(cards, TRUE));
}

void CExportCommands::OnHatenaSelected() {
    if (!m_pDoc) return;
    CWaitCursor wait;
    CUIntArray cards;
    m_pDoc->GetSelectedCards(cards);
    CopyToClipboard(*m_pDoc, CPlainTextExporter(m_pDoc->GetData()).Hatena(cards, FALSE));
}
