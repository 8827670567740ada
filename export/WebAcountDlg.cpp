/*
 * The dialog fills its boxes in OnInitDialog, checks and normalises them in DoDataExchange, and
 * saves them in OnOK. The ID and the address go to the profile on every OK, while the password
 * goes to the secret store only when its box differs from the preset.
 */
#include "WebAcountDlg.h"

#include "Codec932.h"
#include "DataExchange.h"
#include "HostServices.h"
#include "NetFileService.h"
#include "ProfileStore.h"
#include "WebAccount.h"

IMPLEMENT_DYNAMIC(CWebAcountDlg, CDialog)

namespace {
constexpr int kIdEdit = 348;
constexpr int kPasswordEdit = 377;
constexpr int kSiteEdit = 378;
constexpr int kLink = 347;
}  // namespace

BOOL CWebAcountDlg::OnInitDialog() {
    // Both are set before CDialog::OnInitDialog, because that call fills the controls from these
    // members.
    m_strPassword = m_strPreset;
    m_strSite = NetFileService::SiteAddress();
    CDialog::OnInitDialog();
    // The link gets the site box's id before it is attached to its control.
    m_link.m_nSiteEdit = kSiteEdit;
    m_link.SubclassDlgItem(kLink, this);
    CenterWindow();
    return TRUE;
}

void CWebAcountDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdEdit, m_strID);
    DDX_Text(pDX, kPasswordEdit, m_strPassword);
    DDX_Text(pDX, kSiteEdit, m_strSite);
    if (pDX->m_bSaveAndValidate) {
        m_strID.Trim();
        m_strSite = NetFileService::NormalizeAddress(m_strSite);
        // An empty address passes. Fail stops UpdateData, so OnOK returns and the dialog stays
        // open.
        if (!m_strSite.IsEmpty() && !NetFileService::IsUsableAddress(m_strSite)) {
            AfxMessageBox(SJ("Webサービスのアドレスは http または https で始めてください"),
                          MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
}

void CWebAcountDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileString("System", "WebID", m_strID);
    profile.WriteProfileString("System", "WebServiceSite", m_strSite);
    // A password box still showing kFiller counts as unchanged, so nothing is stored. The preset
    // then takes the new text, so the next OK compares against it.
    m_bPasswordChanged = m_strPassword != m_strPreset;
    if (m_bPasswordChanged) {
        m_strPreset = m_strPassword;
        CWebAccount::StorePassword(m_strPassword);
    }
    EndDialog(IDOK);
}
