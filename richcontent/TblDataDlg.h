#pragma once
// Table cells (TD and TH): spans, alignment, vertical position, no wrap, colour and size.
#include "RecordTagDlg.h"

class CTblDataDlg : public CRecordTagDlg<CellFields> {
public:
    CTblDataDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBgColor();

protected:
    DECLARE_MESSAGE_MAP()
};
