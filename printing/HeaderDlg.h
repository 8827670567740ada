#pragma once
// CHeaderDlg: the left, centre and right texts of a print header or footer (dialog 171). The
// page number and date buttons put their codes in place of the selection of the text box that
// last had the focus (the left one at first).
#include "Dialog.h"

class CHeaderDlg : public CDialog {
    DECLARE_DYNAMIC(CHeaderDlg)
public:
    enum : int { kLeft = 201, kCentre = 105, kRight = 106, kPageNumber = 251, kDate = 252 };

    explicit CHeaderDlg(CWnd* pParent = nullptr) : CDialog(171, pParent) {}

    // The caption in place of "ヘッダ・フッタ" when not empty.
    CString m_strTitle;
    CString m_strLeft;
    CString m_strCentre;
    CString m_strRight;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPageNumber();
    void OnDate();
    void OnLeftFocus() { m_target = kLeft; }
    void OnCentreFocus() { m_target = kCentre; }
    void OnRightFocus() { m_target = kRight; }

private:
    int m_target = kLeft;
    void InsertCode(const CString& code);

    DECLARE_MESSAGE_MAP()
};
