/*
 * Moves the file page's settings between its controls and members. While saving, it trims the
 * default extension and refuses one holding a path separator or control character. Changing the
 * folder-mode selection re-runs FollowChoice, and the choose button lets a folder chooser fill the
 * folder field.
 */
#include "SetFilePage.h"

#include "Codec932.h"
#include "FolderChooser.h"
#include "HostServices.h"
#include "Mbcs.h"

IMPLEMENT_DYNAMIC(CSetFilePage, CDependentFieldsPage)

BEGIN_MESSAGE_MAP(CSetFilePage, CDependentFieldsPage)
ON_CBN_SELCHANGE(262, OnFolderModeChange)
ON_BN_CLICKED(154, OnChooseFolder)
END_MESSAGE_MAP()

BOOL HasBadExtensionCharacter(const CString& ext) {
    // The loop steps by whole code page 932 characters, so only single-byte characters are tested.
    // A double-byte character whose second byte happens to be 0x5C ('\') has length 2 and is
    // skipped. An empty extension gives FALSE.
    const int n = ext.GetLength();
    for (int i = 0; i < n;) {
        const int len = CharLen932(ext.GetString() + i, n - i);
        const unsigned char c = static_cast<unsigned char>(ext[i]);
        if (len == 1 && (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)) return TRUE;
        i += len;
    }
    return FALSE;
}

void CSetFilePage::DoDataExchange(CDataExchange* pDX) {
    CDependentFieldsPage::DoDataExchange(pDX);
    DDX_Check(pDX, 185, m_nFileNewMode);
    DDX_Text(pDX, 309, m_strDefaultExt);
    if (pDX->m_bSaveAndValidate) {
        // Trimming comes before the test, so blanks around an extension are dropped rather than
        // refused.
        m_strDefaultExt.Trim();
        if (HasBadExtensionCharacter(m_strDefaultExt)) {
            AfxMessageBox(SJ("拡張子に使えない文字が含まれています"), MB_OK | MB_ICONEXCLAMATION);
            // Fail stops the exchange here, so the fields after this one are neither read nor
            // validated.
            pDX->Fail();
        }
    }
    DDX_CBIndex(pDX, 259, m_nIniFileMode);
    DDX_CBIndex(pDX, 261, m_nXmlSaveCode);
    DDX_CBIndex(pDX, 262, m_nIniFolderMode);
    DDX_Text(pDX, 308, m_strIniFolder);
    DDX_Text(pDX, 363, m_nMru);
    DDV_MinMaxInt(pDX, m_nMru, 0, 10);
    DDX_Check(pDX, 180, m_nMsCsvIn);
    DDX_Check(pDX, 182, m_nBackup);
    DDX_Check(pDX, 183, m_nQuartCheck);
    DDX_Check(pDX, 179, m_nSharedFile);
    DDX_Check(pDX, 184, m_nReadProgress);
    DDX_Check(pDX, 186, m_nNoCalcSave);
}

void CSetFilePage::OnChooseFolder() {
    CFolderChooser chooser;
    GetDlgItemText(308, chooser.m_strPath);
    // 1 is IDOK; any other result leaves the field as it was typed.
    if (chooser.DoModal() == 1) SetDlgItemText(308, chooser.m_strPath);
}
