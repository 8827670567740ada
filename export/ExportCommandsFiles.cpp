// CExportCommands: the commands that save or read whole card files: the filtered cards or an
// empty copy under a new name, the quoting of every value, append-read and the XML card file.
#include "BrowserPreview.h"
#include "BrowserViewDlg.h"
#include "Codec932.h"
#include "CustomFileSaveDlg.h"
#include "DesktopShow.h"
#include "ExportCommands.h"
#include "FileDialogEx.h"
#include "FormDlg.h"
#include "JsonOutDlg.h"
#include "HostServices.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "QueltHints.h"
#include "SettingsOrigin.h"
#include "View.h"
#include "WinApp.h"

namespace {

// The card-data save's own failure text, when it gave one (it has shown the others).
void ReportSaveFailure(const CQueltData& data, const CString& path) {
    const CString reason = data.GetLastSaveError();
    if (!reason.IsEmpty())
        AfxMessageBox(SJ("ファイルを保存できません - ") + path + "\n" + reason, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void CExportCommands::OnSaveFilteredCards() {
    if (!m_pDoc) return;
    m_pDoc->WriteBackCardForms();
    CQueltData& data = m_pDoc->GetData();
    CView* view = m_pDoc->GetActiveView();
    IQueltDocHost& host = GetQueltDocHost();
    const CString ext = host.GetDefaultExt();
    const CString filter = host.BuildSaveFilter();
    CCustomFileSaveDlg dlg(FALSE, ext, "quelt1." + ext, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter, view);
    const CString title = SJ("絞り込みカード出力ファイル名の入力");
    dlg.m_ofn.lpstrTitle = title;
    dlg.m_nSaveSettings = data.m_property.m_property;
    if (dlg.DoModal() != IDOK) {
        CQueltDoc::FocusView(view);
        return;
    }
    const CString path = dlg.GetPathName();
    const int mode = CQueltDoc::OpenModeFromSaveFilter(static_cast<int>(dlg.m_ofn.nFilterIndex));
    data.SetSettingsSaving(dlg.m_nSaveSettings ? 1 : 0);
    // A copy sharing the cards writes them, so that the document keeps its own file, its lock
    // and what it knows of its file's state.
    CQueltData copy;
    copy.CopyFrom(data);
    copy.DisplayCards().ShareFrom(data.DisplayCards());
    copy.DisplayReordered();
    {
        CWaitCursor wait;
        if (!copy.SaveFile(path, 1, 0, mode)) ReportSaveFailure(copy, path);
        else CQueltDoc::RememberFileMode(path, mode);
    }
    CQueltDoc::FocusView(view);
}

void CExportCommands::OnSaveEmptyCopy() {
    if (!m_pDoc) return;
    CQueltData& data = m_pDoc->GetData();
    IQueltDocHost& host = GetQueltDocHost();
    const CString filter = host.BuildSaveFilter();
    CCustomFileSaveDlg dlg(FALSE, host.GetDefaultExt(), "", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter, nullptr);
    const CString title = SJ("空のファイルとして別保存");
    dlg.m_ofn.lpstrTitle = title;
    dlg.m_ofn.nFilterIndex = 2;
    const CString docPath = m_pDoc->GetPathName();
    dlg.m_nSaveSettings =
        data.IsSettingsSaving() || (!docPath.IsEmpty() && data.HasBinaryPropertyFile(docPath)) ? 1 : 0;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    CQueltData copy;
    copy.CopyFrom(data);
    const int mode = CQueltDoc::OpenModeFromSaveFilter(static_cast<int>(dlg.m_ofn.nFilterIndex));
    copy.SetSettingsSaving(dlg.m_nSaveSettings ? 1 : 0);
    if (copy.IsFiltered()) copy.ShowAllCards();
    copy.DeleteDisplayedCards();
    copy.NewCard(-1);
    // No value read goes into the copy: nothing lost to ask about.
    copy.ForgetLost();
    if (!copy.SaveFile(path, 0, 0, mode)) {
        const CString reason = copy.GetLastSaveError();
        AfxMessageBox(reason.IsEmpty() ? SJ("保存に失敗しました") : SJ("保存に失敗しました") + "\n" + reason,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CQueltDoc::RememberFileMode(path, mode);
    if (AfxMessageBox(SJ("保存したファイルを開きますか？"), MB_YESNO | MB_ICONQUESTION) == IDYES)
        AfxGetApp()->OpenDocumentFile(path);
}

void CExportCommands::OnUnifyQuoting() {
    if (!m_pDoc) return;
    m_pDoc->WriteBackCardForms();
    CView* view = m_pDoc->GetActiveView();
    CFormDlg dlg(view);
    dlg.m_nChoice = GetProfileStore().GetProfileInt("System", "Quart", 1);
    if (dlg.DoModal() == IDOK) {
        const int choice = dlg.m_nChoice;
        GetProfileStore().WriteProfileInt("System", "Quart", choice);
        CQueltData& data = m_pDoc->GetData();
        data.SetQuoteMode(choice);
        if (choice != 2) {
            for (int i = 0; i < data.m_header.GetCount(); ++i) data.m_header.SetQuoted(i, choice);
            for (int c = 0; c < data.DisplayCardCount(); ++c) {
                Quelt* card = data.WritableCardAt(c);
                for (int i = 0; i < card->GetCount(); ++i) card->SetQuoted(i, choice);
            }
        }
        m_pDoc->SetModifiedFlag();
    }
    CQueltDoc::FocusView(view);
}

void CExportCommands::OnAppendRead() {
    if (!m_pDoc) return;
    const CString filter = SJ("QUELTﾌｧｲﾙ(*.qcsv;*.csv) |*.qcsv;*.csv|Textﾌｧｲﾙ(*.txt) |*.txt|全てのﾌｧｲﾙ(*.*) |*.*||");
    CFileDialogEx dlg(TRUE, "qcsv", "*.csv;*.qcsv", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, nullptr);
    const CString title = SJ("追加読み込み");
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    // Read without the lock and without notices: the file is never kept open.
    CQueltData other;
    int read;
    {
        CWaitCursor wait;
        read = other.LoadOtherFile(path);
    }
    // A file whose reading lost characters is refused by the loader: told as the file is when
    // it opens read-only for them.
    if (read == 0 && other.LostCharacters() > 0) {
        GetHostServices().ShowReadOnlyNotice(kReadOnlyUnmappable, path, other.Refusal());
        return;
    }
    if (read == 0) {
        AfxMessageBox(other.WithRefusal(SJ("ファイルが開けません")), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A cancelled read appends nothing either: the user stopped it.
    if (read < 0) {
        AfxMessageBox(SJ("データを最後まで読み込めません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A line with a zero byte or with values past the 300th was read changed, as when the file
    // opens read-only for it: appending would keep the change.
    if (other.ReadOnlyCauses() & (1u << CQueltData::kReadOnlyBadValue)) {
        CString text;
        text.Format(SJ("%d行目に読み込めない値があります。追加するとその値が変わるため、追加読み込みしません。"),
                    other.BadValueLine());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CQueltData& data = m_pDoc->GetData();
    if (other.GetItemCount() != data.GetItemCount()) {
        AfxMessageBox(SJ("項目数が違うため、追加読み込み出来ません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_pDoc->SaveUndo();
    data.AppendCardsFrom(other);
    m_pDoc->SetModifiedFlag();
    m_pDoc->UpdateAllViews(nullptr, kHintCardsInserted);
    CQueltDoc::FocusView(m_pDoc->GetActiveView());
}

CString CExportCommands::SuggestXmlName(const CString& path, const CString& title) {
    if (path.IsEmpty()) {
        CString name = title;
        const int dot = name.ReverseFind('.');
        if (dot > 0) name = name.Left(dot);
        return name + ".xml";
    }
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    // Only a dot of the file name counts; a name that begins with its only dot keeps it whole.
    if (dot > slash + 1) return path.Left(dot) + ".xml";
    return path + ".xml";
}

void CExportCommands::OnXmlExport() {
    if (!m_pDoc) return;
    const CString name = SuggestXmlName(m_pDoc->GetPathName(), m_pDoc->GetTitle());
    const CString filter = SJ("XMLﾌｧｲﾙ(*.xml) |*.xml||");
    CFileDialogEx dlg(FALSE, "xml", name,
                      OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR, filter,
                      m_pDoc->GetActiveView());
    const CString title = SJ("XML出力ファイル名");
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    m_pDoc->GetData().SaveXml(dlg.GetPathName());
}

void CExportCommands::OnJsonExport() {
    if (!m_pDoc) return;
    CQueltData& data = m_pDoc->GetData();
    CJsonOutDlg dlg(AfxGetMainWnd());
    const CString preset = data.m_property.m_jsonFileName;
    dlg.m_strFile = preset;
    for (int i = 0; i < data.GetItemCount(); ++i) {
        dlg.m_names.Add(CString(data.m_header.ValueView(i)));
        dlg.m_flags.Add(data.m_header.GetItemProperty(i).IsJsonOutput() ? 1 : 0);
    }
    if (dlg.DoModal() != IDOK) return;
    SetFileSetting(data.m_property.m_jsonFileName, dlg.m_strFile);
    bool flagsChanged = false;
    for (int i = 0; i < data.GetItemCount() && i < dlg.m_flags.GetSize(); ++i) {
        CItemProperty& item = data.m_header.GetItemProperty(i);
        const BOOL on = dlg.m_flags[i] ? TRUE : FALSE;
        if (item.IsJsonOutput() == on) continue;
        item.SetJsonOutput(on);
        flagsChanged = true;
    }
    if (flagsChanged) {
        data.m_property.m_property = 1;
        m_pDoc->SetModifiedFlag();
    }
    // A relative name is the card file's folder's, as every name of the settings is.
    const CString path = data.NamedPath(dlg.m_strFile);
    if (!MayWriteOutput(data.m_property.m_settingsOrigin, preset, dlg.m_strFile, path)) return;
    int written;
    {
        CWaitCursor wait;
        written = data.SaveJsonData(path, dlg.m_flags);
    }
    if (written) AfxMessageBox(SJ("JSONファイルの作成が完了しました"), MB_OK | MB_ICONINFORMATION);
}

CExportCommands::~CExportCommands() { CBrowserPreview::RemoveDefaultPreview(); }

void CExportCommands::OnBrowserPreview() {
    if (!m_pDoc) return;
    CQueltData& data = m_pDoc->GetData();
    const int current = m_pDoc->ActiveCardIndex();
    if (current < 0 || current >= data.DisplayCardCount()) return;
    CBrowserPreview preview(data);
    if (preview.WriteFromTemplate(current)) {
        ShowWithDesktop(preview.GetPreviewPath(), CannotShowLead());
        return;
    }
    AfxMessageBox(SJ("ブラウザ表示にはテンプレートファイルの作成が必要です。ブラウザ表示設定を行ってください。"),
                  MB_OK | MB_ICONEXCLAMATION);
}

void CExportCommands::OnBrowserPreviewSettings() {
    if (!m_pDoc) return;
    CBrowserPreview preview(m_pDoc->GetData());
    CBrowserViewDlg dlg(preview, nullptr);
    dlg.DoModal();
}
