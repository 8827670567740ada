#pragma once
// The base of the tag dialogs: a working copy of one tag that the caller sets before the run
// and reads after OK, the two operations that move attribute values between the tag and the
// dialog's fields, the all-attributes button, help on F1 and tool tips.
#include "Dialog.h"
#include "HelpTopics.h"
#include "HtmlElement.h"

class CTagBaseDlg : public CDialog {
    DECLARE_DYNAMIC(CTagBaseDlg)
public:
    CTagBaseDlg(UINT nIDTemplate, CWnd* pParent);

    CHtmlElement m_tag;
    HelpTopic m_nHelpTopic = HelpTopic::None;

    // Tag to fields, and fields to tag.
    virtual void LoadAttributes() = 0;
    virtual void StoreAttributes() = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnAllAttributes();
    void OnHelp();

protected:
    // A tool tip on a control and on its edit part when it has one.
    void AddToolTip(int nID, LPCTSTR text);
    // An editable combo box's text, both ways (its list never chooses for it).
    void ExchangeComboText(CDataExchange* pDX, int nID, CString& text);
    // A colour field's button: the field becomes the colour picked from its current text.
    void PickColor(int nField);
    // Hides the CLASS field and its label (the value still passes through).
    void HideClassField();

    DECLARE_MESSAGE_MAP()
};
