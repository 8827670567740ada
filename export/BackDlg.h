#pragma once
// CBackDlg: the page background of the search form (dialog 109, "背景色の設定"): image, fixed
// background, and the five colours as RRGGBB texts, each with a colour chooser, over a preview.
// The record's margins pass through unchanged.
#include "BackPreview.h"
#include "Dialog.h"
#include "HtmlBodyAttributes.h"

class CBackDlg : public CDialog {
    DECLARE_DYNAMIC(CBackDlg)
public:
    enum { IDD = 109 };
    enum { kImage = 1051, kBrowseImage = 1052, kFixed = 1053, kBackground = 1054, kText = 1055, kLink = 1056,
           kVisited = 1057, kActive = 1058, kRefresh = 1059, kPreview = 1060, kChooseFirst = 1064 };

    explicit CBackDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    CHtmlBodyAttributes m_body;
    CString m_strImage;
    CString m_strColors[5];  // background, text, link, visited link, active link
    int m_bFixed = 0;
    CBackPreview m_preview;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnBrowseImage();
    void OnRefresh();
    // The colour button beside a colour field.
    void OnChooseColor(UINT id);

    // The preview colour of a colour text: the first six characters as RRGGBB, or the default
    // when the text is shorter.
    static COLORREF PreviewColor(const CString& text, COLORREF fallback);

private:
    void UpdatePreview();

    DECLARE_MESSAGE_MAP()
};
