/*
 * Edits a chain of simple selectors shown in a list box. In rule mode, initialisation copies the
 * first chain of m_style into m_chain, and StoreChain writes it back before OK or the group
 * dialog. In chain-only mode m_chain is edited as given and the group button is hidden. Add, edit,
 * delete and both moves change m_chain first, then refill the list with the row to select.
 */
#include "StyleArrayDlg.h"

#include "StyleItemDlg.h"
#include "StyleListEditing.h"
#include "StyleNameDlg.h"

IMPLEMENT_DYNAMIC(CStyleArrayDlg, CDialog)

namespace {
constexpr int kArrayList = 1001;
constexpr int kArrayAdd = 1002;
constexpr int kArrayEdit = 1003;
constexpr int kArrayDelete = 1004;
constexpr int kArrayUp = 1005;
constexpr int kArrayDown = 1006;
constexpr int kArrayToGroup = 1007;
}  // namespace

BEGIN_MESSAGE_MAP(CStyleArrayDlg, CDialog)
ON_BN_CLICKED(kArrayAdd, OnAdd)
ON_BN_CLICKED(kArrayEdit, OnEdit)
ON_LBN_DBLCLK(kArrayList, OnEdit)
ON_BN_CLICKED(kArrayDelete, OnDelete)
ON_BN_CLICKED(kArrayUp, OnUp)
ON_BN_CLICKED(kArrayDown, OnDown)
ON_BN_CLICKED(kArrayToGroup, OnGroup)
END_MESSAGE_MAP()

CListBox* CStyleArrayDlg::List() { return dynamic_cast<CListBox*>(GetDlgItem(kArrayList)); }

void CStyleArrayDlg::Fill(int row) {
    style_lists::Fill(List(), m_chain, row, [](const CStyleSelector& s) { return s.ToText(); });
}

BOOL CStyleArrayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_nChainOnly) {
        if (CWnd* b = GetDlgItem(kArrayToGroup)) b->ShowWindow(SW_HIDE);
    } else {
        m_style.GetFirstSelector();
        m_chain.Assign(m_style.GetAt(0));
    }
    Fill(0);
    return TRUE;
}

void CStyleArrayDlg::OnAdd() {
    CStyleItemDlg item(this);
    item.m_nSelectorOnly = 1;
    item.m_strBasePath = m_strBasePath;
    if (item.DoModal() != IDOK) return;
    m_chain.Add(item.m_selector);
    Fill(m_chain.GetSize() - 1);
}

void CStyleArrayDlg::OnEdit() {
    const int row = style_lists::Selected(List());
    // The row is checked against m_chain and not only the list, so a selection with no matching
    // element does nothing.
    if (row < 0 || row >= m_chain.GetSize()) return;
    CStyleItemDlg item(this);
    item.m_nSelectorOnly = 1;
    item.m_strBasePath = m_strBasePath;
    item.m_selector = m_chain[row];
    if (item.DoModal() != IDOK) return;
    m_chain.SetAt(row, item.m_selector);
    Fill(row);
}

void CStyleArrayDlg::OnDelete() {
    const int row = style_lists::Selected(List());
    if (row < 0 || row >= m_chain.GetSize()) return;
    int next = -1;
    // The list is refilled only when Delete reports the element removed, selecting the row it
    // hands back in next.
    if (style_lists::Delete(m_chain, row, m_chain[row].ToText(), next)) Fill(next);
}

void CStyleArrayDlg::OnUp() {
    // Move gives a negative row when it moves nothing, and then the list is left as it was.
    const int row = style_lists::Move(m_chain, style_lists::Selected(List()), -1);
    if (row >= 0) Fill(row);
}

void CStyleArrayDlg::OnDown() {
    const int row = style_lists::Move(m_chain, style_lists::Selected(List()), +1);
    if (row >= 0) Fill(row);
}

void CStyleArrayDlg::StoreChain() {
    if (m_nChainOnly) return;
    m_style.GetFirstSelector();
    m_style.SetAt(0, m_chain);
}

void CStyleArrayDlg::OnOK() {
    StoreChain();
    EndDialog(IDOK);
}

void CStyleArrayDlg::OnGroup() {
    StoreChain();
    // StoreChain runs first so that the rule handed to the group dialog already holds the edited
    // chain.
    if (style_lists::RunOnRule<CStyleNameDlg>(this, m_style, m_strBasePath)) EndDialog(IDOK);
}

BOOL CStyleArrayDlg::PreTranslateMessage(MSG* pMsg) {
    if (style_lists::IsHelpKey(pMsg)) {
        // The help key is consumed here and opens the StyleArray topic instead of reaching the
        // dialog.
        GetQueltDocHost().ShowHelpTopic(HelpTopic::StyleArray);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
