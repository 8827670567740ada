#pragma once
// CFindItemDlg: the text to find within one item (dialog 235, "項目内検索") and the four
// "distinguish" boxes. Its list holds Search\Str00 to Str19 as they are stored, empty ones
// included; OK puts the text first and writes the first 20 back.
#include "SearchBaseDlg.h"

class CFindItemDlg : public CSearchBaseDlg {
    DECLARE_DYNAMIC(CFindItemDlg)
public:
    static constexpr int kHistorySize = 20;

    explicit CFindItemDlg(CWnd* pParent = nullptr) : CSearchBaseDlg(235, pParent) {}

    // In: the item searched (its settings rule the input method; -1 none). Out: the text.
    int m_nItem = -1;
    CString m_strText;

    BOOL OnInitDialog() override;
    // Refuses an empty text; else the history as above.
    void OnOK() override;

private:
    int TextItem() override { return m_nItem; }
};
