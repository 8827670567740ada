#pragma once
// Table rows (TR): alignment, vertical position, background colour.
#include "RecordTagDlg.h"

class CTblRow : public CRecordTagDlg<RowFields> {
public:
    CTblRow();
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBgColor();

protected:
    DECLARE_MESSAGE_MAP()
};
