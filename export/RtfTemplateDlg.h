#pragma once
// CRtfTemplateDlg: the RTF template output's template and output files and what follows the
// output (dialog 231, "RTF出力（埋め込み）"). Either path may come from an item of the card file
// (the item marked for it); choosing that item changes the mark in the file's item settings at
// once, whatever the dialog's result. The paths and the action are kept in the profile (section
// RtfTemplate) on OK.
#include "Dialog.h"

class CQueltData;

class CRtfTemplateDlg : public CDialog {
    DECLARE_DYNAMIC(CRtfTemplateDlg)
public:
    enum { IDD = 231, kTemplate = 357, kBrowseTemplate = 155, kTemplateItem = 397, kOutput = 356,
           kBrowseOutput = 154, kOutputItem = 398, kAfter = 364 };

    CRtfTemplateDlg(CQueltData* data, int currentCard, CWnd* pParent = nullptr);

    CString m_strTemplate;
    CString m_strOutput;
    int m_nAfter = 0;  // 0 nothing, 1 open, 2 print
    // The item marks changed while the dialog was open.
    BOOL m_bMarksChanged = FALSE;

    // Whether the template's or the output's name is the value of the item marked for it, on the
    // current card (rather than typed, chosen or kept in the profile).
    bool TemplateFromItem() const;
    bool OutputFromItem() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnBrowseTemplate();
    void OnBrowseOutput();
    void OnTemplateItem();
    void OnOutputItem();

private:
    // The value of an item on the current card (empty for -1).
    CString ItemValue(int item) const;
    // The item chooser over the marked item; TRUE after OK with the chosen item (-1 none).
    BOOL ChooseItem(int marked, int& chosen);

    CQueltData* m_pData;
    int m_nCard;

    DECLARE_MESSAGE_MAP()
};
