#pragma once
// CFunctionDlg: the function picker (dialog 185) over the catalogue of calculation functions:
// "全て" and the categories, the functions of the chosen category, and the chosen function's
// usage and description.
#include "Dialog.h"

class CFunctionDlg : public CDialog {
    DECLARE_DYNAMIC(CFunctionDlg)
public:
    explicit CFunctionDlg(CWnd* pParent = nullptr) : CDialog(185, pParent) {}

    // The controls.
    enum : int {
        kCategoryList = 1140,
        kFunctionList = 1141,
        kUsageText = 1142,
        kHelpText = 1143,
    };

    // After OK: the chosen function's name, as the catalogue spells it.
    CString m_strFunction;

    BOOL OnInitDialog() override;
    // With a function chosen: its name, and the dialog ends; without one nothing happens.
    void OnOK() override;
    void OnCategoryChange();
    void OnFunctionChange();

    DECLARE_MESSAGE_MAP()

private:
    // Fills the function list with the chosen category's functions and selects the first.
    void FillFunctions();
    void ShowDetails();
};
