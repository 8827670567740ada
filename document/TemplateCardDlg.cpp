/*
 * The template card editor lists one row per value of its own card copy, with the header value as
 * the name. Change and double click edit the selected value through an input dialog; Clear empties
 * it after asking. Each edit updates both the card copy and the list cell.
 */
#include "TemplateCardDlg.h"

#include "Codec932.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "ItemCard.h"

IMPLEMENT_DYNAMIC(CTemplateCardDlg, CDialog)

BEGIN_MESSAGE_MAP(CTemplateCardDlg, CDialog)
ON_BN_CLICKED(131, OnChange)
ON_BN_CLICKED(366, OnClear)
ON_NOTIFY(-3 /*NM_DBLCLK*/, 109, OnDoubleClick)
END_MESSAGE_MAP()

void CTemplateCardDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The list control is bound here, so it can be used in OnInitDialog after the base call.
    DDX_Control(pDX, 109, m_list);
}

BOOL CTemplateCardDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_list.SetUpLook();
    m_list.AddColumn(SJ("項目名"), 100);
    m_list.AddColumn(SJ("内容"), 100);
    // Row i shows the card's value i, so row and value indices match.
    for (int i = 0; i < m_card.GetCount(); ++i) {
        m_list.AddRowText(0, ItemName(i));
        m_list.AddRowText(1, m_card.GetValue(i));
    }
    return TRUE;
}

CString CTemplateCardDlg::ItemName(int row) const {
    // A row beyond the header's count, or with no header, gets an empty name.
    return m_pHeader && row < m_pHeader->GetCount() ? CString(m_pHeader->GetValue(row)) : CString();
}

void CTemplateCardDlg::OnChange() {
    const int row = m_list.GetSelectedIndex();
    // With no selection, or a row outside the card, nothing happens.
    if (row < 0 || row >= m_card.GetCount()) return;
    CInputDlg dlg(this);
    dlg.SetPrompt(ItemName(row) + SJ(" を変更"));
    dlg.SetText(m_card.GetValue(row));
    if (dlg.DoModal() != IDOK) return;
    // The card and the list cell are set together so they stay the same.
    m_card.SetValue(row, dlg.m_strText);
    m_list.SetItemText(row, 1, dlg.m_strText);
}

void CTemplateCardDlg::OnClear() {
    const int row = m_list.GetSelectedIndex();
    if (row < 0 || row >= m_card.GetCount()) return;
    if (AfxMessageBox(ItemName(row) + SJ(" をクリアしますか？"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    m_card.SetValue(row, "");
    m_list.SetItemText(row, 1, "");
}

void CTemplateCardDlg::OnDoubleClick(NMHDR*, LRESULT* result) {
    // A double click acts as Change; 0 is returned to the list control.
    OnChange();
    *result = 0;
}
