#pragma once
// Any tag with one named attribute, under the caller's prompt.
#include "RecordTagDlg.h"

class CSingleTagDlg : public CRecordTagDlg<SingleAttributeFields> {
public:
    CSingleTagDlg(LPCTSTR attributeName, LPCTSTR prompt);
    CString m_prompt;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
