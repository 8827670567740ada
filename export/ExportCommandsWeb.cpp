// CExportCommands: the web file service: the upload, the search form and its settings, and the
// account dialog.
#include <vector>

#include "CgiItemPage.h"
#include "CgiListPage.h"
#include "CgiSelectPage.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "DesktopShow.h"
#include "ExportCommands.h"
#include "File.h"
#include "FileSystem.h"
#include "Folders.h"
#include "HostServices.h"
#include "NetCgiPage.h"
#include "NetFileService.h"
#include "NetNames.h"
#include "NetUploadDlg.h"
#include "Process.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "StreamFile.h"
#include "UploadBundle.h"
#include "WebAccount.h"
#include "WebAcountDlg.h"
#include "WinApp.h"

namespace {

// The largest bundle the service takes is one byte short of this.
constexpr ULONGLONG kBundleLimit = 1000000;

// The bundle's file, in a folder of its own that only the user may enter; both are gone when
// the upload ends, whichever way it ends.
class BundleFile {
public:
    ~BundleFile() {
        if (m_folder.IsEmpty()) return;
        std::vector<FileFindData> left;
        FindFiles(m_folder + "*", left);
        for (const FileFindData& f : left) DeleteFile(m_folder + f.cFileName);
        RemoveDirectory(m_folder);
    }
    BOOL Make() {
        return MakePrivateTempFolder("quelt-net-", m_folder) &&
               GetTempFileName(m_folder, "has", m_path, ".tmpcsv");
    }
    const CString& Path() const { return m_path; }

private:
    CString m_folder;
    CString m_path;
};

ULONGLONG FileLength(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) return 0;
    return file.GetLength();
}

}  // namespace

