/*
 * Edits the HTML export's external link. The constructor copies the address, column title, link
 * text, placement and conversion from the settings; when forCgi is set, the placement comes from
 * the CGI field. OnInitDialog fills both combos and a two-column list of item names and parameter
 * names. OnOK writes the scalar fields back. The per-item parameter names are edited in the list,
 * by button or double click, and written straight into the header card's item properties.
 */
#include "HtmlParamPage.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "Document.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "ItemCard.h"
#include "QueltDocHost.h"
#include "QueltProperty.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CHtmlParamPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CHtmlParamPage, CPropertyPage)
ON_BN_CLICKED(344, OnEditNames)
ON_BN_CLICKED(341, OnClearNames)
ON_NOTIFY(-3, CHtmlParamPage::kList, OnListDblClk)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CHtmlParamPage::CHtmlParamPage(CQueltProperty* settings, CItemCard* header, CDocument* doc, BOOL forCgi)
    : CPropertyPage(1560), m_pSettings(settings), m_pHeader(header), m_pDoc(doc), m_bCgi(forCgi) {
    m_strUrl = settings->m_htmlParamUrl;
    m_strTitle = settings->m_htmlParamTitle;
    m_strLink = settings->m_htmlParamStr;
    // The page choice is kept separately for the search CGI and for the HTML pages; OnOK writes
    // back to the same one it read.
    m_nPage = forCgi ? settings->m_htmlParamCgi : settings->m_htmlParamPage;
    m_nCode = settings->m_htmlParamCode;
}

BOOL CHtmlParamPage::OnInitDialog() {
    // Both combos are filled before the base OnInitDialog, so its data exchange can select m_nPage
    // and m_nCode.
    if (auto* pages = dynamic_cast<CComboBox*>(GetDlgItem(348)))
        for (const char* text : {"一覧・カードの両方", "カードのみ", "一覧のみ", "なし"})
            pages->AddString(CStringFromUtf8(text));
    if (auto* codes = dynamic_cast<CComboBox*>(GetDlgItem(301)))
        for (const char* text : {"そのまま", "シフトJIS", "JIS", "EUC", "UTF-8"})
            codes->AddString(CStringFromUtf8(text));
    // Indexes outside the combo lists (0 to 3 and 0 to 4) fall back to the first entry.
    if (m_nPage < 0 || m_nPage > 3) m_nPage = 0;
    if (m_nCode < 0 || m_nCode > 4) m_nCode = 0;
    CPropertyPage::OnInitDialog();
    m_list.SetUpLook();
    m_list.AddColumn(SJ("項目名"), 100);
    m_list.AddColumn("NAME", 100);
    // Row i of the list is item i of the header. The edit and clear handlers rely on this when
    // they use the selected row as an item index.
    for (int i = 0; i < m_pHeader->GetCount(); ++i) {
        m_list.AddRowText(0, CString(m_pHeader->ValueView(i)));
        m_list.AddRowText(1, m_pHeader->GetItemProperty(i).m_htmlLinkName);
    }
    return TRUE;
}

void CHtmlParamPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
    DDX_Text(pDX, 343, m_strUrl);
    DDX_Text(pDX, 188, m_strTitle);
    DDX_Text(pDX, 345, m_strLink);
    DDX_CBIndex(pDX, 348, m_nPage);
    DDX_CBIndex(pDX, 301, m_nCode);
}

// A page never created stores nothing. A combo with no selection (-1) is stored as its first
// entry.
void CHtmlParamPage::OnOK() {
    if (!m_hWnd) return;
    m_pSettings->m_htmlParamUrl = m_strUrl;
    m_pSettings->m_htmlParamTitle = m_strTitle;
    m_pSettings->m_htmlParamStr = m_strLink;
    (m_bCgi ? m_pSettings->m_htmlParamCgi : m_pSettings->m_htmlParamPage) = m_nPage < 0 ? 0 : m_nPage;
    m_pSettings->m_htmlParamCode = m_nCode < 0 ? 0 : m_nCode;
}

void CHtmlParamPage::NamesChanged() {
    // Not undone by Cancel: the file must keep them, so they are saved with it.
    m_pSettings->m_property = 1;
    if (m_pDoc) m_pDoc->SetModifiedFlag();
}

void CHtmlParamPage::OnEditNames() {
    const int row = m_list.GetSelectedIndex();
    // With no row selected the index is negative, and nothing happens.
    if (row < 0 || row >= m_pHeader->GetCount()) return;
    CItemProperty& prop = m_pHeader->GetItemProperty(row);
    CInputDlg dlg(this);
    dlg.SetPrompt(CString(m_pHeader->ValueView(row)) +
                  SJ("をパラメータとしてリンク先に渡す場合、そのパラメータ名を入力してください。"));
    dlg.SetText(prop.m_htmlLinkName);
    if (dlg.DoModal() != IDOK) return;
    prop.m_htmlLinkName = dlg.m_strText;
    // The NAME column is updated at once, because the property itself has already changed.
    m_list.SetItemText(row, 1, prop.m_htmlLinkName);
    NamesChanged();
}

void CHtmlParamPage::OnClearNames() {
    const int row = m_list.GetSelectedIndex();
    if (row < 0 || row >= m_pHeader->GetCount()) return;
    CItemProperty& prop = m_pHeader->GetItemProperty(row);
    // Clearing a name that is already empty only shows a message; it does not mark the document
    // modified.
    if (prop.m_htmlLinkName.IsEmpty()) {
        AfxMessageBox(SJ("この項目にパラメータは設定されていません"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(CString(m_pHeader->ValueView(row)) + SJ("のパラメータを削除しますか？"),
                      MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    prop.m_htmlLinkName.Empty();
    m_list.SetItemText(row, 1, "");
    NamesChanged();
}

// A double click edits the selected row, as the edit button does.
void CHtmlParamPage::OnListDblClk(NMHDR*, LRESULT* pResult) {
    OnEditNames();
    *pResult = 0;
}

void CHtmlParamPage::OnHelp() { GetQueltDocHost().ShowHelpTopic(HelpTopic::HtmlParam); }
