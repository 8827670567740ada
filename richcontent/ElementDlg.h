#pragma once
// One attribute of a tag: its name and its value (quotes at both ends are dropped on OK).
#include "Dialog.h"
#include "HtmlAttribute.h"

class CElementDlg : public CDialog {
    DECLARE_DYNAMIC(CElementDlg)
public:
    CElementDlg();

    CHtmlAttribute m_attribute;
    CString m_name;
    CString m_value;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
