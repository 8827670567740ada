#pragma once
// CBrowserViewDlg: the browser preview's template and preview files (dialog 213, "ブラウザ表示
// 設定"); it can write a starter template at once. OK stores both paths into the preview object
// and its profile settings.
#include "Dialog.h"

class CBrowserPreview;

class CBrowserViewDlg : public CDialog {
    DECLARE_DYNAMIC(CBrowserViewDlg)
public:
    enum { IDD = 213, kTemplate = 1000, kBrowseTemplate = 1001, kMakeTemplate = 1002, kPreview = 1003,
           kBrowsePreview = 1004 };

    explicit CBrowserViewDlg(CBrowserPreview& preview, CWnd* pParent = nullptr)
        : CDialog(IDD, pParent), m_preview(preview) {}

    CString m_strTemplate;
    CString m_strPreview;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnBrowseTemplate();
    void OnMakeTemplate();
    void OnBrowsePreview();

private:
    CBrowserPreview& m_preview;

    DECLARE_MESSAGE_MAP()
};