BOOL CExportCommands::CheckServiceAddress() {
    if (!NetFileService::SiteAddress().IsEmpty()) return TRUE;
    AfxMessageBox(SJ("Webサービスのアドレスが設定されていません"), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CExportCommands::EditAccount(CWebAccount& account, BOOL prompt) {
    CWebAcountDlg dlg(AfxGetMainWnd());
    if (!prompt) {
        dlg.m_strID = account.m_strID;
        if (account.HasPassword()) dlg.m_strPreset = CWebAcountDlg::kFiller;
    }
    if (dlg.DoModal() != IDOK) return FALSE;
    account.m_strID = dlg.m_strID;
    if (prompt || dlg.PasswordChanged()) account.SetPassword(dlg.m_strPassword);
    return TRUE;
}

void CExportCommands::OnWebUpload() {
    CQueltDoc* doc = m_pDoc;
    if (!doc) return;
    if (doc->GetPathName().IsEmpty()) {
        AfxMessageBox(SJ("一度ディスクへの保存を行ってください。"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!CheckServiceAddress()) return;
    CQueltProperty& settings = doc->GetData().m_property;
    CString title = settings.m_title.IsEmpty() ? doc->GetTitle() : settings.m_title;
    CNetUploadDlg dlg(AfxGetMainWnd());
    dlg.m_strTitle = title;
    dlg.m_strFileId = settings.m_netFileID;
    const INT_PTR result = dlg.DoModal();
    // A reset counts even when the dialog is then cancelled.
    if (dlg.m_strTitle != title || dlg.m_strFileId != settings.m_netFileID) {
        title = dlg.m_strTitle;
        if (title != doc->GetTitle()) settings.m_title = title;
        settings.m_netFileID = dlg.m_strFileId;
        // The settings file must be written for the id to be kept.
        settings.m_property = 1;
        doc->SetModifiedFlag();
    }
    if (result != IDOK) return;
    // What is uploaded is what is on disk: a modified document is saved first, and a failed
    // save stops the upload. Text still in an editor counts as a change.
    if (!doc->SaveIfModified()) return;
    UploadToWebService("net:" + settings.m_netFileID + ";" + title);
}

BOOL CExportCommands::UploadToWebService(const CString& name) {
    CQueltDoc* doc = m_pDoc;
    if (!doc || !CheckServiceAddress()) return FALSE;
    while (m_account.m_strID.IsEmpty() || !m_account.HasPassword()) {
        AfxMessageBox(SJ("アカウントの設定がされていません"), MB_OK | MB_ICONEXCLAMATION);
        if (!EditAccount(m_account, TRUE)) return FALSE;
    }
    BundleFile bundle;
    if (!bundle.Make()) {
        AfxMessageBox(SJ("一時ファイルを作成できませんでした"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        // A missing settings file still uploads; a card file that cannot be read does not.
        WriteUploadBundle(doc->GetData(), doc->GetPathName(), bundle.Path());
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(e.GetText(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (FileLength(bundle.Path()) >= kBundleLimit) {
        AfxMessageBox(SJ("サイズ制限：1MB以上のファイルはアップロードできません"),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    NetFileService service;
    service.SetAccount(m_account.m_strID, m_account.GetPassword());
    service.SetFromNetPath(name);
    BOOL ok = FALSE;
    {
        CWaitCursor wait;
        if (IsNewNetPath(name)) {
            ok = service.Upload(bundle.Path());
            if (ok) {
                CQueltProperty& settings = doc->GetData().m_property;
                settings.m_netFileID = service.GetFileId();
                settings.m_property = 1;
                doc->SetModifiedFlag();
            }
        } else {
            ok = service.Update(bundle.Path());
        }
    }
    if (!ok) AfxMessageBox(service.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    AfxMessageBox(SJ("アップロードが終了しました"), MB_OK | MB_ICONINFORMATION);
    return ok;
}

void CExportCommands::OnOpenSearchForm() {
    if (!m_pDoc || !CheckServiceAddress()) return;
    const CString url = NetFileService::SearchFormAddress(m_pDoc->GetData().m_property.m_netFileID);
    if (!NetFileService::IsUsableAddress(url)) {
        AfxMessageBox(url + SJ("の解析に失敗しました"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ShowWithDesktop(url, CannotShowLead());
}

void CExportCommands::OnUpdateOpenSearchForm(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pDoc && !m_pDoc->GetData().m_property.m_netFileID.IsEmpty());
}

void CExportCommands::OnSearchFormSettings() {
    if (!m_pDoc) return;
    CQueltData& data = m_pDoc->GetData();
    CQueltProperty& settings = data.m_property;
    CNetCgiPage cgi;
    cgi.m_nNoAll = settings.IsCgiNoAll();
    cgi.m_nPageMax = settings.m_cgiPageMax;
    cgi.m_strReturnUrl = settings.m_cgiHtmlReturnUrl;
    CCgiItemPage items;
    CCgiSelectPage selects;
    CCgiListPage lists;
    for (int i = 0; i < data.GetItemCount(); ++i) {
        const CString name(data.m_header.ValueView(i));
        const CItemProperty& prop = data.m_header.GetItemProperty(i);
        items.m_names.Add(name);
        items.m_flags.Add(prop.m_isCgiItemView);
        selects.m_names.Add(name);
        selects.m_flags.Add(prop.m_isCgiSelect);
        lists.m_names.Add(name);
        lists.m_flags.Add(prop.m_isCgiListView);
    }
    CPropertySheet sheet(SJ("検索フォーム設定"), AfxGetMainWnd());
    sheet.AddPage(&cgi);
    sheet.AddPage(&items);
    sheet.AddPage(&selects);
    sheet.AddPage(&lists);
    if (sheet.DoModal() != IDOK) return;
    settings.SetCgiNoAll(cgi.m_nNoAll);
    settings.m_cgiPageMax = cgi.m_nPageMax;
    settings.m_cgiHtmlReturnUrl = cgi.m_strReturnUrl;
    for (int i = 0; i < data.GetItemCount(); ++i) {
        CItemProperty& prop = data.m_header.GetItemProperty(i);
        prop.m_isCgiItemView = items.m_flags[i];
        prop.m_isCgiSelect = selects.m_flags[i];
        prop.m_isCgiListView = lists.m_flags[i];
    }
    // Written with the next save; the document is not marked modified.
    settings.m_property = 1;
}
