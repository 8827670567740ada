#pragma once
// Horizontal rules (HR): thickness, length with its percent box, no shade, alignment.
#include "RecordTagDlg.h"

class CHrDlg : public CRecordTagDlg<RuleFields> {
public:
    CHrDlg();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
