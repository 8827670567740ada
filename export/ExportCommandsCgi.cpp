// CExportCommands: the search CGI: its settings sheet, then the generator.
#include "CgiCgiPage.h"
#include "CgiFilePage.h"
#include "CgiHtmlPage.h"
#include "CgiItemPropPage.h"
#include "Codec932.h"
#include "ExportCommands.h"
#include "FileCustom.h"
#include "HostServices.h"
#include "HtmlParamPage.h"
#include "ItemProperty.h"
#include "PasswordVerifier.h"
#include "ProfileStore.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "SearchCgiGenerator.h"
#include "SettingsOrigin.h"
#include "WinApp.h"

namespace {

// The CGI reads comma CSV. When it is to read this card file by its name and the file is of
// another format, the user is told so, and how to save one, before anything is written; FALSE
// when the user would not go on.
bool ConfirmCommaCsv(const CQueltDoc& doc, const CString& csvName) {
    // An unsaved document (empty path) or one already in comma CSV needs no question.
    const CString path = doc.GetPathName();
    // The format comes from both the path and the mode the file was opened in.
    const CardFileFormat format = CardFileFormatOf(path, doc.m_nOpenMode);
    if (path.IsEmpty() || format == CardFileFormat::kComma) return true;
    // Only the last part after '/' is compared: a CSV setting "data/x.qcsv" and a document at
    // "/home/u/x.qcsv" count as the same file. A different name means the CGI reads some other
    // file, and nothing is asked.
    const CString fileName = path.Mid(path.ReverseFind('/') + 1);
    if (csvName.Mid(csvName.ReverseFind('/') + 1) != fileName) return true;
    CString kind;
    switch (format) {
        case CardFileFormat::kTab: kind = SJ("TAB区切り"); break;
        case CardFileFormat::kXml: kind = SJ("XML"); break;
        case CardFileFormat::kJson: kind = SJ("JSON（qcj）"); break;
        // Any other format is a custom one, whose settings are loaded from the open mode less 1000
        // so that the message can name it.
        default: {
            CFileCustom custom;
            custom.Load(doc.m_nOpenMode - 1000);
            kind = SJ("「") + custom.m_name + SJ("」形式");
        }
    }
    const CString text = SJ("このファイル（") + fileName + SJ("）は") + kind +
                         SJ("のファイルですが、検索CGIはカンマ区切りのCSVファイルを読みます。"
                            "このファイルをそのままサーバに置いても、項目に分けて検索できません。\n"
                            "[ファイル]-[名前を付けて保存]で「ｶﾝﾏ区切りﾌｧｲﾙ(*.qcsv;*.csv)」を選んで保存したファイルを"
                            "サーバに置き、その名前を「CSVファイル」に指定してください。\n\n"
                            "このまま作成しますか？");
    // Only Yes goes on; No or closing the box returns FALSE.
    return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

}  // namespace

// Fills five pages from the card file's settings and copies them all back after OK, marking the
// settings to be written. Only then does it ask about the CSV format and the output places before
// generating. A cancel at the sheet changes nothing; a refusal after it still keeps the stored
// settings.
void CExportCommands::OnSearchCgi() {
    if (!m_pDoc) return;
    CQueltData& data = m_pDoc->GetData();
    CQueltProperty& p = data.m_property;

    // The names as they stood before the sheet, so that afterwards a name the user changed can be
    // told from a preset one.
    const CString presetHtml = p.m_cgiHtmlFile, presetCgi = p.m_cgiFile,
                  presetTemplate = p.m_cgiHtmlTemplate;
    CCgiFilePage files;
    files.m_strHtmlFile = p.m_cgiHtmlFile;
    files.m_strCgiFile = p.m_cgiFile;
    files.m_strCsvFile = p.m_cgiCsvFilePath;
    // With no CSV name set, the card file's own file name is offered, which ConfirmCommaCsv then
    // matches against this file.
    if (files.m_strCsvFile.IsEmpty()) {
        const CString path = m_pDoc->GetPathName();
        files.m_strCsvFile = path.Mid(path.ReverseFind('/') + 1);
    }
    files.m_strTemplate = p.m_cgiHtmlTemplate;

    CCgiHtmlPage look;
    look.m_strTitle = p.m_cgiHtmlTitle;
    look.m_strReturnUrl = p.m_cgiHtmlReturnUrl;
    look.m_strCss = p.m_cgiHtmlCss;
    look.m_body = p.m_cgiHtmlBody;
    look.m_bNoFormStyle = p.IsCgiNoFormStyle();
    look.m_strResultTitle = p.m_cgiTitle;
    look.m_strListMes = p.m_cgiListMes;
    look.m_itemColor = p.m_cgiItemColor;
    look.m_backColor = p.m_cgiBackColor;
    look.m_bNoResultStyle = p.IsCgiNoResultStyle();

    CProfileStore& profile = GetProfileStore();
    CCgiCgiPage cgi;
    cgi.m_strPerlPath = p.m_perlPath;
    cgi.m_strCgiPath = p.m_cgiPath;
    cgi.m_strReturn = p.m_cgiReturn;
    cgi.m_strCss = p.m_cgiCss;
    cgi.m_bCardView = p.m_isCgiCardView ? 1 : 0;
    cgi.m_bNoAll = p.IsCgiNoAll();
    cgi.m_strCardTemplate = p.m_cgiCardTempFile;
    cgi.m_strListTemplate = p.m_cgiListTempFile;
    cgi.m_nPageMax = p.m_cgiPageMax;
    cgi.m_nJcode = p.m_cgiJcode;
    // This switch lives in the application profile, defaulting to 1, not in the card file's
    // settings, and goes back there after OK.
    cgi.m_bQueltLink = profile.GetProfileInt("System", "CgiQueltLink", 1) ? 1 : 0;
    // Only code 1 means UTF-8; any other stored value shows unchecked and is saved as 0 after OK.
    cgi.m_bUtf8 = p.m_cgiStrCode == 1 ? 1 : 0;
    cgi.m_bKeyword = p.IsCgiKeywordSearch();
    // The password itself is never kept: a stored verifier shows as the placeholder.
    if (!p.m_cgiPassword.IsEmpty()) cgi.m_strPassword = CCgiCgiPage::kPlaceholder;

    CCgiItemPropPage items;
    // The item page works on a copy of the header, so its flags reach the document only through
    // the loop after OK.
    items.m_header = data.m_header;

    CHtmlParamPage params(&p, &data.m_header, m_pDoc, TRUE);

    CPropertySheet sheet(SJ("検索CGI作成"), AfxGetMainWnd());
    sheet.HideApplyButton();
    sheet.AddPage(&files);
    sheet.AddPage(&look);
    sheet.AddPage(&cgi);
    sheet.AddPage(&items);
    sheet.AddPage(&params);
    // A cancel returns before any setting is copied back.
    if (sheet.DoModal() != IDOK) return;

    p.m_cgiHtmlFile = files.m_strHtmlFile;
    p.m_cgiFile = files.m_strCgiFile;
    p.m_cgiCsvFilePath = files.m_strCsvFile;
    p.m_cgiHtmlTemplate = files.m_strTemplate;

    p.m_cgiHtmlTitle = look.m_strTitle;
    p.m_cgiHtmlReturnUrl = look.m_strReturnUrl;
    p.m_cgiHtmlCss = look.m_strCss;
    p.m_cgiHtmlBody = look.m_body;
    p.SetCgiNoFormStyle(look.m_bNoFormStyle);
    p.m_cgiTitle = look.m_strResultTitle;
    p.m_cgiListMes = look.m_strListMes;
    p.m_cgiItemColor = look.m_itemColor;
    p.m_cgiBackColor = look.m_backColor;
    p.SetCgiNoResultStyle(look.m_bNoResultStyle);

    p.m_perlPath = cgi.m_strPerlPath;
    p.m_cgiPath = cgi.m_strCgiPath;
    p.m_cgiReturn = cgi.m_strReturn;
    p.m_cgiCss = cgi.m_strCss;
    p.m_isCgiCardView = cgi.m_bCardView;
    p.SetCgiNoAll(cgi.m_bNoAll);
    p.m_cgiCardTempFile = cgi.m_strCardTemplate;
    p.m_cgiListTempFile = cgi.m_strListTemplate;
    p.m_cgiPageMax = cgi.m_nPageMax;
    p.m_cgiJcode = cgi.m_nJcode;
    p.m_cgiStrCode = cgi.m_bUtf8 ? 1 : 0;
    p.SetCgiKeywordSearch(cgi.m_bKeyword);
    // An emptied field removes the stored verifier. Typed text, or any text where nothing was
    // stored, becomes a new verifier. The placeholder left as it was keeps the stored value,
    // turned into a verifier if it is not one yet.
    if (cgi.m_strPassword.IsEmpty())
        p.m_cgiPassword.Empty();
    else if (p.m_cgiPassword.IsEmpty() || cgi.m_strPassword != CCgiCgiPage::kPlaceholder)
        p.m_cgiPassword = MakePasswordVerifier(cgi.m_strPassword);
    else if (!IsPasswordVerifier(p.m_cgiPassword))
        p.m_cgiPassword = MakePasswordVerifier(p.m_cgiPassword);
    profile.WriteProfileInt("System", "CgiQueltLink", cgi.m_bQueltLink);

    // Only the four CGI fields are copied, and only for indexes that both headers hold.
    for (int i = 0; i < data.GetItemCount() && i < items.m_header.GetCount(); ++i) {
        const CItemProperty& from = items.m_header.GetItemProperty(i);
        CItemProperty& to = data.m_header.GetItemProperty(i);
        to.m_isCgiSelect = from.m_isCgiSelect;
        to.m_isCgiListView = from.m_isCgiListView;
        to.m_cgiLinkItem = from.m_cgiLinkItem;
        to.m_isCgiItemView = from.m_isCgiItemView;
    }
    // Written with the card file's next save.
    p.m_property = 1;

    // Declining here leaves the settings stored but writes no file.
    if (!ConfirmCommaCsv(*m_pDoc, p.m_cgiCsvFilePath)) return;
    // The CGI and its form page where the settings preset them, from settings another account may
    // write: outside the card file's folder, written only when the user says so; a name the user
    // gave is the user's own. Nothing is written when either is declined.
    SearchCgiGenerator generator(data);
    // A template name the user changed is resolved by the generator and recorded in the settings
    // origin as the user's own.
    if (p.m_cgiHtmlTemplate != presetTemplate)
        p.m_settingsOrigin.Own(generator.Resolve(p.m_cgiHtmlTemplate));
    // The CGI's place is checked first; when it is refused, the form page's question is never
    // asked.
    if (!MayWriteOutput(p.m_settingsOrigin, presetCgi, p.m_cgiFile, generator.CgiPath()) ||
        !MayWriteOutput(p.m_settingsOrigin, presetHtml, p.m_cgiHtmlFile, generator.FormPagePath()))
        return;
    BOOL written;
    {
        // The wait cursor is scoped to the generation alone, so it is restored before the message
        // box appears.
        CWaitCursor wait;
        written = generator.Generate();
    }
    // Only success is announced here.
    if (written) AfxMessageBox(SJ("CGIとHTMLファイルの作成が完了しました"), MB_OK | MB_ICONINFORMATION);
}
