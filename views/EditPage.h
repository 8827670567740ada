#pragma once
// The edit page of the item settings (dialog 1543): input method, formula, multi-line mode,
// initial value, digit grouping and the Enter key.
#include "HelpTopics.h"
#include "PropertyPage.h"

class CQueltData;

class CEditPage : public CPropertyPage {
    DECLARE_DYNAMIC(CEditPage)
public:
    CEditPage() : CPropertyPage(1543) {}

    static constexpr HelpTopic kHelpTopic = HelpTopic::ItemEdit;

    int m_nIme = 0;
    CString m_strFormula;
    int m_nMultiLine = 0;
    CString m_strDefault;
    int m_nGrouping = 0;
    int m_nEnterMode = 0;
    CQueltData* m_pData = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnFormulaEditor();
    void OnInitFunction();
    void OnImeChange();
    void OnModifiedChange();
    void OnHelp();

    // Filling the controls from the members raises their change notifications: not the user's.
    int m_nFilling = 0;

    DECLARE_MESSAGE_MAP()
};
