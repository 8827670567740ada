#pragma once
// CSetFilePage: the options' file page (dialog 1559): new files, the default extension, what
// start-up opens and where, XML's encoding, the recent files, reading and saving. It has no
// help topic of its own.
#include "DependentFieldsPage.h"

class CSetFilePage : public CDependentFieldsPage {
    DECLARE_DYNAMIC(CSetFilePage)
public:
    CSetFilePage() : CDependentFieldsPage(1559) {}

    int m_nFileNewMode = 1;  // ticked: the item dialog for new files (System\FileNewMode 0)
    CString m_strDefaultExt = "qcsv";
    int m_nIniFileMode = 1;
    int m_nXmlSaveCode = 0;
    int m_nIniFolderMode = 0;
    CString m_strIniFolder;
    int m_nMru = 10;  // 0 to 10
    int m_nMsCsvIn = 1;
    int m_nBackup = 0;
    int m_nQuartCheck = 1;
    int m_nSharedFile = 0;
    int m_nReadProgress = 1;
    int m_nNoCalcSave = 0;

    // The default extension comes out without blanks around it; one that holds a path
    // separator or a control character would put saved files elsewhere and is refused.
    void DoDataExchange(CDataExchange* pDX) override;
    // The folder counts only for "指定フォルダ".
    void OnFolderModeChange() { FollowChoice(); }
    void OnChooseFolder();

protected:
    void FollowChoice() override { EnableForSecondEntry(262, 308); }

    DECLARE_MESSAGE_MAP()
};

// Whether a default extension holds a '/', a '\' or a control character (stepping by
// character, so that no trail byte counts).
BOOL HasBadExtensionCharacter(const CString& ext);
