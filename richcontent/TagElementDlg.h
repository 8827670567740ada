#pragma once
// All attributes of a tag in a list: add, edit, delete, move up and down, and the tag's name.
#include <memory>

#include "Dialog.h"
#include "HtmlElement.h"
#include "ListCtrlBox.h"

class CAttributeListController;

class CTagElementDlg : public CDialog {
    DECLARE_DYNAMIC(CTagElementDlg)
public:
    CTagElementDlg();
    ~CTagElementDlg() override;

    CListCtrlBox m_list;
    CString m_tagName;
    CHtmlElement m_tag;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnUp();
    void OnDown();

private:
    std::unique_ptr<CAttributeListController> m_controller;

protected:
    DECLARE_MESSAGE_MAP()
};
