#pragma once
// Tables (TABLE): border, spacing, padding, size, alignment, rules and four colours.
#include "RecordTagDlg.h"

class CTblAreaDlg : public CRecordTagDlg<TableFields> {
public:
    CTblAreaDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBgColor();
    void OnBorderColor();
    void OnLightColor();
    void OnDarkColor();

protected:
    DECLARE_MESSAGE_MAP()
};
