#pragma once
// The type page of the item settings (dialog 1558): the item's type and what each type needs
// (choices, image folder and file-name item, linked item, check box text).
#include "HelpTopics.h"
#include "Collections.h"
#include "PropertyPage.h"

class CQueltData;

class CTypePage : public CPropertyPage {
    DECLARE_DYNAMIC(CTypePage)
public:
    CTypePage() : CPropertyPage(1558) {}

    static constexpr HelpTopic kHelpTopic = HelpTopic::ItemType;

    int m_nType = 0;
    int m_nPreviewItem = 0;
    CString m_strPreviewDir;
    CString m_strCheckText;
    CStringArray m_options;
    CQueltData* m_pData = nullptr;
    // The item being edited.
    int m_nItem = 0;
    // The card file being edited: relative references start from its folder.
    CString m_strDocumentPath;

    // The choices name another card file (marker, path, item name).
    bool OptionsReferToFile() const;
    void EnableControls();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTypeChange();
    void OnChoices();
    void OnCopyChoices();
    void OnChoicesFromFile();
    void OnLinkedItem();
    void OnChooseFolder();
    void OnHelp();

    DECLARE_MESSAGE_MAP()
};
