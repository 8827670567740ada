#pragma once
// The table wizard: the number of rows and columns of a new table, remembered in
// Table\WizInitRow and Table\WizInitCol when it goes on; the table's markup is its result.
#include "Dialog.h"
#include "SpinButtonCtrl.h"

class CTbl1Dlg : public CDialog {
public:
    CTbl1Dlg();

    int m_rows = 5;
    int m_columns = 5;
    CSpinButtonCtrl m_rowsSpin;
    CSpinButtonCtrl m_columnsSpin;
    CString m_result;  // the table to paste, after OK

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
