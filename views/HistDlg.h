#pragma once
// CHistDlg: the edit history ("編集履歴の参照", dialog 1540): the values an item holds over the
// displayed cards, in one of three orders, to pick one or type a new one.
#include "Dialog.h"

class CQueltData;
class CListBox;

class CHistDlg : public CDialog {
    DECLARE_DYNAMIC(CHistDlg)
public:
    explicit CHistDlg(CWnd* pParent = nullptr) : CDialog(1540, pParent) {}

    enum : int {
        kText = 327,
        kList = 183,
        kSort = 193,
        kNoDuplicate = 179,
    };

    const CQueltData* m_pData = nullptr;
    int m_nItem = 0;
    // 0 alphabetical, 1 from the last card, 2 from the first (System/HistorySort).
    int m_nSort = 0;
    // The chosen text: the result after OK.
    CString m_strText;
    // Duplicates suppressed (System/HistNoDuplicate).
    int m_bNoDuplicate = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void FillList();

    void OnSelchangeSort();
    void OnNoDuplicate();
    void OnSelchangeList();
    void OnDblclkList();
    void OnChangeText();

private:
    CListBox* List() const;
    // The edit's text set by the dialog itself, which is not typing.
    void ShowText(const CString& text);
    int m_nSettingText = 0;

    DECLARE_MESSAGE_MAP()
};
