/*
 * Shows the selector group of m_style as a list with one line per chain, showing the chain's text,
 * and edits it in place. Chains of one selector go to the item dialog in selector-only mode, and
 * other chains go to the chain dialog in chain-only mode. After each change the list is refilled
 * with the changed row selected. m_style is handled through its CStyleName base as the array of
 * chains.
 */
#include "StyleNameDlg.h"

#include "StyleArrayDlg.h"
#include "StyleItemDlg.h"
#include "StyleListEditing.h"

IMPLEMENT_DYNAMIC(CStyleNameDlg, CDialog)

namespace {
constexpr int kNameList = 1001;
constexpr int kNameAdd = 1002;
constexpr int kNameEdit = 1003;
constexpr int kNameDelete = 1004;
constexpr int kNameUp = 1005;
constexpr int kNameDown = 1006;
constexpr int kNameAddChain = 1008;
constexpr int kNameEditChain = 1009;
}  // namespace

BEGIN_MESSAGE_MAP(CStyleNameDlg, CDialog)
ON_BN_CLICKED(kNameAdd, OnAdd)
ON_BN_CLICKED(kNameAddChain, OnAddChain)
ON_BN_CLICKED(kNameEdit, OnEdit)
ON_LBN_DBLCLK(kNameList, OnEdit)
ON_BN_CLICKED(kNameEditChain, OnEditChain)
ON_BN_CLICKED(kNameDelete, OnDelete)
ON_BN_CLICKED(kNameUp, OnUp)
ON_BN_CLICKED(kNameDown, OnDown)
END_MESSAGE_MAP()

CListBox* CStyleNameDlg::List() { return dynamic_cast<CListBox*>(GetDlgItem(kNameList)); }

void CStyleNameDlg::Fill(int row) {
    // Refills the list from m_style and selects the row; -1 leaves no row selected.
    style_lists::Fill(List(), static_cast<CStyleName&>(m_style), row,
                      [](const CStyleSelectorArray& chain) { return chain.ToText(); });
}

BOOL CStyleNameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Fill(0);
    return TRUE;
}

void CStyleNameDlg::OnAdd() {
    CStyleItemDlg item(this);
    item.m_nSelectorOnly = 1;
    item.m_strBasePath = m_strBasePath;
    if (item.DoModal() != IDOK) return;
    CStyleSelectorArray chain;
    chain.Add(item.m_selector);
    m_style.Add(chain);
    Fill(m_style.GetSize() - 1);
}

void CStyleNameDlg::EditChain(int row) {
    CStyleArrayDlg dialog(this);
    dialog.m_nChainOnly = 1;
    dialog.m_strBasePath = m_strBasePath;
    // For a new chain the dialog starts empty and its result is appended as the last row.
    if (row >= 0) dialog.m_chain.Assign(m_style[row]);
    if (dialog.DoModal() != IDOK) return;
    if (row >= 0) {
        m_style.SetAt(row, dialog.m_chain);
        Fill(row);
    } else {
        m_style.Add(dialog.m_chain);
        Fill(m_style.GetSize() - 1);
    }
}

void CStyleNameDlg::OnAddChain() { EditChain(-1); }

void CStyleNameDlg::OnEdit() {
    const int row = style_lists::Selected(List());
    if (row < 0 || row >= m_style.GetSize()) return;
    // Both double-click and the edit button come here. A chain of more than one selector, or of
    // none, cannot go through the single-selector dialog.
    if (m_style[row].GetSize() != 1) {
        EditChain(row);
        return;
    }
    CStyleItemDlg item(this);
    item.m_nSelectorOnly = 1;
    item.m_strBasePath = m_strBasePath;
    item.m_selector = m_style[row][0];
    if (item.DoModal() != IDOK) return;
    m_style[row].SetAt(0, item.m_selector);
    Fill(row);
}

void CStyleNameDlg::OnEditChain() {
    const int row = style_lists::Selected(List());
    if (row >= 0 && row < m_style.GetSize()) EditChain(row);
}

void CStyleNameDlg::OnDelete() {
    const int row = style_lists::Selected(List());
    if (row < 0 || row >= m_style.GetSize()) return;
    int next = -1;
    // The chain's text names it in the confirmation. After the last row is deleted the row before
    // it is selected, or -1 when the list becomes empty.
    if (style_lists::Delete(static_cast<CStyleName&>(m_style), row, m_style[row].ToText(), next))
        Fill(next);
}

void CStyleNameDlg::OnUp() {
    // Move returns -1 at the top or with nothing selected, and the list is then left as it is.
    const int row = style_lists::Move(static_cast<CStyleName&>(m_style), style_lists::Selected(List()), -1);
    if (row >= 0) Fill(row);
}

void CStyleNameDlg::OnDown() {
    const int row = style_lists::Move(static_cast<CStyleName&>(m_style), style_lists::Selected(List()), +1);
    if (row >= 0) Fill(row);
}

BOOL CStyleNameDlg::PreTranslateMessage(MSG* pMsg) {
    if (style_lists::IsHelpKey(pMsg)) {
        GetQueltDocHost().ShowHelpTopic(HelpTopic::StyleName);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
