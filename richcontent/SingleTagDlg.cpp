/*
 * Edits one named attribute of a tag: the constructor fixes the attribute name and prompt,
 * initialisation shows a non-empty prompt, and data exchange moves the value through control
 * kValue.
 */
#include "SingleTagDlg.h"

#include "TagDialogIds.h"

CSingleTagDlg::CSingleTagDlg(LPCTSTR attributeName, LPCTSTR prompt)
    : CRecordTagDlg(tagdlg::kSingleTagDlg, HelpTopic::None), m_prompt(prompt ? prompt : "") {
    m_fields.name = attributeName ? attributeName : "";
}

BOOL CSingleTagDlg::OnInitDialog() {
    if (CWnd* prompt = GetDlgItem(tagdlg::kPrompt); prompt && !m_prompt.IsEmpty())
        prompt->SetWindowText(m_prompt);
    return CTagBaseStyleDlg::OnInitDialog();
}

void CSingleTagDlg::DoDataExchange(CDataExchange* pDX) {
    CTagBaseStyleDlg::DoDataExchange(pDX);
    DDX_Text(pDX, tagdlg::kValue, m_fields.value);
}
