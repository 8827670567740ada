#include "StyleDlg.h"

#include "Codec932.h"
#include "QueltDocHost.h"
#include "StyleDialogIds.h"

IMPLEMENT_DYNAMIC(CStyleDlg, CDialog)

BEGIN_MESSAGE_MAP(CStyleDlg, CDialog)
ON_BN_CLICKED(9, OnHelpButton)
END_MESSAGE_MAP()

namespace {
constexpr int kTargetEdit = 1001;
constexpr int kChangeTarget = 1002;
constexpr UINT kHelpTopic = 218;
}  // namespace

CStyleDlg::CStyleDlg(CWnd* pParent) : CDialog(kStyleDlgId, pParent) {}
CStyleDlg::~CStyleDlg() = default;

void CStyleDlg::SetRuleText(const CString& text) {
    m_style = CStyle();
    m_style.ParseRule(text);
}

INT_PTR CStyleDlg::DoModal() { return CDialog::DoModal(); }

void CStyleDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTargetEdit, m_strTarget);
}

BOOL CStyleDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_nInlineMode) {
        m_strTarget = SJ("インライン");
        if (CWnd* edit = GetDlgItem(kTargetEdit)) edit->EnableWindow(FALSE);
        if (CWnd* button = GetDlgItem(kChangeTarget)) button->ShowWindow(SW_HIDE);
    } else {
        m_strTarget = m_style.CStyleName::ToText();
    }
    UpdateData(FALSE);
    return TRUE;
}

void CStyleDlg::OnOK() {
    if (!m_nInlineMode) {
        UpdateData(TRUE);
        m_style.CStyleName::ParseText(m_strTarget);
    }
    CDialog::OnOK();
}

void CStyleDlg::OnHelpButton() { GetQueltDocHost().ShowHelpTopic(kHelpTopic); }
