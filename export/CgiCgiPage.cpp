/*
 * Property page for the CGI settings, kept in step with its members by data exchange. The UTF-8
 * check and the Japanese conversion combo exclude each other. Each handler reads the controls,
 * adjusts the other field and writes the values back.
 */
#include "CgiCgiPage.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "HostServices.h"
#include "QueltDocHost.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CCgiCgiPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CCgiCgiPage, CPropertyPage)
ON_BN_CLICKED(CCgiCgiPage::kUtf8, OnUtf8)
ON_CBN_SELCHANGE(CCgiCgiPage::kJcode, OnJcodeChange)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

BOOL CCgiCgiPage::OnInitDialog() {
    // The three choices give combo indices 0 to 2, the range m_nJcode holds.
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kJcode))) {
        combo->AddString(SJ("なし"));
        combo->AddString(SJ("jcode.pm使用（推奨）"));
        combo->AddString(SJ("jcode.pl使用(古いPerl用)"));
    }
    // An out-of-range stored value falls back to 0 (none) before the base init selects it.
    if (m_nJcode < 0 || m_nJcode > 2) m_nJcode = 0;
    return CPropertyPage::OnInitDialog();
}

void CCgiCgiPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kPerlPath, m_strPerlPath);
    DDX_Text(pDX, kCgiPath, m_strCgiPath);
    DDX_Text(pDX, kReturn, m_strReturn);
    DDX_Text(pDX, kCss, m_strCss);
    DDX_Check(pDX, kCardView, m_bCardView);
    DDX_Check(pDX, kNoAll, m_bNoAll);
    DDX_Text(pDX, kCardTemplate, m_strCardTemplate);
    DDX_Text(pDX, kListTemplate, m_strListTemplate);
    DDX_Text(pDX, kPageMax, m_nPageMax);
    DDX_CBIndex(pDX, kJcode, m_nJcode);
    DDX_Check(pDX, kQueltLink, m_bQueltLink);
    DDX_Check(pDX, kUtf8, m_bUtf8);
    DDX_Check(pDX, kKeyword, m_bKeyword);
    DDX_Text(pDX, kPassword, m_strPassword);
}

void CCgiCgiPage::OnUtf8() {
    // If validation fails, the controls stay as the user left them.
    if (!UpdateData(TRUE)) return;
    if (m_bUtf8) {
        AfxMessageBox(SJ("UTF8指定時にはCSVファイルもUTF8にする必要があります（[ファイル]-[このファイルのプロパティ]）"),
                      MB_OK | MB_ICONINFORMATION);
        m_nJcode = 0;
    }
    UpdateData(FALSE);
}

void CCgiCgiPage::OnJcodeChange() {
    if (!UpdateData(TRUE)) return;
    // Any choice other than index 0 (none) clears UTF-8.
    if (m_nJcode != 0) m_bUtf8 = 0;
    UpdateData(FALSE);
}

void CCgiCgiPage::OnHelp() { GetQueltDocHost().ShowHelpTopic(HelpTopic::CgiCgi); }
