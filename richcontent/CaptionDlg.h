#pragma once
// Table captions (CAPTION): the position.
#include "RecordTagDlg.h"

class CCaptionDlg : public CRecordTagDlg<CaptionFields> {
public:
    CCaptionDlg();
    void DoDataExchange(CDataExchange* pDX) override;
};
