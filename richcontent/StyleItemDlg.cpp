/*
 * Edits one simple selector through four controls. It stores the selector either into m_selector
 * alone or into the first selector of the first chain of m_style. The pseudo-class is shown by its
 * label from the pseudo-class table and turned back into a keyword when stored; text not found in
 * the table passes through unchanged. The combo's entries depend on the tag name, so they are
 * refilled each time the tag edit changes.
 */
#include "StyleItemDlg.h"

#include "ComboBox.h"
#include "KeywordLabelArray.h"
#include "StyleArrayDlg.h"
#include "StyleListEditing.h"
#include "StyleNameDlg.h"

IMPLEMENT_DYNAMIC(CStyleItemDlg, CDialog)

namespace {
constexpr int kItemTagName = 1001;
constexpr int kItemClassName = 1002;
constexpr int kItemIdFlag = 1003;
constexpr int kItemPseudoClass = 1004;
constexpr int kItemToChain = 1005;
constexpr int kItemToGroup = 1006;
}  // namespace

BEGIN_MESSAGE_MAP(CStyleItemDlg, CDialog)
ON_CBN_EDITCHANGE(kItemTagName, OnTagNameChange)
ON_BN_CLICKED(kItemToChain, OnChain)
ON_BN_CLICKED(kItemToGroup, OnGroup)
END_MESSAGE_MAP()

int CStyleItemDlg::PseudoClassCount(const CString& element) {
    // The comparison ignores case, so both a and A get the whole table; any other element gets the
    // first two entries.
    return element.CompareNoCase("A") == 0 ? CKeywordLabelArray::PseudoClassTable().GetSize() : 2;
}

BOOL CStyleItemDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // In selector-only mode the dialog starts from whatever m_selector the caller set. The chain
    // and group buttons are hidden because there is no rule to pass on.
    if (m_nSelectorOnly) {
        if (CWnd* b = GetDlgItem(kItemToChain)) b->ShowWindow(SW_HIDE);
        if (CWnd* b = GetDlgItem(kItemToGroup)) b->ShowWindow(SW_HIDE);
    } else {
        m_selector = m_style.GetFirstSelector();
    }
    const CKeywordLabelArray& table = CKeywordLabelArray::PseudoClassTable();
    m_strTagName = m_selector.GetElement();
    m_strClassName = m_selector.GetName();
    m_nId = m_selector.IsId() ? 1 : 0;
    const CString& pseudo = m_selector.GetPseudoClass();
    m_strPseudoLabel = table.FindKeyword(pseudo) >= 0 ? table.GetLabel(pseudo) : pseudo;
    FillPseudoClasses();
    UpdateData(FALSE);
    return TRUE;
}

void CStyleItemDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kItemTagName, m_strTagName);
    DDX_Text(pDX, kItemClassName, m_strClassName);
    DDX_Check(pDX, kItemIdFlag, m_nId);
    DDX_Text(pDX, kItemPseudoClass, m_strPseudoLabel);
}

void CStyleItemDlg::FillPseudoClasses() {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kItemPseudoClass));
    if (!combo) return;
    CString text;
    // The typed text is saved and put back because ResetContent also empties the combo's edit
    // field.
    combo->GetWindowText(text);
    combo->ResetContent();
    const CKeywordLabelArray& table = CKeywordLabelArray::PseudoClassTable();
    const int count = PseudoClassCount(m_strTagName);
    // The count is also capped by the table size.
    for (int i = 0; i < count && i < table.GetSize(); ++i) combo->AddString(table.GetLabelAt(i));
    combo->SetWindowText(text);
}

void CStyleItemDlg::OnTagNameChange() {
    UpdateData(TRUE);
    FillPseudoClasses();
}

void CStyleItemDlg::StoreSelector() {
    UpdateData(TRUE);
    const CKeywordLabelArray& table = CKeywordLabelArray::PseudoClassTable();
    // A label from the table becomes its keyword, so the selector stores the keyword; unknown text
    // is stored as typed.
    const CString pseudo =
        table.FindLabel(m_strPseudoLabel) >= 0 ? table.GetKeyword(m_strPseudoLabel) : m_strPseudoLabel;
    CStyleSelector selector;
    selector.Set(m_strTagName, m_strClassName, pseudo, m_nId != 0);
    if (m_nSelectorOnly) {
        m_selector = selector;
        return;
    }
    // Replaces the first selector of the first chain, or adds it when that chain is empty; later
    // selectors and other chains are left as they are.
    m_style.GetFirstSelector();  // makes the first chain when there is none
    CStyleSelectorArray& chain = m_style.ElementAt(0);
    if (chain.GetSize() == 0) chain.Add(selector);
    else chain.SetAt(0, selector);
    m_selector = selector;
}

void CStyleItemDlg::OnOK() {
    StoreSelector();
    EndDialog(IDOK);
}

// StoreSelector runs first so that the chain dialog starts from the edited selector.
void CStyleItemDlg::OnChain() {
    StoreSelector();
    if (style_lists::RunOnRule<CStyleArrayDlg>(this, m_style, m_strBasePath)) EndDialog(IDOK);
}

void CStyleItemDlg::OnGroup() {
    StoreSelector();
    if (style_lists::RunOnRule<CStyleNameDlg>(this, m_style, m_strBasePath)) EndDialog(IDOK);
}

BOOL CStyleItemDlg::PreTranslateMessage(MSG* pMsg) {
    if (style_lists::IsHelpKey(pMsg)) {
        GetQueltDocHost().ShowHelpTopic(HelpTopic::StyleItem);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
