#pragma once
// FONT tags: face with a font chooser, size from a list absolute or relative to the base size,
// colour.
#include "RecordTagDlg.h"

class CFontTagDlg : public CRecordTagDlg<FontFields> {
public:
    CFontTagDlg();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnRelative();
    void OnColor();
    void OnFace();
    // The size list's texts for the relative switch; the selection stays.
    void BuildSizeList();

protected:
    DECLARE_MESSAGE_MAP()
};
