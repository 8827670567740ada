#pragma once
// COptCompDlg: the comparison options of the sort dialogs (dialog 159, "文字列の比較オプション").
// Each box is ticked when its difference is distinguished, that is when its bit of the compare
// word is clear. OK rebuilds the word from the four boxes alone (other bits 0, so 255 becomes at
// most 15) and writes it to System\Compare at once, for card data made later; the sort dialog
// hands it to this file's card data only when it sorts.
#include "Dialog.h"

class COptCompDlg : public CDialog {
    DECLARE_DYNAMIC(COptCompDlg)
public:
    enum : int { kCase = 181, kWidth = 182, kKana = 183, kSmallKana = 184 };

    explicit COptCompDlg(CWnd* pParent = nullptr) : CDialog(159, pParent) {}

    // The compare word, in and out.
    int m_nCompare = 255;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    int m_nCase = 0;
    int m_nWidth = 0;
    int m_nKana = 0;
    int m_nSmallKana = 0;
};
